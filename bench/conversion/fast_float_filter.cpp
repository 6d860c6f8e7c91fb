// A baseline for kurswandler-batch: the fastest plain filter at hand. fast_float reads the
// amount with the decimal comma, one multiplication in double, std::to_chars writes it with
// two decimals, the period turned into a comma; block reads and writes like the batch
// converter's. Inexact by the number rules; only its speed is of interest.
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

#include <fast_float/fast_float.h>

namespace {

double ReadAmount(const char* first, const char* last) {
    double value = 0;
    const fast_float::parse_options options{fast_float::chars_format::general, ','};
    fast_float::from_chars_advanced(first, last, value, options);
    return value;
}

class Output {
public:
    Output() : buffer_(1 << 16) {}
    ~Output() { Flush(); }
    char* Room(size_t size) {
        if (buffer_.size() - used_ < size) Flush();
        return buffer_.data() + used_;
    }
    void Commit(size_t size) { used_ += size; }
    void Flush() {
        for (size_t done = 0; done < used_;) {
            const ssize_t count = write(STDOUT_FILENO, buffer_.data() + done, used_ - done);
            if (count <= 0) _exit(2);
            done += static_cast<size_t>(count);
        }
        used_ = 0;
    }

private:
    std::vector<char> buffer_;
    size_t used_ = 0;
};

void WriteEuro(Output& out, double euro) {
    constexpr size_t kRoom = 400;  // a double's widest fixed text
    char* const start = out.Room(kRoom);
    char* const end = std::to_chars(start, start + kRoom - 1, euro, std::chars_format::fixed, 2).ptr;
    std::replace(start, end, '.', ',');
    *end = '\n';
    out.Commit(static_cast<size_t>(end + 1 - start));
}

}  // namespace

int main() {
    const char rate_text[] = "0,78";
    const double rate = ReadAmount(rate_text, rate_text + 4);
    std::vector<char> buffer(1 << 16);
    size_t begin = 0, end = 0;
    Output out;
    for (;;) {
        const char* const newline = static_cast<const char*>(std::memchr(buffer.data() + begin, '\n', end - begin));
        if (newline != nullptr) {
            WriteEuro(out, ReadAmount(buffer.data() + begin, newline) * rate);
            begin = static_cast<size_t>(newline - buffer.data()) + 1;
            continue;
        }
        std::memmove(buffer.data(), buffer.data() + begin, end - begin);
        end -= begin;
        begin = 0;
        if (end == buffer.size()) buffer.resize(2 * buffer.size());
        const ssize_t count = read(STDIN_FILENO, buffer.data() + end, buffer.size() - end);
        if (count <= 0) break;
        end += static_cast<size_t>(count);
    }
    if (end > begin) WriteEuro(out, ReadAmount(buffer.data() + begin, buffer.data() + end) * rate);
    return 0;
}

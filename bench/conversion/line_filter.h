// The streaming frame of the baseline filters next to kurswandler-batch: standard input in
// blocks, one call a line (without its line end), the texts collected in a block and written
// with write(2), as the batch converter reads and writes.
//   RunLineFilter(400, [](const char* first, const char* last, char* out) { ...; return end; })
#pragma once

#include <unistd.h>

#include <cstring>
#include <vector>

namespace bench {

class BlockOutput {
public:
    BlockOutput() : buffer_(1 << 16) {}
    ~BlockOutput() { Flush(); }
    BlockOutput(const BlockOutput&) = delete;
    BlockOutput& operator=(const BlockOutput&) = delete;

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

// convert(first, last, out) writes the line's result into out (room for `room` bytes) and
// returns its end; the line end is added here.
template <class Convert>
int RunLineFilter(size_t room, Convert convert) {
    std::vector<char> buffer(1 << 16);
    size_t begin = 0, end = 0;
    BlockOutput out;
    auto emit = [&](const char* first, const char* last) {
        char* const start = out.Room(room + 1);
        char* const text_end = convert(first, last, start);
        *text_end = '\n';
        out.Commit(static_cast<size_t>(text_end + 1 - start));
    };
    for (;;) {
        const char* const newline = static_cast<const char*>(std::memchr(buffer.data() + begin, '\n', end - begin));
        if (newline != nullptr) {
            emit(buffer.data() + begin, newline);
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
    if (end > begin) emit(buffer.data() + begin, buffer.data() + end);
    return 0;
}

}  // namespace bench

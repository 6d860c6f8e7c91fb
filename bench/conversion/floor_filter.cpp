// The floor under every converter of amount lines: the same block reads and writes, the line
// ends found with memchr, the digits of a line taken as one integer (everything else ignored),
// times 78, written back as an integer by hand. No number rule at all, and wrong for most
// amounts; it shows what reading and writing the lines cost by themselves.
#include <cstdint>

#include "bench/conversion/line_filter.h"

namespace {

constexpr size_t kRoom = 24;  // 2^64 in decimal and a sign

char* WriteInteger(uint64_t value, char* out) {
    char digits[20];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0) *out++ = digits[--count];
    return out;
}

}  // namespace

int main() {
    return bench::RunLineFilter(kRoom, [](const char* first, const char* last, char* out) {
        uint64_t value = 0;
        for (const char* p = first; p != last; ++p) {
            const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
            if (digit <= 9) value = value * 10 + digit;
        }
        return WriteInteger(value * 78, out);
    });
}

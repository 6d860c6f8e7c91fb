// A baseline for kurswandler-batch: the fastest plain filter at hand. fast_float reads the
// amount with the decimal comma, one multiplication in double, std::to_chars writes it with
// two decimals, the period turned into a comma; block reads and writes like the batch
// converter's. Inexact by the number rules; only its speed is of interest.
#include <algorithm>
#include <charconv>

#include <fast_float/fast_float.h>

#include "bench/conversion/line_filter.h"

namespace {

double ReadAmount(const char* first, const char* last) {
    double value = 0;
    const fast_float::parse_options options{fast_float::chars_format::general, ','};
    fast_float::from_chars_advanced(first, last, value, options);
    return value;
}

constexpr size_t kRoom = 400;  // a double's widest fixed text

}  // namespace

int main() {
    const char rate_text[] = "0,78";
    const double rate = ReadAmount(rate_text, rate_text + 4);
    return bench::RunLineFilter(kRoom, [rate](const char* first, const char* last, char* out) {
        char* const end = std::to_chars(out, out + kRoom, ReadAmount(first, last) * rate, std::chars_format::fixed, 2).ptr;
        std::replace(out, end, '.', ',');
        return end;
    });
}

// libFuzzer target: the integer fast path against the general path on the same input, every
// step compared (bits and texts); any difference aborts with a description of the input.
//
// The first byte chooses what the rest is:
//   0xFF: eight bytes of a double (little-endian), written by both paths;
//   0xFE: sixteen bytes, an amount's and a rate's double, multiplied by both paths;
//   0xFD: eight bytes of a rate's double, then the amount text;
//   any other byte: the decimal separator (',' for a byte below 0x20), then the amount text at
//   the rate "0,78".
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/conversion/paths_difference.h"

namespace {

constexpr uint64_t kRateBits = 0x3FE8F5C28F5C28F6;  // the double of "0,78"
constexpr uint8_t kWriting = 0xFF;
constexpr uint8_t kProduct = 0xFE;
constexpr uint8_t kAmountAtRate = 0xFD;

uint64_t BitsAt(const uint8_t* data) {
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = bits << 8 | data[i];
    return bits;
}

std::string DifferenceOf(const uint8_t* data, size_t size) {
    switch (data[0]) {
    case kWriting:
        return size < 9 ? "" : conversion::WritingDifference(BitsAt(data + 1), size > 9 ? char(data[9]) : ',');
    case kProduct:
        return size < 17 ? "" : conversion::ProductDifference(BitsAt(data + 1), BitsAt(data + 9));
    case kAmountAtRate:
        if (size < 9) return "";
        return conversion::AmountDifference(std::string(reinterpret_cast<const char*>(data + 9), size - 9),
                                            BitsAt(data + 1), ',');
    default: {
        const char separator = data[0] < 0x20 ? ',' : char(data[0]);
        return conversion::AmountDifference(std::string(reinterpret_cast<const char*>(data + 1), size - 1), kRateBits,
                                            separator);
    }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string difference = DifferenceOf(data, size);
    if (!difference.empty()) {
        std::fprintf(stderr, "fast and general path differ: %s\n", difference.c_str());
        std::abort();
    }
    return 0;
}

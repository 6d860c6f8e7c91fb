/*
 * Scales an extended value by looking up rounded powers of ten and multiplying by them, or
 * dividing with their precomputed reciprocals. The exponent is split into table exponents, and one
 * index serves both arrays, so their order must match. Factors are applied smallest first; each
 * step rounds, so another order could change the last bits.
 */
#include "conversion/powers_of_ten.h"

#include <cstdlib>

namespace conversion {
namespace {

constexpr int kSmallCount = 32;  // 10^0 .. 10^31
// A table position, not an exponent: fifteen medium entries fill 32 to 46, so 10^512 sits at 47.
constexpr int kMediumFirst = 32; // 10^32, 10^64, ... 10^480
constexpr int kLargeFirst = 47;  // 10^512, 10^1024, ... 10^4608

Extended EntryValue(const PowerEntry& entry) {
    return Extended{static_cast<uint16_t>(entry.exponent + Extended::kExponentBias), entry.significand};
}

// The entry of 10^n in the table.
size_t EntryIndex(int n) {
    if (n >= 0 && n < kSmallCount) return size_t(n);
    if (n % 512 == 0 && n >= 512 && n <= 4608) return size_t(kLargeFirst + n / 512 - 1);
    if (n % 32 == 0 && n >= 32 && n <= 480) return size_t(kMediumFirst + n / 32 - 1);
    std::abort();  // not a power the scaling uses
}

}  // namespace

Extended PowerOfTen(int n) { return EntryValue(kPowerTable[EntryIndex(n)]); }

ScaledValue ScaleByPowerOfTen(Extended value, int64_t k) {
    if (k == 0 || value.IsZero()) return {value, false};
    const bool divide = k < 0;
    const int64_t magnitude = divide ? -k : k;
    // Keeps the largest factor within the table's last entry, 10^4608, and makes the narrowing to
    // int lossless.
    if (magnitude >= 5120) {
        // Down: the value becomes zero. Up: no finite factor fits; a non-zero value overflows.
        if (divide) return {Multiply(value, Extended{}), false};
        return {Infinity(value.Negative()), true};
    }
    const int m = static_cast<int>(magnitude);
    // For k = -1000 these are 8, 480 and 512, found at indices 8, 46 and 47.
    const int factors[3] = {m % 32, 32 * ((m / 32) % 16), 512 * (m / 512)};
    ScaledValue result{value, false};
    for (int i = 0; i < 3; ++i) {
        if (i > 0 && factors[i] == 0) continue;
        const size_t entry = EntryIndex(factors[i]);
        const Extended factor = EntryValue(kPowerTable[entry]);
        result.value = divide ? Divide(result.value, factor, kPowerReciprocals[entry]) : Multiply(result.value, factor);
        if (result.value.IsInfinite()) {
            result.overflow = true;
            return result;
        }
    }
    return result;
}

}  // namespace conversion

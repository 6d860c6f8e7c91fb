#include "conversion/str_to_float.h"

#include <array>
#include <cstdint>

#include "conversion/exceptions.h"
#include "conversion/format_settings.h"
#include "conversion/number_syntax.h"
#include "conversion/powers_of_ten.h"

namespace conversion {
namespace {

// The mantissa's digits as v = v * 10 + digit, each step rounded to 64 bits. While v stays
// below 10^19 every step is exact, so it is kept in an integer until then.
class MantissaAccumulator {
public:
    void AddDigit(unsigned digit) {
        if (in_integer_) {
            // The limit is tested before the step: from at most 10^18 - 1 the result is at most
            // 10^19 - 1, which still fits in 64 bits. So 19 significant digits stay exact, and the
            // next digit moves the number into value_.
            if (integer_ < kExactLimit) {
                integer_ = integer_ * 10 + digit;
                return;
            }
            value_ = FromUint64(integer_);
            in_integer_ = false;
        }
        // Ten and the digits as extended values, built once.
        static const Extended ten = PowerOfTen(1);
        static const std::array<Extended, 10> digits = [] {
            std::array<Extended, 10> values{};
            for (uint64_t d = 0; d < values.size(); ++d) values[d] = FromUint64(d);
            return values;
        }();
        value_ = Multiply(value_, ten);
        if (!value_.IsInfinite()) value_ = Add(value_, digits[digit]);
    }
    bool Overflowed() const { return !in_integer_ && value_.IsInfinite(); }
    Extended Value() const { return in_integer_ ? FromUint64(integer_) : value_; }

private:
    static constexpr uint64_t kExactLimit = 1'000'000'000'000'000'000ULL;  // 10^18
    bool in_integer_ = true;
    uint64_t integer_ = 0;
    Extended value_;
};

}  // namespace

ParsedNumber ParseNumber(std::string_view text, char decimal_separator) {
    // Once the value has overflowed the text is invalid, whatever follows: the scan stops there.
    struct Digits {
        MantissaAccumulator accumulator;
        bool operator()(unsigned digit) {
            accumulator.AddDigit(digit);
            return !accumulator.Overflowed();
        }
    } digits;
    NumberParts parts;
    const ScanResult scanned = ScanNumber(text, decimal_separator, digits, parts);
    if (scanned != ScanResult::kValid) return {};
    const ScaledValue scaled = ScaleByPowerOfTen(digits.accumulator.Value(), parts.exponent - parts.fraction_digits);
    if (scaled.overflow) return {};
    return {true, parts.negative ? Negate(scaled.value) : scaled.value};
}

Extended StrToFloat(std::string_view text) {
    const ParsedNumber parsed = ParseNumber(text, DecimalSeparator());
    if (!parsed.valid) throw InvalidFloatError(std::string(text));
    return parsed.value;
}

}  // namespace conversion

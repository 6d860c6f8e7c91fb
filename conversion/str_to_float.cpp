/*
 * Turns a number text into an Extended in one pass from left to right. ParseNumber moves a single
 * Scanner through blanks, sign, mantissa and exponent; each step leaves the position where the
 * next one starts, so the order of the calls is the grammar. Fraction digits join the mantissa as
 * if it were a whole number and are only counted, and that count is taken off the exponent before
 * the one scaling step. A failure is a plain invalid result until StrToFloat throws it as
 * InvalidFloatError.
 */
#include "conversion/str_to_float.h"

#include <array>
#include <cstdint>

#include "conversion/exceptions.h"
#include "conversion/format_settings.h"
#include "conversion/powers_of_ten.h"

namespace conversion {
namespace {

constexpr int kExponentDigitStop = 500;  // the exponent takes no digit once it reaches this

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A cursor over the text, comparing 8-bit codes.
struct Scanner {
    std::string_view text;
    size_t pos = 0;

    bool AtEnd() const { return pos >= text.size(); }
    char Peek() const { return text[pos]; }
    bool Take(char c) {
        if (AtEnd() || Peek() != c) return false;
        ++pos;
        return true;
    }
    // Writes negative only for '-', so the caller has to set it to false beforehand.
    bool TakeSign(bool& negative) {
        if (Take('-')) return negative = true;
        return Take('+');
    }
    void SkipBlanks() {
        while (Take(' ')) {
        }
    }
};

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

struct Mantissa {
    bool present = false;  // a digit or the separator
    bool overflow = false;
    int64_t fraction_digits = 0;
    Extended value;
};

Mantissa ScanMantissa(Scanner& scanner, char decimal_separator) {
    Mantissa mantissa;
    MantissaAccumulator accumulator;
    auto take_digits = [&](bool fraction) {
        while (!scanner.AtEnd() && IsDigit(scanner.Peek())) {
            mantissa.present = true;
            // Digits after an overflow are still consumed but no longer change the value, which
            // stays infinite.
            if (!accumulator.Overflowed()) accumulator.AddDigit(unsigned(scanner.Peek() - '0'));
            if (fraction) ++mantissa.fraction_digits;
            ++scanner.pos;
        }
    };
    take_digits(false);
    // One separator at most is taken; with ',' the second one in "1,2,3" stays unread and
    // ParseNumber rejects the text.
    if (scanner.Take(decimal_separator)) {
        mantissa.present = true;
        take_digits(true);
    }
    mantissa.overflow = accumulator.Overflowed();
    mantissa.value = accumulator.Value();
    return mantissa;
}

// The optional exponent: a letter, a sign, digits until the magnitude reaches 500.
int64_t ScanExponent(Scanner& scanner) {
    if (!scanner.Take('E') && !scanner.Take('e')) return 0;
    bool negative = false;
    scanner.TakeSign(negative);
    int64_t magnitude = 0;
    // The stop is tested before a digit is added: "4999" is read whole because 499 is below 500,
    // while "5000" stops at 500 and its last 0, left unread, makes the text invalid.
    while (!scanner.AtEnd() && IsDigit(scanner.Peek()) && magnitude < kExponentDigitStop) {
        magnitude = magnitude * 10 + (scanner.Peek() - '0');
        ++scanner.pos;
    }
    return negative ? -magnitude : magnitude;
}

}  // namespace

ParsedNumber ParseNumber(std::string_view text, char decimal_separator) {
    Scanner scanner{text};
    scanner.SkipBlanks();
    bool negative = false;
    scanner.TakeSign(negative);
    const Mantissa mantissa = ScanMantissa(scanner, decimal_separator);
    if (!mantissa.present) return {};
    const int64_t exponent = ScanExponent(scanner);
    scanner.SkipBlanks();
    if (!scanner.AtEnd() || mantissa.overflow) return {};
    // With ',' the text "1,5E3" arrives as mantissa 15 with one fraction digit, so k = 3 - 1 = 2
    // and the value is 1500.
    const ScaledValue scaled = ScaleByPowerOfTen(mantissa.value, exponent - mantissa.fraction_digits);
    if (scaled.overflow) return {};
    return {true, negative ? Negate(scaled.value) : scaled.value};
}

Extended StrToFloat(std::string_view text) {
    const ParsedNumber parsed = ParseNumber(text, DecimalSeparator());
    if (!parsed.valid) throw InvalidFloatError(std::string(text));
    return parsed.value;
}

}  // namespace conversion

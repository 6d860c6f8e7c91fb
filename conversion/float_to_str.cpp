#include "conversion/float_to_str.h"

#include <stdexcept>

#include "conversion/format_settings.h"
#include "conversion/powers_of_ten.h"

namespace conversion {
namespace {

constexpr int kFormDigits = 18;
constexpr uint64_t kTenToThe18 = 1'000'000'000'000'000'000ULL;

DecimalForm ZeroForm() { return DecimalForm{}; }

std::string EighteenDigits(uint64_t value) {
    std::string digits(kFormDigits, '0');
    for (int i = kFormDigits - 1; i >= 0 && value != 0; --i) {
        digits[size_t(i)] = char('0' + value % 10);
        value /= 10;
    }
    return digits;
}

void DropTrailingZeros(std::string& digits) {
    const size_t last = digits.find_last_not_of('0');
    digits.erase(last == std::string::npos ? 0 : last + 1);
}

// Raises the digit string by one unit in its last place; false when the carry runs through.
bool IncrementDigits(std::string& digits) {
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return true;
        }
        digits[i] = '0';
    }
    return false;
}

// The i-th digit of the form (1-based), '0' beyond the stored ones.
char DigitAt(const DecimalForm& form, int i) {
    return (i >= 1 && size_t(i) <= form.digits.size()) ? form.digits[size_t(i - 1)] : '0';
}

std::string FixedLayout(const DecimalForm& form, int decimals, char separator) {
    std::string text = form.negative ? "-" : "";
    if (form.exponent <= 0) {
        text += '0';
    } else {
        for (int i = 1; i <= form.exponent; ++i) text += DigitAt(form, i);
    }
    text += separator;
    for (int i = 1; i <= decimals; ++i) text += DigitAt(form, form.exponent + i);
    return text;
}

std::string ExponentLayout(const DecimalForm& form, char separator) {
    std::string text = form.negative ? "-" : "";
    text += form.digits[0];
    if (form.digits.size() > 1) {
        text += separator;
        text.append(form.digits, 1);
    }
    text += 'E';
    const int exponent = form.exponent - 1;
    if (exponent < 10) text += '0';
    text += std::to_string(exponent);
    return text;
}

}  // namespace

DecimalForm DecimalFormOf(Extended value) {
    if (value.IsZero()) return ZeroForm();
    DecimalForm form;
    form.negative = value.Negative();
    int exponent = EstimateDecimalExponent(BinaryExponent(value));
    const Extended magnitude = value.Negative() ? Negate(value) : value;
    Extended scaled = RoundToInteger(ScaleByPowerOfTen(magnitude, kFormDigits - exponent).value);
    if (CompareMagnitudes(scaled, FromUint64(kTenToThe18)) >= 0) {
        scaled = RoundToInteger(Divide(scaled, PowerOfTen(1)));
        ++exponent;
    }
    form.exponent = static_cast<int16_t>(exponent);
    form.digits = EighteenDigits(ToUint64(scaled));
    DropTrailingZeros(form.digits);
    return form;
}

DecimalForm CutAndRound(DecimalForm form, int max_significant, int max_decimals) {
    int kept = form.exponent + max_decimals;
    if (kept < 0) return ZeroForm();
    if (kept > max_significant) kept = max_significant;
    const bool round_up = DigitAt(form, kept + 1) >= '5';
    std::string digits;
    for (int i = 1; i <= kept; ++i) digits += DigitAt(form, i);
    if (round_up && !IncrementDigits(digits)) {
        digits.assign(1, '1');  // the carry ran through every kept digit, or none was kept
        ++form.exponent;
    }
    DropTrailingZeros(digits);
    form.digits = std::move(digits);
    form.negative = form.negative && !form.digits.empty();
    return form;
}

std::string LayOut(const DecimalForm& form, int max_significant, int decimals, char decimal_separator) {
    if (form.digits.empty()) return FixedLayout(ZeroForm(), decimals, decimal_separator);
    if (form.exponent > max_significant) return ExponentLayout(form, decimal_separator);
    return FixedLayout(form, decimals, decimal_separator);
}

std::string FloatToStrF(Extended value, TFloatFormat format, int precision, int digits) {
    if (format != TFloatFormat::ffFixed || precision != 8 || digits != 2) {
        throw std::invalid_argument("FloatToStrF supports only the fixed format, precision 8, 2 digits");
    }
    const DecimalForm form = CutAndRound(DecimalFormOf(value), precision, digits);
    return LayOut(form, precision, digits, DecimalSeparator());
}

}  // namespace conversion

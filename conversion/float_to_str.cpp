#include "conversion/float_to_str.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "conversion/format_settings.h"
#include "conversion/powers_of_ten.h"

namespace conversion {
namespace {

constexpr int kFormDigits = 18;
constexpr uint64_t kTenToThe18 = 1'000'000'000'000'000'000ULL;

// The decimal form in a fixed array: the digits d1 d2 ... without trailing zeros. Writing
// works on this form alone; DecimalForm, with its string, is the form the interface shows.
struct FixedForm {
    static constexpr int kCapacity = 24;
    int exponent = 0;
    bool negative = false;
    int count = 0;
    char digits[kCapacity] = {};

    // The i-th digit (1-based), '0' beyond the stored ones.
    char DigitAt(int i) const { return (i >= 1 && i <= count) ? digits[i - 1] : '0'; }
    void DropTrailingZeros() {
        while (count > 0 && digits[count - 1] == '0') --count;
    }
};

FixedForm FixedFormOf(const DecimalForm& form) {
    FixedForm fixed;
    fixed.exponent = form.exponent;
    fixed.negative = form.negative;
    // The cut reads no digit beyond the ninth, so a longer string loses nothing here.
    fixed.count = static_cast<int>(std::min<size_t>(form.digits.size(), FixedForm::kCapacity));
    std::memcpy(fixed.digits, form.digits.data(), size_t(fixed.count));
    return fixed;
}

DecimalForm DecimalFormOf(const FixedForm& fixed) {
    DecimalForm form;
    form.exponent = static_cast<int16_t>(fixed.exponent);
    form.negative = fixed.negative;
    form.digits.assign(fixed.digits, size_t(fixed.count));
    return form;
}

// The 18-digit form of a finite value, as the rules build it.
FixedForm EighteenDigitForm(Extended value) {
    FixedForm form;
    if (value.IsZero()) return form;
    form.negative = value.Negative();
    int exponent = EstimateDecimalExponent(BinaryExponent(value));
    const Extended magnitude = value.Negative() ? Negate(value) : value;
    Extended scaled = RoundToInteger(ScaleByPowerOfTen(magnitude, kFormDigits - exponent).value);
    static const Extended ten_to_the_18 = FromUint64(kTenToThe18);
    if (CompareMagnitudes(scaled, ten_to_the_18) >= 0) {
        scaled = RoundToInteger(Divide(scaled, PowerOfTen(1), kPowerReciprocals[1]));
        ++exponent;
    }
    form.exponent = exponent;
    uint64_t s = ToUint64(scaled);
    for (int i = kFormDigits - 1; i >= 0; --i) {
        form.digits[i] = char('0' + s % 10);
        s /= 10;
    }
    form.count = kFormDigits;
    form.DropTrailingZeros();
    return form;
}

// Raises the digits by one unit in their last place; false when the carry runs through.
bool IncrementDigits(FixedForm& form) {
    for (int i = form.count; i-- > 0;) {
        if (form.digits[i] != '9') {
            ++form.digits[i];
            return true;
        }
        form.digits[i] = '0';
    }
    return false;
}

FixedForm Cut(const FixedForm& form, int max_significant, int max_decimals) {
    int kept = form.exponent + max_decimals;
    if (kept < 0) return FixedForm{};
    if (kept > max_significant) kept = max_significant;
    FixedForm cut;
    cut.exponent = form.exponent;
    cut.count = kept;
    for (int i = 1; i <= kept; ++i) cut.digits[i - 1] = form.DigitAt(i);
    if (form.DigitAt(kept + 1) >= '5' && !IncrementDigits(cut)) {
        cut.digits[0] = '1';  // the carry ran through every kept digit, or none was kept
        cut.count = 1;
        ++cut.exponent;
    }
    cut.DropTrailingZeros();
    cut.negative = form.negative && cut.count > 0;
    return cut;
}

// The layouts write into out, which has room for kMaxFloatText bytes, and return the length.
size_t FixedLayout(const FixedForm& form, int decimals, char separator, char* out) {
    char* p = out;
    if (form.negative) *p++ = '-';
    if (form.exponent <= 0) {
        *p++ = '0';
    } else {
        for (int i = 1; i <= form.exponent; ++i) *p++ = form.DigitAt(i);
    }
    *p++ = separator;
    for (int i = 1; i <= decimals; ++i) *p++ = form.DigitAt(form.exponent + i);
    return size_t(p - out);
}

size_t ExponentLayout(const FixedForm& form, char separator, char* out) {
    char* p = out;
    if (form.negative) *p++ = '-';
    *p++ = form.digits[0];
    if (form.count > 1) {
        *p++ = separator;
        std::memcpy(p, form.digits + 1, size_t(form.count - 1));
        p += form.count - 1;
    }
    *p++ = 'E';
    int exponent = form.exponent - 1;  // above 8, at most 4931
    char reversed[8];
    int length = 0;
    do {
        reversed[length++] = char('0' + exponent % 10);
        exponent /= 10;
    } while (exponent != 0);
    if (length < 2) *p++ = '0';
    while (length > 0) *p++ = reversed[--length];
    return size_t(p - out);
}

size_t LayOutInto(const FixedForm& form, int max_significant, int decimals, char separator, char* out) {
    if (form.count == 0) return FixedLayout(FixedForm{}, decimals, separator, out);
    if (form.exponent > max_significant) return ExponentLayout(form, separator, out);
    return FixedLayout(form, decimals, separator, out);
}

void CheckSetting(TFloatFormat format, int precision, int digits) {
    if (format != TFloatFormat::ffFixed || precision != 8 || digits != 2) {
        throw std::invalid_argument("FloatToStrF supports only the fixed format, precision 8, 2 digits");
    }
}

}  // namespace

DecimalForm DecimalFormOf(Extended value) { return DecimalFormOf(EighteenDigitForm(value)); }

DecimalForm CutAndRound(DecimalForm form, int max_significant, int max_decimals) {
    return DecimalFormOf(Cut(FixedFormOf(form), max_significant, max_decimals));
}

std::string LayOut(const DecimalForm& form, int max_significant, int decimals, char decimal_separator) {
    char text[kMaxFloatText];
    return std::string(text, LayOutInto(FixedFormOf(form), max_significant, decimals, decimal_separator, text));
}

size_t FloatToStrFInto(Extended value, char decimal_separator, char* out) {
    return LayOutInto(Cut(EighteenDigitForm(value), 8, 2), 8, 2, decimal_separator, out);
}

std::string FloatToStrF(Extended value, TFloatFormat format, int precision, int digits) {
    CheckSetting(format, precision, digits);
    char text[kMaxFloatText];
    return std::string(text, FloatToStrFInto(value, DecimalSeparator(), text));
}

}  // namespace conversion

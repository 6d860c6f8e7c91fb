// The number rules on exact rationals. Every rounded result is kept as the exact rational it
// stands for; a rounding step computes the exact value first and rounds it once.
#include "tests/reference/reference.h"

#include <algorithm>
#include <stdexcept>

namespace reference {
namespace {

// A binary floating-point format: significand bits (the integer bit included), the exponent
// of the smallest normal value and of the largest finite value.
struct BinaryFormat {
    long precision;
    long min_exponent;
    long max_exponent;
};
// In both formats min_exponent is 1 - max_exponent, and max_exponent also serves as the exponent
// bias. The smallest positive values are 2^-16445 and 2^-1074.
constexpr BinaryFormat kExtendedFormat{64, -16382, 16383};
constexpr BinaryFormat kDoubleFormat{53, -1022, 1023};

// Exponents of ten at or beyond this are not scaled by factors (reading gives zero).
constexpr long kScaleLimit = 5120;
// The exponent stops taking digits once its magnitude reaches this.
constexpr long kExponentStop = 500;

mpq_class PowerOfTwo(long e) {
    mpq_class result(1);
    if (e >= 0) {
        mpq_mul_2exp(result.get_mpq_t(), result.get_mpq_t(), static_cast<unsigned long>(e));
    } else {
        mpq_div_2exp(result.get_mpq_t(), result.get_mpq_t(), static_cast<unsigned long>(-e));
    }
    return result;
}

mpz_class PowerOfTenInteger(long n) {
    mpz_class result;
    mpz_ui_pow_ui(result.get_mpz_t(), 10, static_cast<unsigned long>(n));
    return result;
}

// e with 2^e <= q < 2^(e+1), for q > 0.
long FloorLog2(const mpq_class& q) {
    // The difference of the two bit lengths is e or e + 1, so one comparison settles it. For 5/7
    // it is 3 - 3 = 0, and 5/7 < 1 gives -1.
    const long e = static_cast<long>(mpz_sizeinbase(q.get_num_mpz_t(), 2)) -
                   static_cast<long>(mpz_sizeinbase(q.get_den_mpz_t(), 2));
    return q >= PowerOfTwo(e) ? e : e - 1;  // q lies in [2^(e-1), 2^(e+1))
}

// Rounds towards minus infinity, where the built-in division rounds towards zero: -1 by 65536
// gives -1, not 0. The decimal exponents of values below one depend on this.
long FloorDivide(long a, long b) {
    mpz_class quotient;
    mpz_fdiv_q(quotient.get_mpz_t(), mpz_class(a).get_mpz_t(), mpz_class(b).get_mpz_t());
    return quotient.get_si();
}

// The integer nearest to q >= 0, ties to even.
mpz_class RoundHalfEven(const mpq_class& q) {
    mpz_class quotient;
    mpz_class remainder;
    mpz_fdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
    // Twice the remainder against the denominator tells which side of the half q lies on. 5/2
    // leaves 2 remainder 1, a tie with an even quotient, so it stays 2; 7/2 leaves 3, which is odd
    // and becomes 4.
    const int side = cmp(mpz_class(remainder * 2), q.get_den());
    if (side > 0 || (side == 0 && mpz_odd_p(quotient.get_mpz_t()))) {
        ++quotient;
    }
    return quotient;
}

// exact >= 0 rounded to the format, to nearest with ties to even; nothing when the rounded
// result is beyond the largest finite value.
std::optional<mpq_class> RoundTo(const mpq_class& exact, const BinaryFormat& format) {
    if (exact == 0) {
        return mpq_class(0);
    }
    // Below the smallest normal value the exponent is held at min_exponent, so the quantum stops
    // shrinking and small values lose bits as subnormals do, down to zero.
    const long exponent = std::max(FloorLog2(exact), format.min_exponent);
    const mpq_class quantum = PowerOfTwo(exponent - (format.precision - 1));
    mpq_class rounded(RoundHalfEven(exact / quantum));
    rounded *= quantum;
    // Checked after the rounding, because a value just below the limit can round up to it. A carry
    // into a new bit needs no correction: 2^65 - 1 has quantum 2, lies on a tie and becomes 2^65.
    if (rounded >= PowerOfTwo(format.max_exponent + 1)) {
        return std::nullopt;
    }
    return rounded;
}

std::optional<mpq_class> ToExtended(const mpq_class& exact) {
    return RoundTo(exact, kExtendedFormat);
}

mpq_class RoundedPowerOfTen(long n) {
    // The result is taken without a check, so n must stay within the format's range. The largest
    // factor asked for is 10^4608. Powers up to 10^27 are exact in 64 bits; larger ones may
    // already be rounded here.
    return *ToExtended(mpq_class(PowerOfTenInteger(n)));
}

// v >= 0 times 10^k for k > 0, divided by 10^-k for k < 0, in up to three rounded factors.
std::optional<mpq_class> ScaleByPowerOfTen(mpq_class v, long k) {
    if (k <= -kScaleLimit) {
        return mpq_class(0);
    }
    // Callers stay below this: a parsed exponent is at most 4999, and the smallest subnormal needs
    // about 10^4968 to reach 18 digits.
    if (k >= kScaleLimit) {
        throw std::logic_error("scale beyond the factor table");
    }
    const long magnitude = k < 0 ? -k : k;
    // Splits the exponent into a part below 32, a multiple of 32 below 512 and a multiple of 512.
    // For example 5000 = 8 + 384 + 4608. The order matters, since each step rounds.
    const long exponents[3] = {magnitude % 32, 32 * ((magnitude / 32) % 16), 512 * (magnitude / 512)};
    for (int step = 0; step < 3; ++step) {
        if (step > 0 && exponents[step] == 0) {
            continue;
        }
        const mpq_class factor = RoundedPowerOfTen(exponents[step]);
        // The factor is rounded already and the product or quotient is rounded again, so the
        // result may differ from the exact scaling rounded once. These intermediate roundings are
        // part of the rules being modelled.
        const std::optional<mpq_class> next = ToExtended(k > 0 ? mpq_class(v * factor) : mpq_class(v / factor));
        if (!next) {
            return std::nullopt;
        }
        v = *next;
    }
    return v;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The parts of a syntactically valid number text.
struct NumberText {
    bool negative = false;
    std::string digits;          // integer digits, then fraction digits
    long long fraction_digits = 0;
    long exponent = 0;
};

std::optional<NumberText> ParseSyntax(std::string_view text, char separator) {
    NumberText number;
    size_t i = 0;
    const size_t end = text.size();
    while (i < end && text[i] == ' ') {
        ++i;
    }
    if (i < end && (text[i] == '+' || text[i] == '-')) {
        number.negative = text[i] == '-';
        ++i;
    }
    bool has_mantissa = false;
    while (i < end && IsDigit(text[i])) {
        number.digits += text[i++];
        has_mantissa = true;
    }
    if (i < end && text[i] == separator) {
        ++i;
        // The separator alone counts as a mantissa, so "," is valid and reads as zero, as do the
        // forms "5," and ",5" with their digits.
        has_mantissa = true;
        while (i < end && IsDigit(text[i])) {
            number.digits += text[i++];
            ++number.fraction_digits;
        }
    }
    if (!has_mantissa) {
        return std::nullopt;
    }
    if (i < end && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        bool negative_exponent = false;
        if (i < end && (text[i] == '+' || text[i] == '-')) {
            negative_exponent = text[i] == '-';
            ++i;
        }
        long magnitude = 0;
        // The limit is tested before a digit is taken, so 493 still takes a 3 and gives 4933, and
        // the largest magnitude is 4999. In "1E50000" the loop stops at 500, and the digits left
        // over make the text invalid. Without any digit, as in "1E+", the exponent is zero.
        while (i < end && IsDigit(text[i]) && magnitude < kExponentStop) {
            magnitude = magnitude * 10 + (text[i++] - '0');
        }
        number.exponent = negative_exponent ? -magnitude : magnitude;
    }
    while (i < end && text[i] == ' ') {
        ++i;
    }
    // Anything unread makes the whole text invalid, such as the period in "12.50" when the
    // separator is a comma.
    if (i != end) {
        return std::nullopt;
    }
    return number;
}

// The mantissa digits taken left to right: v = v * 10 + digit, each step rounded.
std::optional<mpq_class> AccumulateDigits(const std::string& digits) {
    mpq_class v(0);
    for (const char digit : digits) {
        // Two roundings per digit, the product first. For 18446744073709551617 the product ending
        // in 610 is still exact; adding 7 gives 2^64 + 1, a tie that rounds to 2^64. Leading zeros
        // leave v at zero, while thousands of trailing zeros can overflow even if they stand in
        // the fraction.
        const std::optional<mpq_class> times_ten = ToExtended(v * 10);
        if (!times_ten) {
            return std::nullopt;
        }
        const std::optional<mpq_class> plus_digit = ToExtended(*times_ten + (digit - '0'));
        if (!plus_digit) {
            return std::nullopt;
        }
        v = *plus_digit;
    }
    return v;
}

// The decimal form +-0.d1d2... * 10^exponent, digits without trailing zeros.
struct DecimalForm {
    // 12.5 is digits "125" with exponent 2. Zero is empty digits, and the default form is a
    // positive zero.
    long exponent = 0;
    bool negative = false;
    std::string digits;
};

void DropTrailingZeros(std::string& digits) {
    while (!digits.empty() && digits.back() == '0') {
        digits.pop_back();
    }
}

constexpr long kFormDigits = 18;

DecimalForm DecimalFormOf(const Value& x) {
    DecimalForm form;
    if (x.magnitude == 0) {
        return form;
    }
    const long e2 = FloorLog2(x.magnitude);
    // 19728 / 65536 is just under log10(2), so this estimates the decimal exponent from the binary
    // one. For 12.5, e2 is 3 and the estimate is 1, one too low; the check against the limit below
    // corrects that.
    form.exponent = FloorDivide(e2 * 19728, 65536) + 1;
    const std::optional<mpq_class> scaled = ScaleByPowerOfTen(x.magnitude, kFormDigits - form.exponent);
    if (!scaled) {
        throw std::logic_error("decimal form scaling overflowed");
    }
    mpz_class s = RoundHalfEven(*scaled);
    const mpz_class limit = PowerOfTenInteger(kFormDigits);
    // One digit too many means that the estimate was low or the rounding carried. 12.5 scaled by
    // 10^17 is 1.25 * 10^18, so it is divided by ten and the exponent becomes 2. The quotient is
    // rounded to extended and then to an integer, a second rounding of the digits.
    if (s >= limit) {
        s = RoundHalfEven(*ToExtended(mpq_class(s) / 10));
        form.exponent += 1;
    }
    std::string digits = s.get_str();
    if (static_cast<long>(digits.size()) > kFormDigits) {
        throw std::logic_error("decimal form has more than 18 digits");
    }
    // Zeros go in front when the number is shorter than 18 digits, so that each digit keeps its
    // place value relative to the exponent.
    form.digits = std::string(static_cast<size_t>(kFormDigits) - digits.size(), '0') + digits;
    DropTrailingZeros(form.digits);
    form.negative = x.negative;
    return form;
}

constexpr long kPrecision = 8;
constexpr long kDecimals = 2;

DecimalForm CutAndRound(DecimalForm form) {
    // The number of digits up to the second decimal. Negative means the value is below 0.001,
    // which gives plain zero without a sign.
    const long n_uncut = form.exponent + kDecimals;
    if (n_uncut < 0) {
        return DecimalForm{};
    }
    // At most eight digits are kept, so from 10^8 on the cut falls before the decimals: 123456789
    // keeps 12345678, and the cut 9 raises it to 12345679.
    const size_t n = static_cast<size_t>(std::min(n_uncut, kPrecision));
    const char cut_digit = n < form.digits.size() ? form.digits[n] : '0';
    std::string kept = form.digits.substr(0, std::min(n, form.digits.size()));
    kept.resize(n, '0');
    // Only the first cut digit decides, and 5 rounds away from zero: 14.625 keeps "1462" and
    // becomes 14.63. This differs from the ties-to-even rule of the binary roundings.
    if (cut_digit >= '5') {
        size_t i = n;
        while (i > 0 && kept[i - 1] == '9') {
            kept[--i] = '0';
        }
        // The carry ran through every kept digit, or none were kept. 9.996 keeps "999" and becomes
        // "1" with exponent 2, so 10.00; 0.006 keeps nothing and becomes "1" with exponent -1, so
        // 0.01.
        if (i == 0) {
            kept.assign(1, '1');  // not kept = "1": a false -Wrestrict of GCC 12 at -O3
            form.exponent += 1;
        } else {
            ++kept[i - 1];
        }
    }
    DropTrailingZeros(kept);
    form.digits = kept;
    // A negative value rounded to nothing loses its sign: -0.004 is written as "0,00".
    form.negative = form.negative && !kept.empty();
    return form;
}

std::string LayOut(const DecimalForm& form, char separator) {
    std::string text = form.negative ? "-" : "";
    // Supplies the trailing zeros that the form dropped: 10 is digits "1" with exponent 2.
    const auto digit_at = [&form](long i) {
        return i < static_cast<long>(form.digits.size()) ? form.digits[static_cast<size_t>(i)] : '0';
    };
    // Values from 10^8 on, after rounding, take the exponent form without padding zeros.
    // 99999999.5 rounds to digits "1" with exponent 9 and is written "1E08". The exponent is
    // positive here, so it needs no sign.
    if (form.exponent > kPrecision) {
        text += form.digits.at(0);
        if (form.digits.size() > 1) {
            text += separator;
            text += form.digits.substr(1);
        }
        std::string exponent = std::to_string(form.exponent - 1);
        if (exponent.size() < 2) {
            exponent.insert(0, 1, '0');  // not insert(0, "0"): a false -Wrestrict of GCC 12 at -O3
        }
        return text + "E" + exponent;
    }
    if (form.exponent <= 0) {
        text += '0';
    }
    for (long i = 0; i < form.exponent; ++i) {
        text += digit_at(i);
    }
    text += separator;
    // A negative exponent means zeros between the separator and the first digit. 0.05 has exponent
    // -1, so one zero and then the digit 5 give "0,05".
    const long leading_zeros = form.exponent < 0 ? std::min(-form.exponent, kDecimals) : 0;
    text.append(static_cast<size_t>(leading_zeros), '0');
    const long first = form.exponent > 0 ? form.exponent : 0;
    for (long i = 0; i < kDecimals - leading_zeros; ++i) {
        text += digit_at(first + i);
    }
    return text;
}

// The integer significand of a value of a format, and its biased exponent (0 for subnormals).
struct Encoding {
    long biased_exponent;
    mpz_class significand;
};

Encoding Encode(const mpq_class& magnitude, const BinaryFormat& format) {
    if (magnitude == 0) {
        return {0, 0};
    }
    const long e = FloorLog2(magnitude);
    const long exponent = std::max(e, format.min_exponent);
    // The magnitude counted in units of its last place. A denominator other than 1 means that bits
    // lie below that place, so the value was not rounded to this format first.
    const mpq_class units = magnitude / PowerOfTwo(exponent - (format.precision - 1));
    if (units.get_den() != 1) {
        throw std::logic_error("value is not representable in the format");
    }
    const long bias = format.max_exponent;
    // Tests the exponent before it was raised to the minimum; the raised one would give a
    // subnormal the field of the smallest normal value.
    return {e < format.min_exponent ? 0 : e + bias, units.get_num()};
}

uint64_t ToUint64(const mpz_class& value) {
    // mpz_export writes no word for zero, so the start value is what zero returns. The value must
    // fit in 64 bits, as the significands of both formats do.
    uint64_t result = 0;
    mpz_export(&result, nullptr, -1, sizeof result, 0, 0, value.get_mpz_t());
    return result;
}

// Failures on the way through a conversion.
struct ConversionFailure {
    // Thrown by ReadDouble and by the multiplication step, and turned into an Outcome in
    // ReferenceDollarInEuro. A std::logic_error is not caught there, so a broken rule of the model
    // itself stops the test.
    std::string exception_class;
    std::string message;
};

Value ReadDouble(const std::string& text, char separator) {
    const std::optional<Value> extended = ReferenceStrToFloat(text, separator);
    if (!extended) {
        throw ConversionFailure{"EConvertError", InvalidNumberMessage(text)};
    }
    // A text is rounded to extended and then to double, and the stage that fails decides the
    // error: "1E309" fits extended but gives EOverflow, while "1E4933" already fails the reading
    // and gives EConvertError.
    const std::optional<Value> rounded = ReferenceRoundToDouble(*extended);
    if (!rounded) {
        throw ConversionFailure{"EOverflow", kOverflowMessage};
    }
    return *rounded;
}

}  // namespace

std::string InvalidNumberMessage(std::string_view text) {
    std::string message = "'";
    message += text;
    message += "' ist kein gültiger Gleitkommawert";
    return message;
}

std::optional<Value> ReferenceStrToFloat(std::string_view text, char separator) {
    const std::optional<NumberText> number = ParseSyntax(text, separator);
    if (!number) {
        return std::nullopt;
    }
    // Overflow while collecting digits or while scaling makes the text invalid, just like wrong
    // syntax.
    const std::optional<mpq_class> mantissa = AccumulateDigits(number->digits);
    if (!mantissa) {
        return std::nullopt;
    }
    // The written exponent less the fraction digits: "12,5" has scale -1. A fraction of 5001
    // digits with E4999 comes back to -2. Scales under -5120 are raised to it before the cast,
    // which changes nothing, as they all give zero.
    const long long scale = number->exponent - number->fraction_digits;
    const std::optional<mpq_class> scaled =
        ScaleByPowerOfTen(*mantissa, static_cast<long>(std::max<long long>(scale, -kScaleLimit)));
    if (!scaled) {
        return std::nullopt;
    }
    return Value{number->negative, *scaled};
}

std::optional<Value> ReferenceRoundToExtended(const Value& exact) {
    const std::optional<mpq_class> rounded = ToExtended(exact.magnitude);
    if (!rounded) {
        return std::nullopt;
    }
    return Value{exact.negative, *rounded};
}

Value ValueOfExtendedBits(ExtendedBits bits) {
    const long biased = bits.sign_exponent & 0x7FFF;
    if (biased == 0x7FFF) {
        throw std::logic_error("not a finite extended value");
    }
    mpz_class significand;
    mpz_import(significand.get_mpz_t(), 1, -1, sizeof bits.significand, 0, 0, &bits.significand);
    // Exponent field 0 uses the same power of two as field 1, which is what makes subnormals
    // continue evenly below the normal values. The 63 turns the significand into an integer: 1 is
    // 2^63 * 2^-63.
    const long exponent = std::max(biased, 1L) - kExtendedFormat.max_exponent - 63;
    return Value{(bits.sign_exponent & 0x8000) != 0, mpq_class(significand) * PowerOfTwo(exponent)};
}

std::optional<Value> ReferenceRoundToDouble(const Value& value) {
    const std::optional<mpq_class> rounded = RoundTo(value.magnitude, kDoubleFormat);
    if (!rounded) {
        return std::nullopt;
    }
    return Value{value.negative, *rounded};
}

std::optional<Value> ReferenceMultiplyDoubles(const Value& a, const Value& b) {
    // Rounded twice, to 64 bits and then to double, which can differ from rounding the exact
    // product once.
    const std::optional<mpq_class> product = ToExtended(a.magnitude * b.magnitude);
    if (!product) {
        return std::nullopt;
    }
    return ReferenceRoundToDouble(Value{a.negative != b.negative, *product});
}

std::string ReferenceFloatToStrF(const Value& value, char separator) {
    return LayOut(CutAndRound(DecimalFormOf(value)), separator);
}

ExtendedBits ReferenceExtendedBits(const Value& value) {
    const Encoding encoding = Encode(value.magnitude, kExtendedFormat);
    const auto sign = static_cast<uint16_t>(value.negative ? 0x8000 : 0);
    return {static_cast<uint16_t>(sign | encoding.biased_exponent), ToUint64(encoding.significand)};
}

uint64_t ReferenceDoubleBits(const Value& value) {
    const Encoding encoding = Encode(value.magnitude, kDoubleFormat);
    // A double does not store the leading bit of a normal value, so it is taken off before the
    // fields are joined. For 1 the significand is 2^52, leaving fraction 0 under the exponent
    // field 1023.
    const mpz_class hidden_bit = encoding.biased_exponent == 0 ? mpz_class(0) : mpz_class(1) << 52;
    const uint64_t sign = value.negative ? uint64_t{1} << 63 : 0;
    return sign | (static_cast<uint64_t>(encoding.biased_exponent) << 52) |
           ToUint64(mpz_class(encoding.significand - hidden_bit));
}

Value ValueOfDoubleBits(uint64_t bits) {
    const long biased = static_cast<long>((bits >> 52) & 0x7FF);
    if (biased == 0x7FF) {
        throw std::logic_error("not a finite double");
    }
    mpz_class significand;
    const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
    mpz_import(significand.get_mpz_t(), 1, -1, sizeof fraction, 0, 0, &fraction);
    // Puts back the leading bit that normal values do not store; with exponent field 0 there is
    // none.
    if (biased != 0) {
        significand += mpz_class(1) << 52;
    }
    const long exponent = std::max(biased, 1L) - kDoubleFormat.max_exponent - 52;
    return Value{(bits >> 63) != 0, mpq_class(significand) * PowerOfTwo(exponent)};
}

Outcome ReferenceDollarInEuro(std::string amount, const std::string& rate, char separator,
                              std::vector<std::string>* accesses) {
    const auto note = [accesses](std::string access) {
        if (accesses != nullptr) {
            accesses->push_back(std::move(access));
        }
    };
    Outcome outcome;
    note("Amount");
    if (amount.empty()) {
        // The default amount has a comma whatever the separator is, so with '.' it is unreadable.
        // It is stored in the outcome before any reading, so it also shows after a failure.
        amount = "0,00";
        note("SetAmount " + amount);
    }
    outcome.amount = amount;
    try {
        // Each access is noted before its text is read, so a failing read is in the list too. The
        // rate comes first: when both texts are unreadable, the error names the rate and the
        // amount is not read again.
        note("Rate");
        const Value rate_value = ReadDouble(rate, separator);
        note("Amount");
        const Value amount_value = ReadDouble(amount, separator);
        const std::optional<Value> euro = ReferenceMultiplyDoubles(amount_value, rate_value);
        if (!euro) {
            throw ConversionFailure{"EOverflow", kOverflowMessage};
        }
        outcome.result = ReferenceFloatToStrF(*euro, separator);
        note("SetResult " + *outcome.result);
    } catch (const ConversionFailure& failure) {
        outcome.exception_class = failure.exception_class;
        outcome.message = failure.message;
    }
    return outcome;
}

}  // namespace reference

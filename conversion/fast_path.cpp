#include "conversion/fast_path.h"

#include <array>
#include <bit>
#include <cstring>

#include "conversion/extended.h"
#include "conversion/float_to_str.h"
#include "conversion/number_syntax.h"
#include "conversion/powers_of_ten.h"
#include "conversion/wide_integer.h"

namespace conversion {
namespace {

constexpr int kMaxSignificantDigits = 19;  // below 10^19: exact in 64 bits
constexpr int kMaxScale = 511;             // 10^|scale| is at most two factors of the table
constexpr int kMaxFixedExponent = 8;       // beyond, the exponent layout begins
constexpr int kMinNormalExponent = -1022;  // of a double's leading bit
constexpr int kMaxNormalExponent = 1023;
constexpr uint64_t kTenToThe18 = 1'000'000'000'000'000'000ULL;
constexpr uint64_t kNotFast = ~uint64_t{0};
// The steps hand on plain values and a flag rather than std::optional, whose flag byte, stored
// and then loaded with the value, stalls the processor.

// A finite non-zero magnitude significand * 2^exponent.
struct Binary {
    uint64_t significand;
    int exponent;
};

// An amount text of the common kind: digits * 10^scale.
struct CommonAmount {
    bool negative = false;
    uint64_t digits = 0;
    int scale = 0;
};

// The reading's syntax with a sink that gives up at the 20th significant digit, past which
// the digits no longer fit the exact integer. False for an invalid text and for any text
// outside the common kind.
bool ScanCommonAmount(std::string_view text, char separator, CommonAmount& amount) {
    uint64_t digits = 0;
    int significant = 0;
    NumberParts parts;
    const ScanResult scanned = ScanNumber(
        text, separator,
        [&](unsigned digit) {
            digits = digits * 10 + digit;
            return ++significant <= kMaxSignificantDigits;
        },
        parts);
    if (scanned != ScanResult::kValid) return false;
    const int64_t scale = parts.exponent - parts.fraction_digits;
    amount.negative = parts.negative;
    amount.digits = digits;
    if (digits == 0) return true;  // zero, whatever the scale
    amount.scale = int(scale);
    return scale >= -kMaxScale && scale <= kMaxScale;
}

// The table's entry i (10^0 .. 10^31, then 10^32, 10^64, ... 10^480) as the reading and
// writing scale by it.
constexpr Binary PowerOfTenBinary(size_t i) { return {kPowerTable[i].significand, kPowerTable[i].exponent - 63}; }

// The roundings below work without branches on the data: a rounding goes either way at
// random, and a mispredicted branch costs more than the few operations that select instead.

// x * 2^-shift rounded to an integer, ties to even, for shift 1 .. 63.
uint64_t RoundShiftRight(uint64_t x, int shift) {
    const uint64_t kept = x >> shift;
    const uint64_t guard = (x >> (shift - 1)) & 1;
    const uint64_t sticky = (x & ((uint64_t{1} << (shift - 1)) - 1)) != 0 ? 1 : 0;
    return kept + (guard & (sticky | kept));
}

// (n + sticky part) * 2^exponent rounded to a 64-bit significand, ties to even. Every
// product and quotient here has 65 to 128 bits, so n.high != 0: shift is 1 .. 64.
Binary RoundTo64(UInt128 n, int exponent, bool sticky) {
    const int shift = 64 - std::countl_zero(n.high);
    const uint64_t kept = (n.high << (64 - shift)) | (n.low >> 1 >> (shift - 1));
    const uint64_t guard = (n.low >> (shift - 1)) & 1;
    const uint64_t rest = ((n.low & ((uint64_t{1} << (shift - 1)) - 1)) != 0 || sticky) ? 1 : 0;
    const uint64_t round_up = guard & (rest | kept);
    if (kept + round_up == 0) return {uint64_t{1} << 63, exponent + shift + 1};  // a 65th bit
    return {kept + round_up, exponent + shift};
}

// A 64-bit significand (bit 63 set) rounded to double's 53 bits, ties to even.
Binary RoundTo53(Binary x) {
    const uint64_t m = RoundShiftRight(x.significand, 11);
    if (m >> 53 != 0) return {m >> 1, x.exponent + 12};
    return {m, x.exponent + 11};
}

Binary Normalised(Binary x) {
    const int shift = std::countl_zero(x.significand);
    return {x.significand << shift, x.exponent - shift};
}

// The exponent of the leading bit of a normalised value.
int LeadingExponent(Binary x) { return x.exponent + 63; }

Binary Multiply(Binary a, Binary b) {
    return RoundTo64(MultiplyWide(a.significand, b.significand), a.exponent + b.exponent, false);
}

// a / 10^n for a normalised a and the table's entry i of 10^n, as the extended division
// does it, with the entry's reciprocal instead of a division.
Binary DivideByPower(Binary a, size_t i) {
    const Binary b = PowerOfTenBinary(i);
    const WideQuotient quotient = DivideSignificands(a.significand, b.significand, kPowerReciprocals[i]);
    return RoundTo64(quotient.bits, a.exponent - b.exponent - 65, quotient.sticky);
}

// x * 10^k for a normalised x and 0 < |k| <= kMaxScale, as the general scaling does it: a
// factor 10^(|k| mod 32), then 10^(32 * (|k| / 32)) unless that is 10^0, each step rounded to
// 64 bits (the first factor may be 10^0, which changes nothing).
Binary ScaleByPowerOfTen(Binary x, int k) {
    const int magnitude = k < 0 ? -k : k;
    const size_t first = size_t(magnitude % 32);
    const size_t second = size_t(31 + magnitude / 32);
    if (k > 0) {
        x = Multiply(x, PowerOfTenBinary(first));
        return magnitude >= 32 ? Multiply(x, PowerOfTenBinary(second)) : x;
    }
    x = DivideByPower(x, first);
    return magnitude >= 32 ? DivideByPower(x, second) : x;
}

// The amount value: digits * 10^scale rounded to 64 bits, then to double; false when the
// double would be subnormal or infinite.
bool AmountValue(const CommonAmount& amount, Binary& value) {
    Binary scaled = Normalised({amount.digits, 0});
    if (amount.scale != 0) scaled = ScaleByPowerOfTen(scaled, amount.scale);
    value = RoundTo53(scaled);
    return LeadingExponent(scaled) >= kMinNormalExponent && value.exponent + 52 <= kMaxNormalExponent;
}

// s / 10 rounded to 64 bits and then to an integer: for s below 2^64 the quotient keeps at
// least three fraction bits, so this is s / 10 rounded to nearest, ties (s % 10 == 5) to even.
uint64_t DivideByTenRounded(uint64_t s) {
    const uint64_t quotient = s / 10;
    const uint64_t remainder = s % 10;
    const uint64_t round_up = (remainder > 5 ? 1 : 0) | ((remainder == 5 ? 1 : 0) & quotient);
    return quotient + (round_up & 1);
}

constexpr uint64_t kPowersOfTen[20] = {1,
                                       10,
                                       100,
                                       1'000,
                                       10'000,
                                       100'000,
                                       1'000'000,
                                       10'000'000,
                                       100'000'000,
                                       1'000'000'000,
                                       10'000'000'000,
                                       100'000'000'000,
                                       1'000'000'000'000,
                                       10'000'000'000'000,
                                       100'000'000'000'000,
                                       1'000'000'000'000'000,
                                       10'000'000'000'000'000,
                                       100'000'000'000'000'000,
                                       1'000'000'000'000'000'000,
                                       10'000'000'000'000'000'000ULL};

// Division of n < 2^60 by 10^j through a multiplication: with l = ceil(log2 10^j) and
// m = floor(2^(60 + l) / 10^j) + 1, floor(n / 10^j) = floor(n * m / 2^(60 + l)) (Granlund
// and Montgomery, "Division by invariant integers using multiplication", theorem 4.2).
struct ShiftedReciprocal {
    uint64_t multiplier;
    int shift;  // 60 + l
};

// floor(2^shift / divisor) + 1 by long division, bit by bit, when the program is compiled:
// the numerator's bits are a one and shift zeros; the remainder stays below the divisor.
constexpr ShiftedReciprocal ShiftedReciprocalOf(uint64_t divisor) {
    const int shift = 60 + std::bit_width(divisor - 1);
    uint64_t quotient = 0;
    uint64_t remainder = 0;
    for (int bit = shift; bit >= 0; --bit) {
        remainder = (remainder << 1) | (bit == shift ? 1 : 0);
        quotient <<= 1;
        if (remainder >= divisor) {
            remainder -= divisor;
            quotient |= 1;
        }
    }
    return {quotient + 1, shift};
}

constexpr std::array<ShiftedReciprocal, 18> kShiftedReciprocals = [] {
    std::array<ShiftedReciprocal, 18> table{};
    for (size_t i = 0; i < table.size(); ++i) table[i] = ShiftedReciprocalOf(kPowersOfTen[i]);
    return table;
}();

uint64_t DivideByPowerOfTen(uint64_t n, size_t j) {
    const ShiftedReciprocal reciprocal = kShiftedReciprocals[j];
    return ShiftRight(MultiplyWide(n, reciprocal.multiplier), reciprocal.shift).low;
}

// The euro value after the cut: digits * 10^(exponent - kept), the kept digits of the
// 18-digit form rounded by the first cut digit. A carry through all of them is written as
// 10^(kept - 1) with the exponent one higher, so that digits keep their count.
struct CutForm {
    uint64_t digits;
    int kept;
    int exponent;
};

// The 18-digit form s * 10^(E - 18) as the writing builds it, and its cut to E + 2 digits, at
// most 8; kept == 0 for a value that the cut makes zero. Selections rather than branches where
// the data decide, since amounts come in any order.
CutForm CutByTheDigits(Binary euro) {
    int exponent = EstimateDecimalExponent(euro.exponent + 52);
    Binary scaled = Normalised(euro);
    if (exponent != 18) scaled = ScaleByPowerOfTen(scaled, 18 - exponent);
    const uint64_t rounded = RoundShiftRight(scaled.significand, -scaled.exponent);  // s is below 2^61
    const bool one_too_small = rounded >= kTenToThe18;
    const uint64_t s = one_too_small ? DivideByTenRounded(rounded) : rounded;
    exponent += one_too_small ? 1 : 0;
    if (exponent + 2 < 0) return {0, 0, exponent};
    const int kept = exponent + 2 > 8 ? 8 : exponent + 2;
    const uint64_t with_cut_digit = DivideByPowerOfTen(s, size_t(17 - kept));
    const uint64_t digits = with_cut_digit / 10 + (with_cut_digit % 10 >= 5 ? 1 : 0);
    const bool carried = kept > 0 && digits == kPowersOfTen[kept];
    return {carried ? digits / 10 : digits, kept, exponent + (carried ? 1 : 0)};
}

// The cut form in hundredths, for an exponent of at most 8.
uint64_t HundredthsOf(const CutForm& form) {
    return form.digits == 0 ? 0 : form.digits * kPowersOfTen[form.exponent + 2 - form.kept];
}

// Below 10^6 the cut keeps E + 2 digits, so the rule rounds t = euro * 100 half up, only
// through the 18-digit form: there t comes out within 0.61e-10 of its exact value (the 64-bit
// product's 2^-64, the rounding to an integer and a division by ten, each at most a few tenths
// of the 18th digit, which stands for 10^-10 of t or less). Where t's fraction lies farther
// than 2^-30 from 1/2, rounding t itself gives the same hundredths, and t = m * 100 * 2^e shows
// its fraction exactly; nearer to a tie the digits decide. Below 2^-10 t is under 0.1: zero.
constexpr int kMillionExponent = -33;                        // 10^6 = 0x1E848000000000 * 2^-33
constexpr uint64_t kMillionSignificand = 0x1E848000000000ULL;
constexpr int kTieMarginBits = 30;

// The leading exponent of 10^6 less one ulp at most: below it t = euro * 100 fits 64 bits.
bool BelowAMillion(Binary euro) {
    return euro.exponent < kMillionExponent ||
           (euro.exponent == kMillionExponent && euro.significand < kMillionSignificand);
}

// The hundredths of a euro value below a million, or kNotFast where only the digits decide.
uint64_t HundredthsBelowAMillion(Binary euro) {
    const int shift = -euro.exponent;  // 33 .. 62
    const uint64_t t = euro.significand * 100;
    const uint64_t fraction = t & ((uint64_t{1} << shift) - 1);
    const uint64_t half = uint64_t{1} << (shift - 1);
    const uint64_t distance = fraction > half ? fraction - half : half - fraction;
    if (distance <= uint64_t{1} << (shift - kTieMarginBits)) return kNotFast;
    return (t >> shift) + (fraction > half ? 1 : 0);
}

// The number of decimal digits of n < 10^8 (1 for 0): bit_width * 1233 / 4096 is
// floor(log10(2^bit_width)), one too many when n lies below that power of ten. n | 1 gives
// 0 its one digit and moves no other n across a power of ten.
int DecimalDigits(uint64_t n) {
    const int estimate = (std::bit_width(n | 1) * 1233) >> 12;
    return estimate + 1 - ((n | 1) < kPowersOfTen[estimate] ? 1 : 0);
}

// The eight decimal digits of n < 10^8 as characters in one word, the first digit in its
// lowest byte: two halves of four digits, four pairs, eight digits, each step on all lanes at
// once by multiplying with the reciprocals 10486 / 2^20 (exact division by 100 below 43699)
// and 103 / 2^10 (by 10 below 179).
uint64_t EightDigits(uint64_t n) {
    uint64_t lanes = (n / 10000) | ((n % 10000) << 32);
    uint64_t high = ((lanes * 10486) >> 20) & 0x0000007F0000007FULL;
    lanes = high | ((lanes - high * 100) << 16);
    high = ((lanes * 103) >> 10) & 0x000F000F000F000FULL;
    lanes = high | ((lanes - high * 10) << 8);
    return lanes + 0x3030303030303030ULL;
}

// The fixed layout of a value given in hundredths below 10^10: "-"?, the integer part, the
// separator and two decimals; a value of zero has no sign. The text is put together in two
// words and stored with two stores, whatever its length: no step depends on the digits, and
// the stores are as wide as the loads that copy the text on. out has room for 16 bytes.
size_t WriteFixed(bool negative, uint64_t hundredths, char separator, char* out) {
    const uint64_t integer = hundredths / 100;
    const uint64_t decimals = hundredths % 100;
    const int digits = DecimalDigits(integer);
    const int digit_bits = 8 * digits;  // 8 .. 64
    const uint64_t tail = uint64_t(uint8_t(separator)) | (('0' + decimals / 10) << 8) | (('0' + decimals % 10) << 16);
    const uint64_t body = EightDigits(integer) >> (64 - digit_bits);
    uint64_t low = body | (tail << 1 << (digit_bits - 1));
    uint64_t high = tail >> (64 - digit_bits);
    const int sign = negative && hundredths != 0 ? 1 : 0;
    const int sign_bits = 8 * sign;
    high = (high << sign_bits) | (low >> 1 >> (63 - sign_bits));
    low = (low << sign_bits) | (sign != 0 ? uint64_t{'-'} : 0);
    const size_t length = size_t(sign + digits + 3);
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, &low, 8);
        std::memcpy(out + 8, &high, 8);
    } else {
        for (size_t i = 0; i < length; ++i) out[i] = char(i < 8 ? low >> (8 * i) : high >> (8 * (i - 8)));
    }
    return length;
}

// The exponent layout of a cut form with eight kept digits, the first not zero: "-"?, the
// first digit, the separator and the others without trailing zeros when there are any, "E" and
// the exponent less one (8 to 308 here), two digits at least. out has room for 16 bytes.
size_t WriteExponent(bool negative, const CutForm& form, char separator, char* out) {
    constexpr uint64_t kZeroCharacters = 0x3030303030303030ULL;
    const uint64_t characters = EightDigits(form.digits);
    const int digits = 8 - (std::countl_zero(characters - kZeroCharacters) >> 3);  // without trailing zeros
    char* p = out;
    *p = '-';
    p += negative ? 1 : 0;
    *p++ = char(characters & 0xFF);
    *p = separator;
    p += digits > 1 ? 1 : 0;
    for (int i = 1; i < 8; ++i) p[i - 1] = char(characters >> (8 * i));
    p += digits - 1;
    *p++ = 'E';
    const int exponent = form.exponent - 1;
    if (exponent >= 100) *p++ = char('0' + exponent / 100);
    *p++ = char('0' + exponent / 10 % 10);
    *p++ = char('0' + exponent % 10);
    return size_t(p - out);
}

constexpr uint64_t kSignBit = uint64_t{1} << 63;
constexpr uint64_t kFractionMask = (uint64_t{1} << 52) - 1;

// A double as the steps hand it on, unpacked: its sign, whether it is zero, and otherwise its
// magnitude with a 53-bit significand.
struct DoubleValue {
    bool negative = false;
    bool zero = false;
    Binary magnitude{};
};

// A zero or a normal double; false for subnormals and infinity.
bool Unpack(uint64_t bits, DoubleValue& value) {
    const int biased = int((bits >> 52) & 0x7FF);
    value.negative = (bits & kSignBit) != 0;
    value.zero = (bits & ~kSignBit) == 0;
    value.magnitude = {(bits & kFractionMask) | (uint64_t{1} << 52), biased - 1075};
    return value.zero || (biased != 0 && biased != 0x7FF);
}

uint64_t Pack(const DoubleValue& value) {
    const uint64_t sign = value.negative ? kSignBit : 0;
    if (value.zero) return sign;
    return sign | (uint64_t(value.magnitude.exponent + 1075) << 52) | (value.magnitude.significand & kFractionMask);
}

bool ReadAmount(std::string_view text, char separator, DoubleValue& value) {
    CommonAmount amount;
    if (!ScanCommonAmount(text, separator, amount)) return false;
    value.negative = amount.negative;
    value.zero = amount.digits == 0;
    return value.zero || AmountValue(amount, value.magnitude);
}

// The rate must not be zero; false when the euro value's double would be subnormal.
bool MultiplyByRate(const DoubleValue& amount, const DoubleValue& rate, DoubleValue& euro) {
    euro.negative = amount.negative != rate.negative;
    euro.zero = amount.zero;
    if (euro.zero) return true;
    const Binary product = Multiply(amount.magnitude, rate.magnitude);
    euro.magnitude = RoundTo53(product);
    return LeadingExponent(product) >= kMinNormalExponent && euro.magnitude.exponent + 52 <= kMaxNormalExponent;
}

// The length of the text written, 0 for none (a result text is never empty).
size_t WriteEuro(const DoubleValue& euro, char separator, char* out) {
    // Below 2^-10 the euro value is under a tenth of a cent: zero, and written without a sign.
    if (euro.zero || euro.magnitude.exponent + 52 < -10) return WriteFixed(false, 0, separator, out);
    if (BelowAMillion(euro.magnitude)) {
        const uint64_t hundredths = HundredthsBelowAMillion(euro.magnitude);
        if (hundredths != kNotFast) return WriteFixed(euro.negative, hundredths, separator, out);
    }
    const CutForm form = CutByTheDigits(euro.magnitude);
    if (form.exponent <= kMaxFixedExponent) return WriteFixed(euro.negative, HundredthsOf(form), separator, out);
    if (form.digits < kPowersOfTen[7]) return 0;  // a first digit of 0: never seen, left to the general path
    return WriteExponent(euro.negative, form, separator, out);
}

}  // namespace

std::optional<uint64_t> FastAmountBits(std::string_view amount, char separator) {
    DoubleValue value;
    if (!ReadAmount(amount, separator, value)) return std::nullopt;
    return Pack(value);
}

std::optional<uint64_t> FastEuroBits(uint64_t amount_bits, uint64_t rate_bits) {
    DoubleValue amount, rate, euro;
    if (!Unpack(amount_bits, amount) || !Unpack(rate_bits, rate) || rate.zero) return std::nullopt;
    if (!MultiplyByRate(amount, rate, euro)) return std::nullopt;
    return Pack(euro);
}

std::optional<size_t> FastEuroText(uint64_t euro_bits, char separator, char* out) {
    DoubleValue euro;
    if (!Unpack(euro_bits, euro)) return std::nullopt;
    const size_t length = WriteEuro(euro, separator, out);
    return length == 0 ? std::nullopt : std::optional<size_t>(length);
}

size_t FastDollarInEuro(std::string_view amount, uint64_t rate_bits, char separator, char* out) {
    DoubleValue rate, value, euro;
    if (!Unpack(rate_bits, rate) || rate.zero) return 0;
    if (!ReadAmount(amount, separator, value) || !MultiplyByRate(value, rate, euro)) return 0;
    return WriteEuro(euro, separator, out);
}

}  // namespace conversion

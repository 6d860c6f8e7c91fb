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
    struct Digits {
        uint64_t value = 0;
        bool operator()(unsigned digit) {
            value = value * 10 + digit;
            return true;
        }
    } digits;
    NumberParts parts;
    const ScanResult scanned = ScanNumber(text, separator, digits, parts, kMaxSignificantDigits);
    if (scanned != ScanResult::kValid) return false;
    const int64_t scale = parts.exponent - parts.fraction_digits;
    amount.negative = parts.negative;
    amount.digits = digits.value;
    if (digits.value == 0) return true;  // zero, whatever the scale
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

// significand + guard / 2 + sticky part, rounded to 64 bits, ties to even, as significand *
// 2^exponent; a carry out of the 64 bits gives 2^63 * 2^(exponent + 1).
Binary Rounded(uint64_t significand, uint64_t guard, uint64_t sticky, int exponent) {
    const uint64_t rounded = significand + (guard & (sticky | significand));
    if (rounded == 0) return {uint64_t{1} << 63, exponent + 1};
    return {rounded, exponent};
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

// A double's 53-bit significand (bit 52 set) as a normalised one.
Binary Widened(Binary x) { return {x.significand << 11, x.exponent - 11}; }

// The exponent of the leading bit of a normalised value.
int LeadingExponent(Binary x) { return x.exponent + 63; }

// The product of two normalised values rounded to 64 bits, as the extended multiplication
// does it: the exact product has 127 or 128 bits.
Binary Multiply(Binary a, Binary b) {
    const UInt128 product = MultiplyWide(a.significand, b.significand);
    const uint64_t top = product.high >> 63;  // 1 for 128 bits
    const uint64_t significand = (product.high << (1 - top)) | ((product.low >> 63) & (top ^ 1));
    const uint64_t rest = product.low << (1 - top);  // the bits below, from the guard bit on
    return Rounded(significand, rest >> 63, (rest << 1) != 0 ? 1 : 0, a.exponent + b.exponent + 63 + int(top));
}

// a / 10^n for a normalised a and the table's entry i of 10^n, rounded to 64 bits as the
// extended division does it, with the entry's reciprocal instead of a division. With
// a >= b the quotient a * 2^64 / b is 2^64 + q + r / b and has 65 bits, the last one the
// guard bit; otherwise it is q + r / b, and the remainder alone decides.
Binary DivideByPower(Binary a, size_t i) {
    const Binary b = PowerOfTenBinary(i);
    // All ones when a >= b; masks rather than selections, which the compiler may turn into
    // branches that go either way at random.
    const uint64_t top = uint64_t{0} - (a.significand >= b.significand ? 1 : 0);
    uint64_t remainder = 0;
    const uint64_t q = DivideByReciprocal(a.significand - (b.significand & top), 0, b.significand,
                                          kPowerReciprocals[i], &remainder);
    const int exponent = a.exponent - b.exponent - 64 + int(top & 1);
    const uint64_t rest = b.significand - remainder;  // below b: 2r >= b gives the guard bit, 2r == b a tie
    const uint64_t half_or_more = remainder >= rest ? 1 : 0;
    const uint64_t significand = (((uint64_t{1} << 63) | (q >> 1)) & top) | (q & ~top);
    const uint64_t guard = ((q & 1) & top) | (half_or_more & ~top);
    const uint64_t exact_half = remainder == rest ? 1 : 0;
    const uint64_t sticky = (remainder != 0 ? 1 : 0) & ~(exact_half & half_or_more & ~top);
    return Rounded(significand, guard, sticky, exponent);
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
    const int64_t signed_distance = int64_t(fraction - half);  // both below 2^62
    const uint64_t distance = uint64_t((signed_distance ^ (signed_distance >> 63)) - (signed_distance >> 63));
    if (distance <= uint64_t{1} << (shift - kTieMarginBits)) return kNotFast;
    return (t >> shift) + (fraction > half ? 1 : 0);
}

// "00" .. "99" as two characters each, the tens in the low byte.
constexpr std::array<uint16_t, 100> kDigitPairs = [] {
    std::array<uint16_t, 100> pairs{};
    for (unsigned i = 0; i < pairs.size(); ++i) pairs[i] = uint16_t(('0' + i / 10) | (('0' + i % 10) << 8));
    return pairs;
}();

constexpr uint64_t kZeroCharacters = 0x3030303030303030ULL;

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
// words whatever its length: the integer part's eight characters with their leading zeros
// shifted out, then the separator and the decimals' pair; no step depends on the digits. The
// sign is stored in front in any case and the words after it or over it. out has room for 16
// bytes.
size_t WriteFixed(bool negative, uint64_t hundredths, char separator, char* out) {
    const uint64_t integer = hundredths / 100;
    const uint64_t characters = EightDigits(integer);
    // Leading zeros, the first digit in the lowest byte; 0 keeps its one digit.
    const int leading = std::countr_zero((characters - kZeroCharacters) | (uint64_t{1} << 56)) >> 3;
    const int digits = 8 - leading;
    const uint64_t tail = uint64_t(uint8_t(separator)) | (uint64_t(kDigitPairs[hundredths - integer * 100]) << 8);
    const uint64_t low = (characters >> (8 * leading)) | (tail << 1 << (8 * digits - 1));
    const uint64_t high = tail >> (8 * leading);  // what does not fit the first word, at most 3 bytes
    const size_t sign = negative && hundredths != 0 ? 1 : 0;
    out[0] = '-';
    if constexpr (std::endian::native == std::endian::little) {
        // The builtin, not std::memcpy: mingw-w64's fortified memcpy wrapper keeps these two
        // stores from being folded into WriteFixed's callers (13 ns a line under Wine).
        const uint32_t high_bytes = uint32_t(high);
        __builtin_memcpy(out + sign, &low, 8);
        __builtin_memcpy(out + sign + 8, &high_bytes, 4);
    } else {
        for (size_t i = 0; i < 12; ++i) out[sign + i] = char(i < 8 ? low >> (8 * i) : high >> (8 * (i - 8)));
    }
    return sign + size_t(digits) + 3;
}

// The exponent layout of a cut form with eight kept digits, the first not zero: "-"?, the
// first digit, the separator and the others without trailing zeros when there are any, "E" and
// the exponent less one (8 to 308 here), two digits at least. out has room for 16 bytes.
size_t WriteExponent(bool negative, const CutForm& form, char separator, char* out) {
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
// rate_magnitude normalised; false when the euro value's double would be subnormal.
bool MultiplyByRate(const DoubleValue& amount, bool rate_negative, Binary rate_magnitude, DoubleValue& euro) {
    euro.negative = amount.negative != rate_negative;
    euro.zero = amount.zero;
    if (euro.zero) return true;
    const Binary product = Multiply(Widened(amount.magnitude), rate_magnitude);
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
    if (!MultiplyByRate(amount, rate.negative, Widened(rate.magnitude), euro)) return std::nullopt;
    return Pack(euro);
}

std::optional<size_t> FastEuroText(uint64_t euro_bits, char separator, char* out) {
    DoubleValue euro;
    if (!Unpack(euro_bits, euro)) return std::nullopt;
    const size_t length = WriteEuro(euro, separator, out);
    return length == 0 ? std::nullopt : std::optional<size_t>(length);
}

FastRate::FastRate(uint64_t rate_bits) {
    DoubleValue rate;
    usable_ = Unpack(rate_bits, rate) && !rate.zero;
    negative_ = rate.negative;
    const Binary magnitude = Widened(rate.magnitude);
    significand_ = magnitude.significand;
    exponent_ = magnitude.exponent;
}

size_t FastDollarInEuro(std::string_view amount, const FastRate& rate, char separator, char* out) {
    DoubleValue value, euro;
    if (!rate.usable_ || !ReadAmount(amount, separator, value)) return 0;
    if (!MultiplyByRate(value, rate.negative_, {rate.significand_, rate.exponent_}, euro)) return 0;
    return WriteEuro(euro, separator, out);
}

size_t FastDollarInEuro(std::string_view amount, uint64_t rate_bits, char separator, char* out) {
    return FastDollarInEuro(amount, FastRate(rate_bits), separator, out);
}

}  // namespace conversion

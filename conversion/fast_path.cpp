#include "conversion/fast_path.h"

#include <array>
#include <bit>
#include <cstring>

#include "conversion/extended.h"
#include "conversion/float_to_str.h"
#include "conversion/powers_of_ten.h"
#include "conversion/wide_integer.h"

namespace conversion {
namespace {

constexpr int kMaxSignificantDigits = 19;  // below 10^19: exact in 64 bits
constexpr int kMaxScale = 27;              // 10^27 is exact in a 64-bit significand
constexpr int kExponentDigitStop = 500;    // as the reading: no digit once this is reached
constexpr int kMinDecimalExponent = 18 - 31;  // 10^(18 - E) stays one factor of the table
constexpr int kMaxDecimalExponent = 8;        // beyond, the exponent layout begins
constexpr uint64_t kTenToThe18 = 1'000'000'000'000'000'000ULL;
constexpr uint64_t kFixedLimit = 10'000'000'000ULL;  // 10^8 in hundredths
constexpr uint64_t kNoHundredths = ~uint64_t{0};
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

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The reading's syntax, step for step in its order (blanks, sign, digits, separator, digits,
// exponent, blanks), so that a separator that is also a blank or a sign is taken where the
// reading takes it. False for an invalid text and for any text outside the common kind.
bool ScanCommonAmount(std::string_view text, char separator, CommonAmount& amount) {
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end && *p == ' ') ++p;
    if (p != end && (*p == '-' || *p == '+')) amount.negative = *p++ == '-';
    const char* const mantissa = p;
    // Zeros before the first significant digit leave the digits' value at 0. Past 19
    // significant digits the value wraps, and the amount is left to the general path.
    auto skip_zeros = [&] {
        while (p != end && *p == '0') ++p;
    };
    auto take_digits = [&] {
        const char* const first = p;
        for (; p != end; ++p) {
            const unsigned digit = unsigned(uint8_t(*p)) - '0';
            if (digit > 9) break;
            amount.digits = amount.digits * 10 + digit;
        }
        return p - first;
    };
    skip_zeros();
    ptrdiff_t significant = take_digits();
    ptrdiff_t fraction_digits = 0;
    if (p != end && *p == separator) {
        const char* const fraction = ++p;
        if (amount.digits == 0) skip_zeros();
        significant += take_digits();
        fraction_digits = p - fraction;
    }
    if (p == mantissa || significant > kMaxSignificantDigits || fraction_digits > kMaxScale) return false;
    int exponent = 0;
    if (p != end && (*p == 'E' || *p == 'e')) {
        ++p;
        bool negative_exponent = false;
        if (p != end && (*p == '-' || *p == '+')) negative_exponent = *p++ == '-';
        for (; p != end && IsDigit(*p) && exponent < kExponentDigitStop; ++p) exponent = exponent * 10 + (*p - '0');
        if (negative_exponent) exponent = -exponent;
    }
    while (p != end && *p == ' ') ++p;
    if (p != end) return false;
    amount.scale = exponent - int(fraction_digits);
    return amount.scale >= -kMaxScale && amount.scale <= kMaxScale;
}

// 10^0 .. 10^31 as the reading and writing scale by them, straight from their table.
constexpr Binary PowerOfTenBinary(int n) {
    return {kPowerTable[size_t(n)].significand, kPowerTable[size_t(n)].exponent - 63};
}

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

// A 64-bit significand (bit 63 set) rounded to double's 53 bits, ties to even; a normal double.
Binary RoundTo53(Binary x) {
    const uint64_t m = RoundShiftRight(x.significand, 11);
    if (m >> 53 != 0) return {m >> 1, x.exponent + 12};
    return {m, x.exponent + 11};
}

Binary Multiply(Binary a, Binary b) {
    return RoundTo64(MultiplyWide(a.significand, b.significand), a.exponent + b.exponent, false);
}

// a / b for normalised 64-bit significands (bit 63 set), as the extended division does it.
Binary Divide(Binary a, Binary b) {
    const WideQuotient quotient = DivideSignificands(a.significand, b.significand);
    return RoundTo64(quotient.bits, a.exponent - b.exponent - 65, quotient.sticky);
}

// The amount value: digits * 10^scale rounded to 64 bits, then to double.
Binary AmountValue(const CommonAmount& amount) {
    const int shift = std::countl_zero(amount.digits);
    const Binary digits{amount.digits << shift, -shift};
    if (amount.scale == 0) return RoundTo53(digits);
    if (amount.scale > 0) return RoundTo53(Multiply(digits, PowerOfTenBinary(amount.scale)));
    return RoundTo53(Divide(digits, PowerOfTenBinary(-amount.scale)));
}

// s / 10 rounded to 64 bits and then to an integer: for s below 2^64 the quotient keeps at
// least three fraction bits, so this is s / 10 rounded to nearest, ties (s % 10 == 5) to even.
uint64_t DivideByTenRounded(uint64_t s) {
    const uint64_t quotient = s / 10;
    const uint64_t remainder = s % 10;
    const uint64_t round_up = (remainder > 5 ? 1 : 0) | ((remainder == 5 ? 1 : 0) & quotient);
    return quotient + (round_up & 1);
}

constexpr uint64_t kPowersOfTen[18] = {1,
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
                                       100'000'000'000'000'000};

// Division of n < 2^60 by 10^j through a multiplication: with l = ceil(log2 10^j) and
// m = floor(2^(60 + l) / 10^j) + 1, floor(n / 10^j) = floor(n * m / 2^(60 + l)) (Granlund
// and Montgomery, "Division by invariant integers using multiplication", theorem 4.2).
struct Reciprocal {
    uint64_t multiplier;
    int shift;  // 60 + l
};

// floor(2^shift / divisor) + 1 by long division, bit by bit, when the program is compiled:
// the numerator's bits are a one and shift zeros; the remainder stays below the divisor.
constexpr Reciprocal ReciprocalOf(uint64_t divisor) {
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

constexpr std::array<Reciprocal, 18> kReciprocals = [] {
    std::array<Reciprocal, 18> table{};
    for (size_t i = 0; i < table.size(); ++i) table[i] = ReciprocalOf(kPowersOfTen[i]);
    return table;
}();

uint64_t DivideByPowerOfTen(uint64_t n, size_t j) {
    const Reciprocal reciprocal = kReciprocals[j];
    return ShiftRight(MultiplyWide(n, reciprocal.multiplier), reciprocal.shift).low;
}

// The euro value in hundredths as the writing rounds it, step by step: the 18-digit form s * 10^(E - 18),
// cut to E + 2 digits, at most 8, the first cut digit deciding; kNoHundredths beyond the fast
// range.
// Selections rather than branches where the data decide, since amounts come in any order.
uint64_t HundredthsByTheDigits(Binary euro) {
    int exponent = EstimateDecimalExponent(euro.exponent + 52);
    if (exponent < kMinDecimalExponent || exponent > kMaxDecimalExponent) return kNoHundredths;
    const Binary scaled = Multiply(euro, PowerOfTenBinary(18 - exponent));
    if (scaled.exponent >= 0 || scaled.exponent < -63) return kNoHundredths;  // s is near 10^18: never
    const uint64_t rounded = RoundShiftRight(scaled.significand, -scaled.exponent);
    const bool one_too_small = rounded >= kTenToThe18;
    const uint64_t s = one_too_small ? DivideByTenRounded(rounded) : rounded;
    exponent += one_too_small ? 1 : 0;
    if (exponent + 2 < 0) return 0;
    const int kept = exponent + 2 > 8 ? 8 : exponent + 2;
    const uint64_t with_cut_digit = DivideByPowerOfTen(s, size_t(17 - kept));
    const uint64_t digits = with_cut_digit / 10 + (with_cut_digit % 10 >= 5 ? 1 : 0);
    // The kept digits stand for digits * 10^(exponent - kept); a carry through all of them
    // gives 10^kept, which is the same 10^exponent as the single digit 1 with E + 1.
    const uint64_t hundredths = digits * kPowersOfTen[exponent + 2 - kept];
    return hundredths >= kFixedLimit ? kNoHundredths : hundredths;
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

uint64_t Hundredths(Binary euro) {
    if (euro.exponent + 52 < -10) return 0;
    const bool below_a_million = euro.exponent < kMillionExponent ||
                                 (euro.exponent == kMillionExponent && euro.significand < kMillionSignificand);
    if (!below_a_million) return HundredthsByTheDigits(euro);
    const int shift = -euro.exponent;  // 33 .. 62
    const uint64_t t = euro.significand * 100;
    const uint64_t fraction = t & ((uint64_t{1} << shift) - 1);
    const uint64_t half = uint64_t{1} << (shift - 1);
    const uint64_t distance = fraction > half ? fraction - half : half - fraction;
    if (distance <= uint64_t{1} << (shift - kTieMarginBits)) return HundredthsByTheDigits(euro);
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
        // The builtin, not std::memcpy: mingw-w64's fortified memcpy wrapper keeps these two
        // stores from being folded into WriteFixed's callers (13 ns a line under Wine).
        __builtin_memcpy(out, &low, 8);
        __builtin_memcpy(out + 8, &high, 8);
    } else {
        for (size_t i = 0; i < length; ++i) out[i] = char(i < 8 ? low >> (8 * i) : high >> (8 * (i - 8)));
    }
    return length;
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

// Results of the multiplication whose double is normal with room to spare.
constexpr int kMinProductExponent = -1000;
constexpr int kMaxProductExponent = 1000;

bool ReadAmount(std::string_view text, char separator, DoubleValue& value) {
    CommonAmount amount;
    if (!ScanCommonAmount(text, separator, amount)) return false;
    value.negative = amount.negative;
    value.zero = amount.digits == 0;
    if (!value.zero) value.magnitude = AmountValue(amount);
    return true;
}

// The rate must not be zero; false when the product leaves the fast range.
bool MultiplyByRate(const DoubleValue& amount, const DoubleValue& rate, DoubleValue& euro) {
    euro.negative = amount.negative != rate.negative;
    euro.zero = amount.zero;
    if (euro.zero) return true;
    const int exponent = amount.magnitude.exponent + rate.magnitude.exponent + 104;
    if (exponent < kMinProductExponent || exponent > kMaxProductExponent) return false;
    euro.magnitude = RoundTo53(Multiply(amount.magnitude, rate.magnitude));
    return true;
}

// The length of the text written, 0 for none (a result text is never empty).
size_t WriteEuro(const DoubleValue& euro, char separator, char* out) {
    if (euro.zero) return WriteFixed(false, 0, separator, out);
    const uint64_t hundredths = Hundredths(euro.magnitude);
    if (hundredths == kNoHundredths) return 0;
    return WriteFixed(euro.negative, hundredths, separator, out);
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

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
// reading takes it. Nothing for an invalid text and for any text outside the common kind.
std::optional<CommonAmount> ScanCommonAmount(std::string_view text, char separator) {
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end && *p == ' ') ++p;
    CommonAmount amount;
    if (p != end && (*p == '-' || *p == '+')) amount.negative = *p++ == '-';
    bool present = false;
    int significant = 0;
    int fraction_digits = 0;
    auto take_digits = [&](bool fraction) {
        for (; p != end && IsDigit(*p); ++p) {
            present = true;
            const unsigned digit = unsigned(*p - '0');
            if (amount.digits != 0 || digit != 0) ++significant;
            amount.digits = amount.digits * 10 + digit;
            if (fraction) ++fraction_digits;
            if (significant > kMaxSignificantDigits || fraction_digits > kMaxScale) return false;
        }
        return true;
    };
    if (!take_digits(false)) return std::nullopt;
    if (p != end && *p == separator) {
        ++p;
        present = true;
        if (!take_digits(true)) return std::nullopt;
    }
    if (!present) return std::nullopt;
    int exponent = 0;
    if (p != end && (*p == 'E' || *p == 'e')) {
        ++p;
        bool negative_exponent = false;
        if (p != end && (*p == '-' || *p == '+')) negative_exponent = *p++ == '-';
        for (; p != end && IsDigit(*p) && exponent < kExponentDigitStop; ++p) exponent = exponent * 10 + (*p - '0');
        if (negative_exponent) exponent = -exponent;
    }
    while (p != end && *p == ' ') ++p;
    if (p != end) return std::nullopt;
    amount.scale = exponent - fraction_digits;
    if (amount.scale < -kMaxScale || amount.scale > kMaxScale) return std::nullopt;
    return amount;
}

// 10^0 .. 10^31 as the reading and writing scale by them, taken once from their table.
Binary PowerOfTenBinary(int n) {
    static const std::array<Binary, 32> kPowers = [] {
        std::array<Binary, 32> powers{};
        for (int i = 0; i < 32; ++i) {
            const Extended power = PowerOfTen(i);
            powers[size_t(i)] = {power.significand, power.BiasedExponent() - Extended::kExponentBias - 63};
        }
        return powers;
    }();
    return kPowers[size_t(n)];
}

// (n + sticky part) * 2^exponent rounded to a 64-bit significand, ties to even. Every
// product and quotient here has 65 to 128 bits, so n.high != 0 and one or two words move.
Binary RoundTo64(UInt128 n, int exponent, bool sticky) {
    const int shift = 64 - std::countl_zero(n.high);  // 1 .. 64
    const uint64_t kept = shift == 64 ? n.high : (n.high << (64 - shift)) | (n.low >> shift);
    const uint64_t guard = uint64_t{1} << (shift - 1);
    const bool rest = sticky || (n.low & (guard - 1)) != 0;
    const bool round_up = (n.low & guard) != 0 && (rest || (kept & 1) != 0);
    if (!round_up) return {kept, exponent + shift};
    if (kept == ~uint64_t{0}) return {uint64_t{1} << 63, exponent + shift + 1};  // a 65th bit
    return {kept + 1, exponent + shift};
}

// A 64-bit significand (bit 63 set) rounded to double's 53 bits, ties to even; a normal double.
Binary RoundTo53(Binary x) {
    constexpr uint64_t kGuard = uint64_t{1} << 10;
    const uint64_t kept = x.significand >> 11;
    const bool round_up = (x.significand & kGuard) != 0 && ((x.significand & (kGuard - 1)) != 0 || (kept & 1) != 0);
    if (!round_up) return {kept, x.exponent + 11};
    if (kept + 1 == uint64_t{1} << 53) return {uint64_t{1} << 52, x.exponent + 12};
    return {kept + 1, x.exponent + 11};
}

Binary Multiply(Binary a, Binary b) {
    return RoundTo64(MultiplyWide(a.significand, b.significand), a.exponent + b.exponent, false);
}

// a / b for normalised 64-bit significands (bit 63 set), as the extended division does it:
// 65 or 66 quotient bits and whether anything is left.
Binary Divide(Binary a, Binary b) {
    const bool top_bit = a.significand >= b.significand;
    const uint64_t high = top_bit ? a.significand - b.significand : a.significand;
    uint64_t remainder = 0;
    const uint64_t quotient = DivideWide(high, 0, b.significand, &remainder);
    const bool next_bit = remainder >= b.significand - remainder;
    const bool sticky = next_bit ? remainder != b.significand - remainder : remainder != 0;
    const UInt128 n = Add(ShiftLeft(UInt128{top_bit ? 1u : 0u, quotient}, 1), next_bit ? 1 : 0);
    return RoundTo64(n, a.exponent - b.exponent - 65, sticky);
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
    const bool round_up = remainder > 5 || (remainder == 5 && (quotient & 1) != 0);
    return quotient + (round_up ? 1 : 0);
}

// s / 10^(17 - kept) for kept = 0 .. 8, by constant divisors.
uint64_t DropDigits(uint64_t s, int kept) {
    switch (kept) {
    case 0: return s / 100'000'000'000'000'000ULL;
    case 1: return s / 10'000'000'000'000'000ULL;
    case 2: return s / 1'000'000'000'000'000ULL;
    case 3: return s / 100'000'000'000'000ULL;
    case 4: return s / 10'000'000'000'000ULL;
    case 5: return s / 1'000'000'000'000ULL;
    case 6: return s / 100'000'000'000ULL;
    case 7: return s / 10'000'000'000ULL;
    default: return s / 1'000'000'000ULL;
    }
}

constexpr uint64_t kPowersOfTen[] = {1, 10, 100, 1'000, 10'000, 100'000, 1'000'000, 10'000'000, 100'000'000};

// The euro value in hundredths as the writing rounds it: the 18-digit form s * 10^(E - 18),
// cut to E + 2 digits, at most 8, the first cut digit deciding. Nothing beyond the fast range.
std::optional<uint64_t> Hundredths(Binary euro) {
    int exponent = EstimateDecimalExponent(euro.exponent + 52);
    if (exponent < kMinDecimalExponent || exponent > kMaxDecimalExponent) return std::nullopt;
    const Binary scaled = Multiply(euro, PowerOfTenBinary(18 - exponent));
    if (scaled.exponent >= 0) return std::nullopt;
    uint64_t s = ShiftRightRounded(scaled.significand, -scaled.exponent, false).low;
    if (s >= kTenToThe18) {
        s = DivideByTenRounded(s);
        ++exponent;
    }
    int kept = exponent + 2;
    if (kept < 0) return 0;
    if (kept > 8) kept = 8;
    const uint64_t with_cut_digit = DropDigits(s, kept);
    const uint64_t digits = with_cut_digit / 10 + (with_cut_digit % 10 >= 5 ? 1 : 0);
    // The kept digits stand for digits * 10^(exponent - kept); a carry through all of them
    // gives 10^kept, which is the same 10^exponent as the single digit 1 with E + 1.
    const uint64_t hundredths = digits * kPowersOfTen[exponent + 2 - kept];
    if (hundredths >= kFixedLimit) return std::nullopt;
    return hundredths;
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The fixed layout of a value given in hundredths: "-"?, the integer part, the separator and
// two decimals. A value of zero has no sign.
size_t WriteFixed(bool negative, uint64_t hundredths, char separator, char* out) {
    char text[kResultCapacity];
    char* p = text + sizeof text;
    const unsigned decimals = unsigned(hundredths % 100);
    uint64_t integer = hundredths / 100;
    p -= 2;
    std::memcpy(p, kDigitPairs + 2 * decimals, 2);
    *--p = separator;
    while (integer >= 100) {
        p -= 2;
        std::memcpy(p, kDigitPairs + 2 * (integer % 100), 2);
        integer /= 100;
    }
    if (integer >= 10) {
        p -= 2;
        std::memcpy(p, kDigitPairs + 2 * integer, 2);
    } else {
        *--p = char('0' + integer);
    }
    if (negative && hundredths != 0) *--p = '-';
    const size_t length = size_t(text + sizeof text - p);
    std::memcpy(out, p, length);
    return length;
}

constexpr uint64_t kSignBit = uint64_t{1} << 63;
constexpr uint64_t kFractionMask = (uint64_t{1} << 52) - 1;

// A normal double's magnitude as significand and exponent; nothing for zero, subnormals, infinity.
std::optional<Binary> NormalMagnitude(uint64_t bits) {
    const int biased = int((bits >> 52) & 0x7FF);
    if (biased == 0 || biased == 0x7FF) return std::nullopt;
    return Binary{(bits & kFractionMask) | (uint64_t{1} << 52), biased - 1075};
}

bool IsZero(uint64_t bits) { return (bits & ~kSignBit) == 0; }

// The bits of a normal double's magnitude (a 53-bit significand, exponent in range).
uint64_t DoubleBits(bool negative, Binary magnitude) {
    return (negative ? kSignBit : 0) | (uint64_t(magnitude.exponent + 1075) << 52) | (magnitude.significand & kFractionMask);
}

// Results of the multiplication whose double is normal with room to spare.
constexpr int kMinProductExponent = -1000;
constexpr int kMaxProductExponent = 1000;

}  // namespace

std::optional<uint64_t> FastAmountBits(std::string_view amount, char separator) {
    const std::optional<CommonAmount> common = ScanCommonAmount(amount, separator);
    if (!common) return std::nullopt;
    if (common->digits == 0) return common->negative ? kSignBit : 0;
    return DoubleBits(common->negative, AmountValue(*common));
}

std::optional<uint64_t> FastEuroBits(uint64_t amount_bits, uint64_t rate_bits) {
    const uint64_t sign = (amount_bits ^ rate_bits) & kSignBit;
    const std::optional<Binary> rate = NormalMagnitude(rate_bits);
    if (!rate) return std::nullopt;
    if (IsZero(amount_bits)) return sign;
    const std::optional<Binary> amount = NormalMagnitude(amount_bits);
    if (!amount) return std::nullopt;
    const int exponent = amount->exponent + rate->exponent + 104;
    if (exponent < kMinProductExponent || exponent > kMaxProductExponent) return std::nullopt;
    return DoubleBits(sign != 0, RoundTo53(Multiply(*amount, *rate)));
}

std::optional<size_t> FastEuroText(uint64_t euro_bits, char separator, char* out) {
    if (IsZero(euro_bits)) return WriteFixed(false, 0, separator, out);
    const std::optional<Binary> euro = NormalMagnitude(euro_bits);
    if (!euro) return std::nullopt;
    const std::optional<uint64_t> hundredths = Hundredths(*euro);
    if (!hundredths) return std::nullopt;
    return WriteFixed((euro_bits & kSignBit) != 0, *hundredths, separator, out);
}

std::optional<size_t> FastDollarInEuro(std::string_view amount, uint64_t rate_bits, char separator, char* out) {
    const std::optional<uint64_t> amount_bits = FastAmountBits(amount, separator);
    if (!amount_bits) return std::nullopt;
    const std::optional<uint64_t> euro_bits = FastEuroBits(*amount_bits, rate_bits);
    if (!euro_bits) return std::nullopt;
    return FastEuroText(*euro_bits, separator, out);
}

}  // namespace conversion

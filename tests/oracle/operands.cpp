/*
 * Draws extended and double test operands from the one random engine in Operands. An extended
 * value takes its exponent from the chosen range and its bits from Significand, is packed by Make,
 * and gets its random sign last. All draws share the engine, so adding or removing one changes the
 * later operands of the same seed.
 */
#include "tests/oracle/operands.h"

#include <bit>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace oracle {
namespace {

constexpr uint64_t kIntegerBit = uint64_t{1} << 63;
constexpr int kBias = Extended::kExponentBias;
constexpr uint64_t kDefaultSeed = 0x4B57'2026'0000'0078;

// The sign goes into bit 15, above the 15-bit exponent. The significand is stored as given, so the
// caller must supply the integer bit that the exponent calls for.
Extended Make(bool negative, int biased_exponent, uint64_t significand) {
    Extended x;
    x.sign_exponent = static_cast<uint16_t>(biased_exponent | (negative ? 0x8000 : 0));
    x.significand = significand;
    return x;
}

}  // namespace

uint64_t Operands::Significand() {
    const uint64_t bits = Bits();
    switch (Below(6)) {
        case 0:  // a few leading bits, then zeros: products and sums are often exact or ties
            // Below(64) = n keeps the top n bits: 3 gives the mask 0xE000000000000000, while 0 and
            // 1 both leave a bare power of two.
            return kIntegerBit | (bits & ~(~uint64_t{0} >> Below(64)));
        case 1:  // ones all the way down, minus a little: carries through the whole significand
            return ~uint64_t{0} - Below(4);
        case 2:  // just above a power of two
            return kIntegerBit | Below(4);
        case 3:  // random top, a cut-off tail of zeros at a random place
            return kIntegerBit | ((bits >> Below(64)) << Below(8));
        default:
            return kIntegerBit | bits;
    }
}

Range Operands::AnyRange() {
    static constexpr Range kRanges[] = {Range::kAnywhere, Range::kModerate, Range::kModerate,
                                        Range::kSubnormal, Range::kNearUnderflow, Range::kNearOverflow,
                                        Range::kDoubleEdges, Range::kIntegerEdges};
    return kRanges[Below(std::size(kRanges))];
}

Extended Operands::PositiveValue(Range range) {
    switch (range) {
        case Range::kAnywhere:
            return Make(false, static_cast<int>(Between(0, 0x7FFE)), Significand());
        case Range::kModerate:
            return Make(false, static_cast<int>(Between(kBias - 80, kBias + 80)), Significand());
        case Range::kSubnormal:
            // A shift of at least 1 clears bit 63, as exponent 0 demands; one of at most 63 still
            // leaves a bit set, so the value is never zero.
            return Make(false, 0, Significand() >> Between(1, 63));
        case Range::kNearUnderflow:
            return Make(false, static_cast<int>(Between(1, 70)), Significand());
        case Range::kNearOverflow:
            return Make(false, static_cast<int>(Between(0x7FFE - 70, 0x7FFE)), Significand());
        case Range::kDoubleEdges: {
            // Unbiased exponents: 1024 is one past the largest double's, and the low side spans
            // both the smallest subnormal, 2^-1074, and the smallest normal, 2^-1022.
            const int exponent = Below(2) ? static_cast<int>(Between(1018, 1024)) : static_cast<int>(Between(-1080, -1018));
            return Make(false, exponent + kBias, Significand());
        }
        case Range::kIntegerEdges:
            return Make(false, static_cast<int>(Between(kBias - 2, kBias + 64)), Significand());
    }
    return Extended{};
}

Extended Operands::Value(Range range) {
    Extended x = PositiveValue(range);
    if (Below(2)) x.sign_exponent |= 0x8000;
    return x;
}

double Operands::Double() {
    uint64_t bits = Bits();
    switch (Below(4)) {
        case 0:  // subnormal
            bits &= 0x800F'FFFF'FFFF'FFFF;
            break;
        case 1:  // near the top of the range
            bits = (bits & 0x800F'FFFF'FFFF'FFFF) | (uint64_t(0x7F0 + Below(15)) << 52);
            break;
        default:
            // Clearing the top exponent bit turns 0x7FF into 0x3FF, which leaves a magnitude from
            // 1 up to 2.
            if (((bits >> 52) & 0x7FF) == 0x7FF) bits &= ~(uint64_t{1} << 62);  // no infinity, no NaN
            break;
    }
    return std::bit_cast<double>(bits);
}

double Operands::AmountLike() {
    // Drawing the bit length first makes short numbers as likely as long ones, and up to 53 bits
    // convert exactly. 1234 over 100 gives 12.34.
    const double digits = static_cast<double>(Below(uint64_t{1} << Between(1, 53)));
    static constexpr double kScales[] = {1, 10, 100, 1000, 1e-2, 1e-4, 1e6, 1e20, 1e300};
    const double amount = digits / kScales[Below(std::size(kScales))];
    return Below(4) == 0 ? -amount : amount;
}

std::string Hex(Extended value) {
    char text[32];
    std::snprintf(text, sizeof text, "%04X:%016" PRIX64, static_cast<unsigned>(value.sign_exponent), value.significand);
    return text;
}

std::string Hex(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "0x%016" PRIX64 " (%a)", std::bit_cast<uint64_t>(value), value);
    return text;
}

uint64_t OracleSeed() {
    const char* text = std::getenv("KW_ORACLE_SEED");
    // Base 0 accepts decimal, octal and 0x-prefixed text; text without a number gives seed 0, not
    // the default.
    return text != nullptr ? std::strtoull(text, nullptr, 0) : kDefaultSeed;
}

}  // namespace oracle

/*
 * Does 80-bit floating-point arithmetic on plain integers. Unpack turns an operand into sign,
 * exponent and normalised significand; the arithmetic forms a 128-bit integer times a power of
 * two, with a sticky flag for a nonzero rest below it, and RoundToExtended rounds that once and
 * packs it. Infinities are settled from the operands themselves, because Unpack gives them an
 * ordinary-looking exponent and significand. RoundToDoubleBits follows the same rounding scheme
 * for the 53 bits of a double. The functions share no state.
 */
#include "conversion/extended.h"

#include <bit>
#include <utility>

#include "conversion/wide_integer.h"

namespace conversion {
namespace {

constexpr int kMinNormalExponent = 1 - Extended::kExponentBias;  // -16382
constexpr int kQuantumFloor = kMinNormalExponent - 63;           // 2^-16445, the subnormal step

// A finite value as sign, exponent of the leading bit and normalised significand
// (bit 63 set): |value| = significand * 2^(exponent - 63). Zero has significand 0.
struct Unpacked {
    bool negative = false;
    int exponent = 0;
    uint64_t significand = 0;
};

// A subnormal is shifted up until bit 63 is set and its exponent lowered to match: significand 1
// moves by 63 and gets exponent -16382 - 63 = -16445. Zero keeps exponent 0, which says nothing
// about its size, so callers test the significand first.
Unpacked Unpack(Extended value) {
    Unpacked u{value.Negative(), 0, value.significand};
    if (u.significand == 0) return u;
    const int biased = value.BiasedExponent();
    if (biased == 0) {
        const int shift = std::countl_zero(u.significand);
        u.significand <<= shift;
        u.exponent = kMinNormalExponent - shift;
    } else {
        u.exponent = biased - Extended::kExponentBias;
    }
    return u;
}

Extended Pack(bool negative, int biased_exponent, uint64_t significand) {
    return Extended{static_cast<uint16_t>((negative ? 0x8000 : 0) | biased_exponent), significand};
}

Extended SignedZero(bool negative) { return Pack(negative, 0, 0); }

// Rounds |value| = (n + sticky part) * 2^exponent to the extended format.
Extended RoundToExtended(bool negative, UInt128 n, int exponent, bool sticky) {
    if (n.IsZero()) return SignedZero(negative);
    const int leading = exponent + n.BitLength() - 1;
    // The weight of the result's last bit, held at the subnormal step for tiny values. A short n
    // gives a negative shift, which moves it left: n = 3 with exponent 0 has leading 1 and quantum
    // -62, and becomes 3 * 2^62.
    int quantum = leading - 63 > kQuantumFloor ? leading - 63 : kQuantumFloor;
    UInt128 m = ShiftRightRounded(n, quantum - exponent, sticky);
    if (m.high != 0) {  // the carry made a 65th bit
        // m is exactly 2^64 here, so halving it loses no set bit.
        m = ShiftRight(m, 1);
        ++quantum;
    }
    const uint64_t significand = m.low;
    if (significand == 0) return SignedZero(negative);
    // A subnormal rounded up to 2^63 has bit 63 set and passes on to the normal case, where -16445
    // + 63 + 16383 gives biased exponent 1, the smallest normal one.
    if ((significand >> 63) == 0) return Pack(negative, 0, significand);  // subnormal
    const int biased = quantum + 63 + Extended::kExponentBias;
    if (biased >= Extended::kInfinityExponent) return Infinity(negative);
    return Pack(negative, biased, significand);
}

Extended FromUnpacked(const Unpacked& u) {
    return RoundToExtended(u.negative, u.significand, u.exponent - 63, false);
}

}  // namespace

Extended FromUint64(uint64_t value) { return RoundToExtended(false, value, 0, false); }

Extended FromDouble(double value) { return FromDoubleBits(std::bit_cast<uint64_t>(value)); }

// The fraction counts as an integer, hence 1075 = 1023 + 52: for 1.0 this is 2^52 * 2^(1023 -
// 1075). Subnormals lack the hidden bit and use the exponent of biased 1, which is -1074.
Extended FromDoubleBits(uint64_t bits) {
    const bool negative = (bits >> 63) != 0;
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
    if (biased == 0x7FF) return Infinity(negative);
    if (biased == 0) return RoundToExtended(negative, fraction, -1074, false);
    return RoundToExtended(negative, fraction | (uint64_t{1} << 52), biased - 1075, false);
}

Extended Negate(Extended value) {
    value.sign_exponent ^= 0x8000;
    return value;
}

Extended Infinity(bool negative) {
    return Pack(negative, Extended::kInfinityExponent, uint64_t{1} << 63);
}

Extended LargestFinite() { return Pack(false, Extended::kInfinityExponent - 1, ~uint64_t{0}); }

Extended Add(Extended a, Extended b) {
    if (a.IsInfinite() || b.IsInfinite()) return Infinity(a.Negative());
    // With the larger operand in a, distance is not negative, as the shifts below require.
    if (CompareMagnitudes(a, b) < 0) std::swap(a, b);
    const Unpacked ua = Unpack(a);
    const Unpacked ub = Unpack(b);
    if (ub.significand == 0) return FromUnpacked(ua);
    // Align b to a at 63 bits below a's last bit; what falls off b is kept as sticky.
    const int distance = ua.exponent - ub.exponent;
    // a fills 127 bits and the aligned b no more, so the sum fits 128.
    UInt128 sum = ShiftLeft(ua.significand, 63);
    bool sticky = false;
    if (distance <= 63) {
        sum = Add(sum, ShiftLeft(ub.significand, 63 - distance));
    } else if (distance < 127) {
        const int drop = distance - 63;
        sum = Add(sum, drop >= 64 ? 0 : ub.significand >> drop);
        sticky = AnyBitBelow(ub.significand, drop);
    } else {
        // b lies wholly below the sum's last bit, but it is not zero and can still break a tie.
        sticky = true;
    }
    return RoundToExtended(ua.negative, sum, ua.exponent - 126, sticky);
}

Extended Multiply(Extended a, Extended b) {
    const bool negative = a.Negative() != b.Negative();
    if (a.IsInfinite() || b.IsInfinite()) return Infinity(negative);
    const Unpacked ua = Unpack(a);
    const Unpacked ub = Unpack(b);
    if (ua.significand == 0 || ub.significand == 0) return SignedZero(negative);
    // The product has 127 or 128 bits and is exact, so there is no sticky part. Each factor
    // contributes -63 to the exponent: 1 * 1 is 2^126 * 2^-126.
    const UInt128 product = MultiplyWide(ua.significand, ub.significand);
    return RoundToExtended(negative, product, ua.exponent + ub.exponent - 126, false);
}

Extended Divide(Extended a, Extended b) {
    const bool negative = a.Negative() != b.Negative();
    const Unpacked ua = Unpack(a);
    const Unpacked ub = Unpack(b);
    if (a.IsInfinite() || ub.significand == 0) return Infinity(negative);
    if (ua.significand == 0 || b.IsInfinite()) return SignedZero(negative);
    const WideQuotient quotient = DivideSignificands(ua.significand, ub.significand);
    // The quotient is scaled by 2^65. Normalised significands have a ratio above 1/2, so it has at
    // least 65 bits, enough for a guard bit below the 64 kept.
    return RoundToExtended(negative, quotient.bits, ua.exponent - ub.exponent - 65, quotient.sticky);
}

// Unpack leaves a normal b's significand unchanged, so the reciprocal still belongs to it; a
// subnormal b would be shifted and no longer match. Neither a zero nor an infinite b is tested for
// here.
Extended Divide(Extended a, Extended b, uint64_t reciprocal) {
    const bool negative = a.Negative() != b.Negative();
    const Unpacked ua = Unpack(a);
    const Unpacked ub = Unpack(b);
    if (a.IsInfinite()) return Infinity(negative);
    if (ua.significand == 0) return SignedZero(negative);
    const WideQuotient quotient = DivideSignificands(ua.significand, ub.significand, reciprocal);
    return RoundToExtended(negative, quotient.bits, ua.exponent - ub.exponent - 65, quotient.sticky);
}

Extended RoundToInteger(Extended value) {
    if (value.IsInfinite()) return value;
    const Unpacked u = Unpack(value);
    // From 2^63 on, the last significand bit weighs at least 1, so the value is already integral.
    if (u.significand == 0 || u.exponent >= 63) return value;
    const UInt128 integer = ShiftRightRounded(u.significand, 63 - u.exponent, false);
    return RoundToExtended(u.negative, integer, 0, false);
}

// Drops the sign and cuts off a fraction. An exponent above 63 would make the shift count
// negative, hence the limit of 2^64.
uint64_t ToUint64(Extended value) {
    const Unpacked u = Unpack(value);
    if (u.significand == 0 || u.exponent < 0) return 0;
    return u.significand >> (63 - u.exponent);
}

std::optional<double> RoundToDouble(Extended value) {
    const std::optional<uint64_t> bits = RoundToDoubleBits(value);
    if (!bits) return std::nullopt;
    return std::bit_cast<double>(*bits);
}

std::optional<uint64_t> RoundToDoubleBits(Extended value) {
    const Unpacked u = Unpack(value);
    const uint64_t sign = u.negative ? uint64_t{1} << 63 : 0;
    if (value.IsInfinite()) return std::nullopt;
    if (u.significand == 0) return sign;
    int quantum = u.exponent - 52 > -1074 ? u.exponent - 52 : -1074;
    // The shift is 11 for normal results and grows for smaller ones, as the quantum stops at
    // -1074.
    uint64_t m = ShiftRightRounded(u.significand, quantum - (u.exponent - 63), false).low;
    if (m >> 53 != 0) {
        m >>= 1;
        ++quantum;
    }
    if ((m >> 52) == 0) return sign | m;  // subnormal or zero
    const int biased = quantum + 52 + 1023;
    // Tested after rounding, since a carry can lift a value just below 2^1024 up to it.
    if (biased >= 0x7FF) return std::nullopt;
    const uint64_t fraction = m & ((uint64_t{1} << 52) - 1);
    return sign | (uint64_t(biased) << 52) | fraction;
}

int BinaryExponent(Extended value) { return Unpack(value).exponent; }

int CompareMagnitudes(Extended a, Extended b) {
    if (a.IsInfinite() || b.IsInfinite()) return int(a.IsInfinite()) - int(b.IsInfinite());
    const Unpacked ua = Unpack(a);
    const Unpacked ub = Unpack(b);
    // Zero must be settled before the exponents are compared: its exponent 0 would rank it above
    // 0.5, which has -1.
    if (ua.significand == 0 || ub.significand == 0) {
        return int(ua.significand != 0) - int(ub.significand != 0);
    }
    if (ua.exponent != ub.exponent) return ua.exponent < ub.exponent ? -1 : 1;
    if (ua.significand != ub.significand) return ua.significand < ub.significand ? -1 : 1;
    return 0;
}

}  // namespace conversion

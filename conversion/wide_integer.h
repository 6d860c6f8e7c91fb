// A 128-bit unsigned integer with just the operations the extended arithmetic needs.
// Plain 64-bit words, so it builds the same on 32-bit targets, which have no __int128.
#pragma once

#include <bit>
#include <cstdint>

namespace conversion {

struct UInt128 {
    uint64_t high = 0;
    uint64_t low = 0;

    constexpr UInt128() = default;
    constexpr UInt128(uint64_t value) : low(value) {}  // NOLINT: widening is the point
    constexpr UInt128(uint64_t high_word, uint64_t low_word) : high(high_word), low(low_word) {}

    constexpr bool IsZero() const { return high == 0 && low == 0; }
    constexpr bool Bit(int i) const { return ((i < 64 ? low >> i : high >> (i - 64)) & 1) != 0; }
    constexpr int BitLength() const {
        return high != 0 ? 128 - std::countl_zero(high) : 64 - std::countl_zero(low);
    }
    friend constexpr bool operator==(const UInt128&, const UInt128&) = default;
};

// a << shift and a >> shift for 0 <= shift < 128.
constexpr UInt128 ShiftLeft(UInt128 a, int shift) {
    if (shift == 0) return a;
    if (shift >= 64) return {a.low << (shift - 64), 0};
    return {(a.high << shift) | (a.low >> (64 - shift)), a.low << shift};
}

constexpr UInt128 ShiftRight(UInt128 a, int shift) {
    if (shift == 0) return a;
    if (shift >= 64) return {0, a.high >> (shift - 64)};
    return {a.high >> shift, (a.low >> shift) | (a.high << (64 - shift))};
}

constexpr UInt128 Add(UInt128 a, UInt128 b) {
    const uint64_t low = a.low + b.low;
    return {a.high + b.high + (low < a.low ? 1 : 0), low};
}

// Whether any of the bits 0 .. count-1 is set (0 <= count <= 128).
constexpr bool AnyBitBelow(UInt128 a, int count) {
    if (count <= 0) return false;
    if (count >= 128) return !a.IsZero();
    if (count >= 64) return a.low != 0 || (a.high & ((uint64_t{1} << (count - 64)) - 1)) != 0;
    return (a.low & ((uint64_t{1} << count) - 1)) != 0;
}

// The exact product of two 64-bit numbers: the compiler's 128-bit type where there is one,
// 32-bit halves elsewhere. Both give the same bits.
#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 NativeUInt128;
#endif
constexpr UInt128 MultiplyWide(uint64_t a, uint64_t b) {
#if defined(__SIZEOF_INT128__)
    const NativeUInt128 product = static_cast<NativeUInt128>(a) * b;
    return {static_cast<uint64_t>(product >> 64), static_cast<uint64_t>(product)};
#else
    const uint64_t a_lo = a & 0xFFFFFFFF, a_hi = a >> 32;
    const uint64_t b_lo = b & 0xFFFFFFFF, b_hi = b >> 32;
    const uint64_t lo_lo = a_lo * b_lo;
    const uint64_t hi_lo = a_hi * b_lo;
    const uint64_t lo_hi = a_lo * b_hi;
    const uint64_t hi_hi = a_hi * b_hi;
    const uint64_t middle = (lo_lo >> 32) + (hi_lo & 0xFFFFFFFF) + lo_hi;
    return {hi_hi + (hi_lo >> 32) + (middle >> 32), (middle << 32) | (lo_lo & 0xFFFFFFFF)};
#endif
}

// (high * 2^64 + low) / divisor for high < divisor, so that the quotient fits in 64 bits;
// the remainder goes to *remainder. Long division in 32-bit digits (divisor normalised), or
// the processor's own 128-by-64 division on x86-64; both give the same bits.
inline uint64_t DivideWide(uint64_t high, uint64_t low, uint64_t divisor, uint64_t* remainder) {
#if defined(__x86_64__) && defined(__GNUC__)
    uint64_t quotient = 0;
    uint64_t rest = 0;
    __asm__("divq %4" : "=a"(quotient), "=d"(rest) : "a"(low), "d"(high), "rm"(divisor) : "cc");
    if (remainder != nullptr) *remainder = rest;
    return quotient;
#else
    const int shift = std::countl_zero(divisor);
    divisor <<= shift;
    if (shift != 0) {
        high = (high << shift) | (low >> (64 - shift));
        low <<= shift;
    }
    const uint64_t d_hi = divisor >> 32, d_lo = divisor & 0xFFFFFFFF;
    // One 32-bit quotient digit of (top * 2^32 + next) / divisor, top < divisor.
    auto digit = [&](uint64_t top, uint64_t next, uint64_t& rest) {
        uint64_t q = top / d_hi;
        uint64_t r = top - q * d_hi;
        while (q >> 32 != 0 || q * d_lo > ((r << 32) | next)) {
            --q;
            r += d_hi;
            if (r >> 32 != 0) break;
        }
        rest = ((top << 32) | next) - q * divisor;
        return q;
    };
    uint64_t rest = 0;
    const uint64_t q1 = digit(high, low >> 32, rest);
    const uint64_t q0 = digit(rest, low & 0xFFFFFFFF, rest);
    if (remainder != nullptr) *remainder = rest >> shift;
    return (q1 << 32) | q0;
#endif
}

// The reciprocal of a normalised divisor d (bit 63 set): floor((2^128 - 1) / d) - 2^64, which
// fits in 64 bits. With it, DivideByReciprocal divides by d with two multiplications instead
// of a 128-by-64-bit division (Moeller and Granlund, "Improved division by invariant integers",
// 2011, algorithm 4). Long division bit by bit, so that tables of reciprocals are made when
// the program is compiled: the numerator is (2^64 - 1 - d) * 2^64 + 2^64 - 1.
constexpr uint64_t ReciprocalOf(uint64_t d) {
    uint64_t remainder = 0;
    uint64_t quotient = 0;
    const uint64_t words[2] = {~d, ~uint64_t{0}};
    for (const uint64_t word : words) {
        for (int bit = 63; bit >= 0; --bit) {
            const bool carry = (remainder >> 63) != 0;
            remainder = (remainder << 1) | ((word >> bit) & 1);
            quotient <<= 1;
            if (carry || remainder >= d) {
                remainder -= d;
                quotient |= 1;
            }
        }
    }
    return quotient;
}

// (high * 2^64 + low) / d for high < d, d normalised and reciprocal = ReciprocalOf(d): the
// quotient, exact, and the remainder in *remainder. The estimate from the reciprocal is at
// most one too large or one too small; the remainder, computed exactly, says which.
constexpr uint64_t DivideByReciprocal(uint64_t high, uint64_t low, uint64_t d, uint64_t reciprocal,
                                      uint64_t* remainder) {
    const UInt128 estimate = Add(MultiplyWide(reciprocal, high), UInt128{high, low});
    uint64_t quotient = estimate.high + 1;
    uint64_t rest = low - quotient * d;
    // One too large about half of the time: corrected by a mask, as a branch would be
    // mispredicted as often. One too small is rare.
    const uint64_t too_large = uint64_t{0} - (rest > estimate.low ? 1 : 0);
    quotient += too_large;
    rest += d & too_large;
    if (rest >= d) {
        ++quotient;
        rest -= d;
    }
    *remainder = rest;
    return quotient;
}

// n * 2^-shift rounded to an integer, to nearest with ties to even. sticky says that the
// exact value lies strictly above n (by less than one unit of n's last bit).
// Callers pass shift <= 0 only when n << -shift still fits.
constexpr UInt128 ShiftRightRounded(UInt128 n, int shift, bool sticky) {
    if (shift <= 0) return ShiftLeft(n, -shift);
    if (shift > 128) return 0;  // below a quarter of the step: rounds down
    const UInt128 kept = shift == 128 ? UInt128{} : ShiftRight(n, shift);
    const bool guard = n.Bit(shift - 1);
    const bool rest = sticky || AnyBitBelow(n, shift - 1);
    const bool round_up = guard && (rest || (kept.low & 1) != 0);
    return round_up ? Add(kept, 1) : kept;
}

// The quotient of two normalised significands (bit 63 set) for a correctly rounded division:
// floor(a * 2^65 / b), which has 65 or 66 bits, and whether anything is left. (a * 2^64) / b
// has 64 or 65 bits: the 65th is 1 when a >= b, and (a - b) * 2^64 / b then gives the rest;
// one more bit comes from twice the remainder.
struct WideQuotient {
    UInt128 bits;
    bool sticky;
};

// The two bits beyond the 64-bit quotient and the sticky flag, from the quotient and remainder
// of (a or a - b) * 2^64 / b.
constexpr WideQuotient QuotientWithRoundingBits(bool top_bit, uint64_t quotient, uint64_t remainder, uint64_t b) {
    const bool next_bit = remainder >= b - remainder;  // 2r >= b
    const bool sticky = next_bit ? remainder != b - remainder : remainder != 0;
    return {Add(ShiftLeft(UInt128{top_bit ? 1u : 0u, quotient}, 1), next_bit ? 1 : 0), sticky};
}

inline WideQuotient DivideSignificands(uint64_t a, uint64_t b) {
    const bool top_bit = a >= b;
    uint64_t remainder = 0;
    const uint64_t quotient = DivideWide(top_bit ? a - b : a, 0, b, &remainder);
    return QuotientWithRoundingBits(top_bit, quotient, remainder, b);
}

// The same quotient by a divisor whose reciprocal (ReciprocalOf(b)) is known.
constexpr WideQuotient DivideSignificands(uint64_t a, uint64_t b, uint64_t reciprocal) {
    const bool top_bit = a >= b;
    uint64_t remainder = 0;
    const uint64_t quotient = DivideByReciprocal(top_bit ? a - b : a, 0, b, reciprocal, &remainder);
    return QuotientWithRoundingBits(top_bit, quotient, remainder, b);
}

}  // namespace conversion

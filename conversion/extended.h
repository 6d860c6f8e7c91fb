// The 80-bit extended format in software: sign, 15-bit biased exponent and a 64-bit
// significand with an explicit integer bit, exactly as the x87 stores it.
//
// Every operation computes the exact result and rounds it once to the 64-bit significand,
// to nearest with ties to even, with subnormal results down to 2^-16445. A result beyond the
// largest finite value (about 1.19e4932) is infinity. Only integer arithmetic is used, so the
// results are the same bits on every machine, whatever the compiler flags or the state of
// the floating-point unit.
//
//   Multiply(FromUint64(3), FromDouble(0.78))   -> 2.34000000000000007993... (64-bit rounded)
//   RoundToDouble(Divide(FromUint64(1), FromUint64(3)))  -> 0.3333333333333333
#pragma once

#include <cstdint>
#include <optional>

namespace conversion {

struct Extended {
    static constexpr uint16_t kExponentBias = 16383;
    static constexpr uint16_t kInfinityExponent = 0x7FFF;

    uint16_t sign_exponent = 0;  // bit 15: sign; bits 0-14: biased exponent (0 for zero and subnormals)
    uint64_t significand = 0;    // bit 63 is the integer bit; clear only for zero and subnormals

    bool Negative() const { return (sign_exponent & 0x8000) != 0; }
    uint16_t BiasedExponent() const { return sign_exponent & 0x7FFF; }
    bool IsZero() const { return BiasedExponent() == 0 && significand == 0; }
    bool IsInfinite() const { return BiasedExponent() == kInfinityExponent; }

    friend bool operator==(const Extended&, const Extended&) = default;
};

Extended FromUint64(uint64_t value);   // exact
Extended FromDouble(double value);     // exact; finite values only
Extended FromDoubleBits(uint64_t ieee_bits);  // the same, from the IEEE 754 bit pattern
Extended Negate(Extended value);
Extended Infinity(bool negative);
Extended LargestFinite();

// The exactly rounded result of each operation. Add takes operands of the same sign.
Extended Add(Extended a, Extended b);
Extended Multiply(Extended a, Extended b);
Extended Divide(Extended a, Extended b);  // b must not be zero
// The same for a normal, finite b whose significand's reciprocal (ReciprocalOf) is known.
Extended Divide(Extended a, Extended b, uint64_t reciprocal);

// Rounds to an integral value, ties to even (the sign stays, also on a zero).
Extended RoundToInteger(Extended value);

// The integer value of an integral |value| below 2^64.
uint64_t ToUint64(Extended value);

// Rounds to double, to nearest with ties to even; nothing when the result overflows the
// double format (magnitude 2^1024 - 2^970 or more).
std::optional<double> RoundToDouble(Extended value);
// The same as an IEEE 754 bit pattern: no double ever passes through the floating-point unit.
std::optional<uint64_t> RoundToDoubleBits(Extended value);

// e with 2^e <= |value| < 2^(e+1); value must be finite and not zero.
int BinaryExponent(Extended value);

// -1, 0 or 1 as |a| is below, equal to or above |b|.
int CompareMagnitudes(Extended a, Extended b);

}  // namespace conversion

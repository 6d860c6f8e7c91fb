// Hand-checked corners of the extended arithmetic; the oracle tests cover it at large.
#include "conversion/extended.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "conversion/powers_of_ten.h"
#include "conversion/wide_integer.h"

namespace conversion {
namespace {

// Builds a value from its raw fields: the top bit of sign_exponent is the sign, the low 15 bits an
// exponent biased by 0x3FFF, and the significand carries its leading 1 explicitly. So 1.0 is
// (0x3FFF, 0x8000000000000000) and 1.5 is (0x3FFF, 0xC000000000000000).
Extended Bits(uint16_t sign_exponent, uint64_t significand) { return Extended{sign_exponent, significand}; }

TEST(Extended, MultiplyRoundsTiesToEven) {
    const Extended odd = Bits(0x3FFF, 0x8000000000000001);  // 1 + 2^-63
    // (1 + 2^-63) * 1.5 = 1.5 + 1.5 * 2^-63: exactly half-way at bit 63 -> the even neighbour.
    EXPECT_EQ(Multiply(odd, FromDouble(1.5)), Bits(0x3FFF, 0xC000000000000002));
    EXPECT_EQ(Multiply(FromUint64(3), FromDouble(0.5)), FromDouble(1.5));
    // The signs combine even when the product is zero, so -2 * +0 has to be the zero with the sign
    // bit set.
    EXPECT_EQ(Multiply(FromDouble(-2.0), FromDouble(0.0)), Bits(0x8000, 0));
}

TEST(Extended, DivideAndAddRound) {
    // The bits of 1/3 repeat as 1010..., so what is cut after 64 bits is more than half a step and
    // the last digit goes up from A to B.
    EXPECT_EQ(Divide(FromUint64(1), FromUint64(3)), Bits(0x3FFD, 0xAAAAAAAAAAAAAAAB));
    EXPECT_EQ(Divide(FromUint64(2), FromUint64(3)), Bits(0x3FFE, 0xAAAAAAAAAAAAAAAB));
    // The hex digits of 0.78 go on with 7AE1... after the 64th bit; that is less than half a step,
    // so the quotient is rounded down.
    EXPECT_EQ(Divide(FromUint64(78), FromUint64(100)), Bits(0x3FFE, 0xC7AE147AE147AE14));
    // 2^64 + 1 does not fit in 64 bits: the tie goes to the even 2^64.
    EXPECT_EQ(Add(Bits(0x403F, 0x8000000000000000), FromUint64(1)), Bits(0x403F, 0x8000000000000000));
    // At 2^64 the step is 2, so 2^64 + 3 lies half-way between significands ending in 1 and 2; the
    // even one is above, giving 2^64 + 4.
    EXPECT_EQ(Add(Bits(0x403F, 0x8000000000000000), FromUint64(3)), Bits(0x403F, 0x8000000000000002));
}

TEST(Extended, OverflowAndSubnormals) {
    EXPECT_TRUE(Multiply(LargestFinite(), FromUint64(2)).IsInfinite());
    EXPECT_FALSE(Multiply(LargestFinite(), FromUint64(1)).IsInfinite());
    const Extended smallest = Bits(0x0000, 1);  // 2^-16445
    EXPECT_EQ(Divide(smallest, FromUint64(2)), Bits(0, 0));           // a tie: to even zero
    EXPECT_EQ(Divide(Bits(0, 3), FromUint64(2)), Bits(0, 2));         // 1.5 steps: to even 2
    // Halving the smallest normal value shifts its significand right by one and drops the exponent
    // field to 0, with no bit lost. The next line goes back: once the leading bit is set again,
    // the field must be 1.
    EXPECT_EQ(Multiply(Bits(0x0001, 0x8000000000000000), FromDouble(0.5)), Bits(0, 0x4000000000000000));
    EXPECT_EQ(Multiply(Bits(0, 0x4000000000000000), FromUint64(2)), Bits(0x0001, 0x8000000000000000));
}

TEST(Extended, RoundToIntegerTiesToEven) {
    EXPECT_EQ(RoundToInteger(FromDouble(2.5)), FromUint64(2));
    EXPECT_EQ(RoundToInteger(FromDouble(3.5)), FromUint64(4));
    EXPECT_EQ(RoundToInteger(FromDouble(0.5)), FromUint64(0));
    EXPECT_EQ(RoundToInteger(FromDouble(0.75)), FromUint64(1));
    EXPECT_EQ(RoundToInteger(FromDouble(-2.5)), FromDouble(-2.0));
    // This integer is above 2^53, so a detour through double would change its last digits; the
    // 64-bit significand holds it whole.
    EXPECT_EQ(ToUint64(FromUint64(123456789012345678)), 123456789012345678u);
}

TEST(Extended, RoundToDouble) {
    const double max = std::numeric_limits<double>::max();
    EXPECT_EQ(RoundToDouble(FromDouble(max)), max);
    // max + half a step (2^1024 - 2^970) ties to the even infinity; just below it stays max.
    const Extended half_step_above = Bits(0x43FE, 0xFFFFFFFFFFFFFC00);
    // A value that rounds beyond the largest double is reported as an empty optional, not as an
    // infinite double.
    EXPECT_FALSE(RoundToDouble(half_step_above).has_value());
    EXPECT_EQ(RoundToDouble(Bits(0x43FE, 0xFFFFFFFFFFFFFBFF)), max);
    // A double keeps 53 of the 64 significand bits, so the low 11 are cut: 0x800 is one step and
    // 0x400 half of one. 0xC00 is then 1.5 steps and goes to 2, while 0x401 is just over half and
    // goes to 1.
    EXPECT_EQ(RoundToDouble(Bits(0x3FFF, 0x8000000000000400)), 1.0);             // tie: even
    EXPECT_EQ(RoundToDouble(Bits(0x3FFF, 0x8000000000000C00)), 1.0 + 0x1p-51);   // tie: even
    EXPECT_EQ(RoundToDouble(Bits(0x3FFF, 0x8000000000000401)), 1.0 + 0x1p-52);
    const double tiny = std::numeric_limits<double>::denorm_min();
    EXPECT_EQ(RoundToDouble(FromDouble(tiny)), tiny);
    EXPECT_EQ(RoundToDouble(Divide(FromDouble(tiny), FromUint64(2))), 0.0);      // tie: even zero
    EXPECT_EQ(RoundToDouble(Multiply(FromDouble(tiny), FromDouble(0.75))), tiny);
    // Compared as bits because 0.0 == -0.0 holds for doubles, and a lost sign would go unnoticed.
    EXPECT_EQ(std::bit_cast<uint64_t>(*RoundToDouble(Bits(0x8000, 0))), uint64_t{1} << 63);
}

TEST(Extended, DoublesConvertExactly) {
    for (const double value : {1.0, -0.78, 0x1p-1074, 0x1p-1022, 1.7976931348623157e308, 12.5}) {
        EXPECT_EQ(RoundToDouble(FromDouble(value)), value);
    }
}

TEST(PowersOfTen, ExactPowersAndTheThreeFactorOrder) {
    EXPECT_EQ(PowerOfTen(0), FromUint64(1));
    EXPECT_EQ(PowerOfTen(19), FromUint64(10000000000000000000u));
    EXPECT_EQ(ScaleByPowerOfTen(FromUint64(125), -2).value, FromDouble(1.25));
    const ScaledValue big = ScaleByPowerOfTen(FromUint64(1), 4932);
    EXPECT_FALSE(big.overflow);
    // 4932 = 4 + 320 + 4608. Each multiplication rounds, so the factors must be combined in this
    // order to get the same last bits.
    EXPECT_EQ(big.value,
              Multiply(Multiply(PowerOfTen(4), PowerOfTen(320)), PowerOfTen(4608)));
    EXPECT_TRUE(ScaleByPowerOfTen(FromUint64(1), 4933).overflow);
    EXPECT_TRUE(ScaleByPowerOfTen(FromUint64(3), -5120).value.IsZero());
    // 5119 = 31 + 480 + 4608: a negative exponent divides by the three powers in turn, smallest
    // first.
    EXPECT_EQ(ScaleByPowerOfTen(FromUint64(3), -5119).value,
              Divide(Divide(Divide(FromUint64(3), PowerOfTen(31)), PowerOfTen(480)), PowerOfTen(4608)));
}

// (2^64 + v) * d <= 2^128 - 1 < (2^64 + v + 1) * d, the definition of the reciprocal v of d,
// for every power of ten the scaling divides by.
TEST(WideInteger, PowerReciprocalsMeetTheirDefinition) {
    for (size_t i = 0; i < kPowerTable.size(); ++i) {
        const uint64_t d = kPowerTable[i].significand;
        const uint64_t v = kPowerReciprocals[i];
        // (2^64 + v) * d = v * d + d * 2^64 lies in [2^128 - d, 2^128): its high word is all
        // ones without a carry out, and adding d to its low word carries.
        const UInt128 product = MultiplyWide(v, d);
        const uint64_t high = product.high + d;
        EXPECT_GE(high, d) << "10^" << kPowerTable[i].n << ": (2^64 + v) * d overflows";
        EXPECT_EQ(high, ~uint64_t{0}) << "10^" << kPowerTable[i].n;
        EXPECT_LT(product.low + d, d) << "10^" << kPowerTable[i].n << ": v + 1 would do";
    }
}

// The division by a reciprocal against the processor's (or the long) division: the divisors
// at both ends of the normalised range, numerators next to the quotient's limits, and random.
TEST(WideInteger, DivisionByAReciprocalIsExact) {
    std::mt19937_64 random(64);
    std::vector<uint64_t> divisors = {uint64_t{1} << 63, (uint64_t{1} << 63) + 1, ~uint64_t{0}, ~uint64_t{0} - 1,
                                      0xCCCCCCCCCCCCCCCDULL, kPowerTable[1].significand, kPowerTable[19].significand};
    for (int i = 0; i < 2000; ++i) divisors.push_back(random() | (uint64_t{1} << 63));
    for (const uint64_t d : divisors) {
        const uint64_t v = ReciprocalOf(d);
        const uint64_t highs[] = {0, 1, d - 1, d / 2, random() % d};
        const uint64_t lows[] = {0, 1, ~uint64_t{0}, random()};
        for (const uint64_t high : highs) {
            for (const uint64_t low : lows) {
                uint64_t expected_remainder = 0;
                uint64_t remainder = 0;
                const uint64_t expected = DivideWide(high, low, d, &expected_remainder);
                ASSERT_EQ(DivideByReciprocal(high, low, d, v, &remainder), expected) << d << " " << high << " " << low;
                ASSERT_EQ(remainder, expected_remainder) << d << " " << high << " " << low;
            }
        }
        const uint64_t a = random() | (uint64_t{1} << 63);
        const WideQuotient by_reciprocal = DivideSignificands(a, d, v);
        const WideQuotient by_division = DivideSignificands(a, d);
        ASSERT_TRUE(by_reciprocal.bits == by_division.bits && by_reciprocal.sticky == by_division.sticky) << a << " / " << d;
    }
}

}  // namespace
}  // namespace conversion

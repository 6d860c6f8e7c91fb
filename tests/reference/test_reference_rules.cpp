// The slow model on its own: the conversion's known cases, the exact intermediate values they
// rest on, and its rounding against the hardware where the hardware has the same format.
#include <cfloat>
#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/conversion/known_amounts.h"
#include "tests/reference/reference.h"

namespace reference {
namespace {

// The expected wording is spelled out here instead of being taken from the model's own
// InvalidNumberMessage, so a slip in that function cannot hide behind itself.
std::string ConvertErrorMessage(const std::string& text) {
    return "'" + text + "' ist kein gültiger Gleitkommawert";
}

class ReferenceConversion : public ::testing::TestWithParam<known_amounts::KnownAmount> {};

TEST_P(ReferenceConversion, GivesTheKnownText) {
    const known_amounts::KnownAmount& row = GetParam();
    const Outcome outcome = ReferenceDollarInEuro(row.amount, "0,78", ',');
    // An empty amount is replaced by "0,00" and the replacement stays; every other amount text
    // must come back unchanged, also when the conversion fails.
    EXPECT_EQ(outcome.amount, row.amount.empty() ? "0,00" : row.amount);
    // The result column has two uses: it holds either the expected text or the name of the
    // expected exception class, and these two names tell the cases apart.
    if (row.result != "EConvertError" && row.result != "EOverflow") {
        EXPECT_EQ(outcome.result, row.result) << outcome;
        EXPECT_EQ(outcome.exception_class, "") << outcome;
        return;
    }
    EXPECT_FALSE(outcome.result.has_value()) << outcome;
    EXPECT_EQ(outcome.exception_class, row.result);
    EXPECT_EQ(outcome.message, row.result == "EOverflow" ? "Gleitkommaüberlauf" : ConvertErrorMessage(row.amount));
}

INSTANTIATE_TEST_SUITE_P(KnownAmounts, ReferenceConversion, ::testing::ValuesIn(known_amounts::Table()));

struct SeparatorCase {
    char separator;
    std::string amount;
    // With '.' as separator, an empty amount still becomes "0,00", with a comma.
    std::string amount_afterwards;
};

class OtherSeparator : public ::testing::TestWithParam<SeparatorCase> {};

// The rate "0,78" is written with a comma, so any other separator fails on the rate.
TEST_P(OtherSeparator, FailsOnTheRateText) {
    const SeparatorCase& row = GetParam();
    const Outcome outcome = ReferenceDollarInEuro(row.amount, "0,78", row.separator);
    EXPECT_FALSE(outcome.result.has_value());
    EXPECT_EQ(outcome.exception_class, "EConvertError");
    // The message names the rate even for the amount "1E5000", which is invalid itself. This pins
    // the order of the conversion: the rate is read as a number before the amount is.
    EXPECT_EQ(outcome.message, ConvertErrorMessage("0,78"));
    EXPECT_EQ(outcome.amount, row.amount_afterwards);
}

INSTANTIATE_TEST_SUITE_P(Separators, OtherSeparator,
                         ::testing::Values(SeparatorCase{'.', "12.50", "12.50"}, SeparatorCase{'.', "", "0,00"},
                                           SeparatorCase{'.', "1E5000", "1E5000"}, SeparatorCase{';', "12,50", "12,50"}));

// Covers the blanks on both sides, the sign and the lower-case e together: 12.5 times 10 gives
// magnitude 125, with the minus held only in the negative flag.
TEST(ReferenceReading, ReadsWithThePeriodWhenThatIsTheSeparator) {
    const std::optional<Value> value = ReferenceStrToFloat(" -12.5e1 ", '.');
    ASSERT_TRUE(value.has_value());
    EXPECT_TRUE(value->negative);
    EXPECT_EQ(value->magnitude, mpq_class(125));
    EXPECT_FALSE(ReferenceStrToFloat("12,5", '.').has_value());
}

// The exponent takes digits until its magnitude reaches 500: 4999 is read, a fifth digit is not.
TEST(ReferenceReading, ExponentStopsTakingDigitsAt500) {
    // The value lies far below the smallest subnormal, but underflow is no error, unlike overflow,
    // so the text still counts as valid.
    EXPECT_TRUE(ReferenceStrToFloat("1E-4999", ',').has_value());
    // Leading zeros leave the exponent's magnitude at 0, so they do not use up the limit; the
    // digits end at 499.
    EXPECT_TRUE(ReferenceStrToFloat("1E0000000499", ',').has_value());
    // The magnitude runs 5, 50, 500 and stops there, so the last 0 is left over and spoils the
    // text. With 4999 it is 499 after three digits, still under the limit, and the fourth is
    // taken.
    EXPECT_FALSE(ReferenceStrToFloat("1E-5000", ',').has_value());
    EXPECT_FALSE(ReferenceStrToFloat("1E4999", ',').has_value());  // read, but beyond the extended range
}

// Overflow in any step makes the text invalid, even when a later division would bring it back.
TEST(ReferenceReading, OverflowOfAnIntermediateStepIsInvalid) {
    // 4940 ones are about 1.1E4939, above the extended maximum of about 1.19E4932. Dividing by
    // 1E4000 would leave about 1.1E939, which fits, so only the step before it can make the text
    // invalid.
    const std::string too_many(4940, '1');
    EXPECT_FALSE(ReferenceStrToFloat(too_many + "E-4000", ',').has_value());
    // The fraction digits go through the same accumulation before the division.
    EXPECT_FALSE(ReferenceStrToFloat("0," + too_many, ',').has_value());
    // 4900 ones are about 1.1E4899, which still fits while the digits are accumulated.
    EXPECT_TRUE(ReferenceStrToFloat("0," + std::string(4900, '1'), ',').has_value());
}

struct BitsCase {
    std::string text;
    uint16_t sign_exponent;
    uint64_t significand;
};

class ReferenceBits : public ::testing::TestWithParam<BitsCase> {};

TEST_P(ReferenceBits, EncodesTheReadValue) {
    const BitsCase& row = GetParam();
    const std::optional<Value> value = ReferenceStrToFloat(row.text, ',');
    ASSERT_TRUE(value.has_value()) << row.text;
    EXPECT_EQ(ReferenceExtendedBits(*value), (ExtendedBits{row.sign_exponent, row.significand})) << row.text;
    // Decoding the bits must give back the same rational, so reading has already rounded to a
    // value the extended format can hold. The sign is covered by the comparison of sign_exponent
    // above.
    EXPECT_EQ(ValueOfExtendedBits(ReferenceExtendedBits(*value)).magnitude, value->magnitude);
}

// The exponent is biased by 16383 and the significand counts units of 2^-63. For "0,1", 0x3FFB
// means 2^-4 and the significand is about 1.6, giving 0.1; for "10", 0x4002 means 2^3 and the
// significand is 1.25. "-0" keeps its sign bit, and a lone separator reads as zero.
INSTANTIATE_TEST_SUITE_P(
    Values, ReferenceBits,
    ::testing::Values(BitsCase{"1", 0x3FFF, 0x8000000000000000}, BitsCase{"-0", 0x8000, 0}, BitsCase{",", 0, 0},
                      BitsCase{"0,1", 0x3FFB, 0xCCCCCCCCCCCCCCCD}, BitsCase{"10", 0x4002, 0xA000000000000000},
                      // 18446744073709551617 = 2^64 + 1 is a tie between 2^64 and 2^64 + 2: to even
                      BitsCase{"18446744073709551617", 0x403F, 0x8000000000000000},
                      BitsCase{"18446744073709551619", 0x403F, 0x8000000000000002},
                      // the smallest subnormal, 2^-16445 = 3.6451995318824746025e-4951
                      BitsCase{"3,6451995318824746025E-4951", 0, 1}, BitsCase{"1E-4952", 0, 0}));

// q >= 0 in decimal with count digits after the point, rounded to nearest in the last one
// (as the figures in the rules are written).
std::string DecimalDigits(const mpq_class& q, int count) {
    mpz_class scale;
    mpz_ui_pow_ui(scale.get_mpz_t(), 10, static_cast<unsigned long>(count));
    // Adding a half and then cutting off the fraction rounds to nearest, with ties going up; this
    // holds only because q is not negative. For q = 0.125 and count 2, 12.5 + 0.5 gives 13 units,
    // so "0.13".
    const mpq_class scaled = q * scale + mpq_class(1, 2);
    const mpz_class units = scaled.get_num() / scaled.get_den();
    std::string digits = units.get_str();
    // Pads so that at least one digit stands before the point: 5 units with count 2 become "005"
    // and then "0.05".
    digits.insert(0, static_cast<size_t>(std::max(0, count + 1 - static_cast<int>(digits.size()))), '0');
    // One '.', not the text ".": GCC 12 reports a false -Wrestrict at -O3 for insert(at, ".").
    return digits.insert(digits.size() - static_cast<size_t>(count), 1, '.');
}

// Goes through the extended format first, so the text is rounded twice. An invalid or overflowing
// text makes value() throw, which fails the calling test.
Value Double(const std::string& text) {
    return ReferenceRoundToDouble(ReferenceStrToFloat(text, ',').value()).value();
}

TEST(ReferenceIntermediates, AreTheExactValuesTheRulesName) {
    const Value rate = Double("0,78");
    EXPECT_EQ(DecimalDigits(rate.magnitude, 20), "0.78000000000000002665");
    EXPECT_EQ(ReferenceDoubleBits(rate), 0x3FE8F5C28F5C28F6u);
    EXPECT_EQ(DecimalDigits(ReferenceMultiplyDoubles(Double("1,25"), rate)->magnitude, 20), "0.97500000000000008882");
    // Compared as rationals, so no printing can blur it: the rate's excess over 0.78 adds only
    // about 5E-16 to the product, less than half a double step there, and rounding removes it.
    EXPECT_EQ(ReferenceMultiplyDoubles(Double("18,75"), rate)->magnitude * 1000, 14625);  // exactly 14.625
    EXPECT_EQ(DecimalDigits(ReferenceMultiplyDoubles(Double("1289,75"), rate)->magnitude, 17), "1006.00499999999999545");
    const Value amount = Double("1875,25");
    EXPECT_EQ(DecimalDigits(ReferenceMultiplyDoubles(amount, rate)->magnitude, 17), "1462.69500000000016371");
    // Rounds the exact product straight to double, without the 64-bit step of
    // ReferenceMultiplyDoubles. The two results are neighbouring doubles on either side of
    // 1462.695, which shows that the intermediate rounding must not be skipped.
    const Value straight = ReferenceRoundToDouble(Value{false, amount.magnitude * rate.magnitude}).value();
    EXPECT_EQ(DecimalDigits(straight.magnitude, 17), "1462.69499999999993634");
}

// 2^1024 - 2^970 is the midpoint above the largest double: it and everything above overflow.
TEST(ReferenceIntermediates, DoubleOverflowStartsAtTheMidpointAboveTheLargestDouble) {
    // The shifts are done on GMP integers, so both powers of two are exact.
    mpq_class midpoint = mpq_class(mpz_class(1) << 1024) - mpq_class(mpz_class(1) << 970);
    EXPECT_FALSE(ReferenceRoundToDouble(Value{false, midpoint}).has_value());
    // One below the midpoint still rounds to the largest double; the negative flag turns its
    // 0x7FEF pattern into 0xFFEF.
    EXPECT_EQ(ReferenceDoubleBits(ReferenceRoundToDouble(Value{true, midpoint - 1}).value()), 0xFFEFFFFFFFFFFFFFu);
}

#if FLT_EVAL_METHOD == 0
// The double rounding against the processor's double arithmetic, including subnormal and
// overflowing products.
TEST(ReferenceAgainstHardware, DoubleProductsRoundLikeTheProcessor) {
    std::mt19937_64 random(20261222);
    for (int i = 0; i < 20000; ++i) {
        // The mask keeps the sign and the 52 fraction bits; the exponent field is set to 0x200 to
        // 0x5FF. The factors are therefore normal numbers from 2^-511 to just under 2^513 in
        // magnitude, and the largest products overflow.
        const uint64_t a_bits = (random() & 0x800FFFFFFFFFFFFFu) | ((0x200 + random() % 0x400) << 52);
        const uint64_t b_bits = (random() & 0x800FFFFFFFFFFFFFu) | ((0x200 + random() % 0x400) << 52);
        double a;
        double b;
        std::memcpy(&a, &a_bits, sizeof a);
        std::memcpy(&b, &b_bits, sizeof b);
        const volatile double product = a * b;
        // The exact product is rounded once, as the processor does under the surrounding
        // FLT_EVAL_METHOD condition. ReferenceMultiplyDoubles would round to 64 bits first and
        // could differ.
        const Value exact{(a_bits >> 63) != (b_bits >> 63),
                          ValueOfDoubleBits(a_bits).magnitude * ValueOfDoubleBits(b_bits).magnitude};
        const std::optional<Value> rounded = ReferenceRoundToDouble(exact);
        const double hardware = product;
        // The model has no infinity: an empty result must match an infinite hardware product of
        // either sign.
        if (!rounded) {
            EXPECT_TRUE(hardware > DBL_MAX || hardware < -DBL_MAX) << a << " * " << b;
            continue;
        }
        uint64_t hardware_bits;
        std::memcpy(&hardware_bits, &hardware, sizeof hardware);
        ASSERT_EQ(ReferenceDoubleBits(*rounded), hardware_bits) << a << " * " << b;
    }
}
#endif

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
// The extended rounding against the x87 (64-bit precision, round to nearest: the Linux default).
ExtendedBits BitsOf(long double value) {
    // A long double takes up more bytes than the ten that carry its value: eight of significand,
    // then two of sign and exponent, in little-endian order. The rest is padding and is left out
    // of the comparison.
    unsigned char bytes[sizeof value] = {};
    std::memcpy(bytes, &value, sizeof value);
    ExtendedBits bits;
    std::memcpy(&bits.significand, bytes, 8);
    std::memcpy(&bits.sign_exponent, bytes + 8, 2);
    return bits;
}

// The inverse of BitsOf; the padding bytes are set to zero.
long double LongDoubleOf(ExtendedBits bits) {
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &bits.significand, 8);
    std::memcpy(bytes + 8, &bits.sign_exponent, 2);
    long double value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

ExtendedBits RandomExtended(std::mt19937_64& random) {
    // Exponents from the whole range, from the middle, and from the subnormal end.
    const uint64_t pick = random() % 3;
    // The first two ranges never give 0 or 0x7FFF, so no infinity or NaN is made; the third starts
    // at 0, which gives subnormals and possibly zero.
    uint16_t exponent = pick == 0   ? static_cast<uint16_t>(1 + random() % 0x7FFE)
                        : pick == 1 ? static_cast<uint16_t>(16383 - 200 + random() % 400)
                                    : static_cast<uint16_t>(random() % 70);
    // Half of the significands are shifted right by up to 63 bits, so that very small subnormals
    // turn up too.
    uint64_t significand = random() >> (random() % 2 == 0 ? 0 : random() % 64);
    // The integer bit has to fit the exponent: clear for exponent 0, set for all others. The x87
    // treats an encoding with a nonzero exponent and a clear integer bit as an invalid operand.
    significand = exponent == 0 ? significand & 0x7FFFFFFFFFFFFFFFu : significand | 0x8000000000000000u;
    return {static_cast<uint16_t>(exponent | (random() % 2 == 0 ? 0 : 0x8000)), significand};
}

TEST(ReferenceAgainstHardware, ExtendedProductsAndQuotientsRoundLikeTheX87) {
    std::mt19937_64 random(4932);
    for (int i = 0; i < 20000; ++i) {
        const ExtendedBits a = RandomExtended(random);
        const ExtendedBits b = RandomExtended(random);
        const Value va = ValueOfExtendedBits(a);
        const Value vb = ValueOfExtendedBits(b);
        // Worked out apart from the magnitudes, so that a product or quotient that is zero still
        // has a sign to compare with the hardware's.
        const bool negative = va.negative != vb.negative;
        const volatile long double product = LongDoubleOf(a) * LongDoubleOf(b);
        const std::optional<Value> reference_product =
            ReferenceRoundToExtended(Value{negative, va.magnitude * vb.magnitude});
        if (reference_product) {
            ASSERT_EQ(ReferenceExtendedBits(*reference_product), BitsOf(product)) << i;
        } else {
            // An exponent field of all ones is infinity here, since multiplying finite operands
            // cannot give a NaN.
            ASSERT_EQ(BitsOf(product).sign_exponent & 0x7FFF, 0x7FFF) << i;
        }
        // A rational cannot be divided by zero, so such a pair is checked for its product only.
        if (vb.magnitude == 0) {
            continue;
        }
        const volatile long double quotient = LongDoubleOf(a) / LongDoubleOf(b);
        const std::optional<Value> reference_quotient =
            ReferenceRoundToExtended(Value{negative, va.magnitude / vb.magnitude});
        if (reference_quotient) {
            ASSERT_EQ(ReferenceExtendedBits(*reference_quotient), BitsOf(quotient)) << i;
        } else {
            ASSERT_EQ(BitsOf(quotient).sign_exponent & 0x7FFF, 0x7FFF) << i;
        }
    }
}
#endif

}  // namespace
}  // namespace reference

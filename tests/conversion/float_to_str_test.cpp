// Writing numbers: the 18-digit decimal form, the cut with its rounding, and the layouts.
#include "conversion/float_to_str.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "conversion/format_settings.h"

namespace conversion {
namespace {

struct FormRow {
    double value;
    int exponent;
    std::string digits;
};

TEST(DecimalForm, EighteenDigitsWithoutTrailingZeros) {
    const std::vector<FormRow> rows = {
        {1.0, 1, "1"},
        {0.5, 0, "5"},
        {14.625, 2, "14625"},          // the estimate is one too small: s / 10 corrects it
        {123456789.0, 9, "123456789"},
        {1006.005, 4, "1006005"},      // the double lies below ...005; 18 digits round it up
        {-2.5, 1, "25"},
    };
    for (const FormRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "value " << row.value);
        const DecimalForm form = DecimalFormOf(FromDouble(row.value));
        EXPECT_EQ(form.exponent, row.exponent);
        EXPECT_EQ(form.digits, row.digits);
    }
    EXPECT_TRUE(DecimalFormOf(FromDouble(-0.0)).digits.empty());
    EXPECT_FALSE(DecimalFormOf(FromDouble(-0.0)).negative);
    EXPECT_TRUE(DecimalFormOf(FromDouble(-2.5)).negative);
}

struct CutRow {
    int exponent;
    std::string digits;
    bool negative;
    std::string text;  // laid out with ','
};

TEST(CutAndLayOut, RoundingAndLayouts) {
    const std::vector<CutRow> rows = {
        {2, "14625", false, "14,63"},          // the cut digit 5 rounds away from zero
        {2, "14625", true, "-14,63"},
        {2, "146249999", false, "14,62"},      // only the first cut digit decides
        {0, "5", false, "0,50"},
        {-1, "5", false, "0,05"},
        {-1, "4999", false, "0,05"},
        {-2, "5", false, "0,01"},              // no digit kept: the cut digit makes a 1
        {-2, "4999", false, "0,00"},
        {-2, "9", true, "-0,01"},
        {-2, "1", true, "0,00"},               // rounds to zero: no sign
        {-3, "9", false, "0,00"},              // the cut lies before the first digit
        {7, "12345679", false, "1234567,90"},
        {8, "999999995", false, "1E08"},       // the carry runs through: 10^8
        {8, "99999999", false, "99999999,00"},
        {9, "156", false, "1,56E08"},
        {9, "1", false, "1E08"},
        {11, "962962950", false, "9,6296295E10"},
        {99, "779999999", false, "7,8E98"},    // carry, then no trailing zeros
        {309, "14022006", false, "1,4022006E308"},
        {1, "1", false, "1,00"},
    };
    for (const CutRow& row : rows) {
        SCOPED_TRACE("0." + row.digits + "E" + std::to_string(row.exponent));
        DecimalForm form;
        form.exponent = static_cast<int16_t>(row.exponent);
        form.negative = row.negative;
        form.digits = row.digits;
        EXPECT_EQ(LayOut(CutAndRound(form, 8, 2), 8, 2, ','), row.text);
    }
}

TEST(FloatToStrF, OnlyTheFixedEightTwoSettingIsOffered) {
    SetDecimalSeparator(',');
    EXPECT_EQ(FloatToStrF(FromDouble(14.625), TFloatFormat::ffFixed, 8, 2), "14,63");
    EXPECT_EQ(FloatToStrF(FromDouble(-0.0), TFloatFormat::ffFixed, 8, 2), "0,00");
    EXPECT_THROW(FloatToStrF(FromDouble(1.0), TFloatFormat::ffGeneral, 8, 2), std::invalid_argument);
    EXPECT_THROW(FloatToStrF(FromDouble(1.0), TFloatFormat::ffFixed, 15, 2), std::invalid_argument);
    EXPECT_THROW(FloatToStrF(FromDouble(1.0), TFloatFormat::ffFixed, 8, 3), std::invalid_argument);
}

TEST(FloatToStrF, WritesTheSeparatorInForce) {
    SetDecimalSeparator('.');
    EXPECT_EQ(FloatToStrF(FromDouble(9.75), TFloatFormat::ffFixed, 8, 2), "9.75");
    EXPECT_EQ(FloatToStrF(FromDouble(1.56e8), TFloatFormat::ffFixed, 8, 2), "1.56E08");
    SetDecimalSeparator(',');
}

}  // namespace
}  // namespace conversion

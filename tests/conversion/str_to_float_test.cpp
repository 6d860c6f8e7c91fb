// Reading number texts: which texts are valid, and the exact value of each.
#include "conversion/str_to_float.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "conversion/exceptions.h"
#include "conversion/format_settings.h"

namespace conversion {
namespace {

// Checks number parsing on three levels: the exact 80-bit pattern of a value, whether a text is
// accepted at all, and the exception that reports a rejected text. Most tests hand ParseNumber the
// separator directly and so do not depend on shared state; the last one goes through StrToFloat,
// which takes the separator in force, and has to put ',' back afterwards.
struct ValueRow {
    std::string text;
    // The top bit is the sign and the other 15 bits are the exponent with a bias of 0x3FFF; the
    // significand carries its leading 1 explicitly. So 12,5 = 1.5625 * 2^3 gives 0x3FFF + 3 =
    // 0x4002 and 0xC8 followed by zeros.
    uint16_t sign_exponent;  // the expected 80-bit pattern
    uint64_t significand;
};

// Expected patterns worked out by hand from the rules (0.78 needs a rounded division).
const std::vector<ValueRow> kValues = {
    {"0", 0x0000, 0},
    {"-0", 0x8000, 0},
    {",", 0x0000, 0},
    {"1", 0x3FFF, 0x8000000000000000},
    {"-1", 0xBFFF, 0x8000000000000000},
    {"  +12,5  ", 0x4002, 0xC800000000000000},
    {"10", 0x4002, 0xA000000000000000},
    {"1E3", 0x4008, 0xFA00000000000000},
    {"0,5", 0x3FFE, 0x8000000000000000},
    {"0,78", 0x3FFE, 0xC7AE147AE147AE14},                  // 78 / 100, rounded down
    {"0,1", 0x3FFB, 0xCCCCCCCCCCCCCCCD},                   // 1 / 10, rounded up
    {"18446744073709551615", 0x403E, 0xFFFFFFFFFFFFFFFF}, // 2^64 - 1: exact in 64 bits
    {"18446744073709551616", 0x403F, 0x8000000000000000}, // 2^64
    {"18446744073709551617", 0x403F, 0x8000000000000000}, // a tie in the last step: even
    {"4e-4951", 0x0000, 0x0000000000000001},              // the smallest subnormal, about 3.6e-4951
    {"1e-4951", 0x0000, 0},                               // below half of it
};

TEST(StrToFloat, ValuesAreTheExactlyRoundedSteps) {
    for (const ValueRow& row : kValues) {
        SCOPED_TRACE("text '" + row.text + "'");
        const ParsedNumber parsed = ParseNumber(row.text, ',');
        ASSERT_TRUE(parsed.valid);
        // Comparing the fields rather than the number tells "-0" (0x8000) from "0" and shows an
        // error in the last bit.
        EXPECT_EQ(parsed.value.sign_exponent, row.sign_exponent);
        EXPECT_EQ(parsed.value.significand, row.significand);
    }
}

TEST(StrToFloat, Syntax) {
    const std::vector<std::pair<std::string, bool>> texts = {
        {"1", true},    {" 1", true},    {"1 ", true},     {"+1", true},      {"-,5", true},
        {"5,", true},   {",5", true},    {"1e5", true},    {"1E+5", true},    {"1E-5", true},
        {"1E0005", true}, {"1E00000000000000000000000000001", true}, {"1E499", true},
        {"0E4999", true}, {",E5", true},
        {"", false},    {" ", false},    {"+", false},     {"-E5", false},    {"e", false},
        {"1E50000", false}, {"1.5", false}, {"1,5,", false}, {"+ 1", false}, {"1 1", false},
        {"1E 5", false}, {"\n1", false},   {"0x10", false},   {"1f", false},
        {"1E5.", false}, {"∞", false},    {"1\xB2", false},
    };
    for (const auto& [text, valid] : texts) {
        SCOPED_TRACE("text '" + text + "'");
        EXPECT_EQ(ParseNumber(text, ',').valid, valid);
    }
    // The length of the string decides, not a terminator: cut to one character the text is "1",
    // while with its NUL byte it has a second character that is no digit.
    EXPECT_TRUE(ParseNumber(std::string("1\0", 2).substr(0, 1), ',').valid);
    EXPECT_FALSE(ParseNumber(std::string("1\0", 2), ',').valid);
}

// A further exponent digit is taken while the value so far is below 500: "4999" passes because 499
// is still below it, "5001" leaves its "1" over. The number itself is 0, so no exponent can make
// it overflow and the syntax alone decides.
TEST(StrToFloat, ExponentStopsTakingDigitsAtFiveHundred) {
    EXPECT_TRUE(ParseNumber("0E4999", ',').valid);    // 4999 taken whole
    EXPECT_FALSE(ParseNumber("0E50000", ',').valid);  // 500 reached, "00" left over
    EXPECT_FALSE(ParseNumber("0E5001", ',').valid);
    EXPECT_TRUE(ParseNumber("0E500", ',').valid);
}

TEST(StrToFloat, OverflowAnywhereInTheStepsMakesTheTextInvalid) {
    EXPECT_TRUE(ParseNumber("1E4932", ',').valid);
    EXPECT_FALSE(ParseNumber("1E4933", ',').valid);
    // The digits alone reach 1E4933, beyond the 80-bit range, before E-10 could bring the value
    // down to 1E4923. With 4931 zeros the intermediate value still fits.
    EXPECT_FALSE(ParseNumber("1" + std::string(4933, '0') + "E-10", ',').valid);
    EXPECT_TRUE(ParseNumber("1" + std::string(4931, '0') + "E-10", ',').valid);
}

TEST(StrToFloat, UsesTheSeparatorInForceAndNamesTheTextInTheError) {
    SetDecimalSeparator('.');
    EXPECT_EQ(StrToFloat("0.5"), ParseNumber("0,5", ',').value);
    try {
        // With '.' in force the comma is what makes this text invalid; the message quotes the text
        // with its blanks untrimmed.
        StrToFloat(" 0,78 ");
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "' 0,78 ' ist kein gültiger Gleitkommawert");
        EXPECT_STREQ(e.ClassName(), "EConvertError");
    }
    // The separator outlives this test, and others in the same process may rely on ','.
    SetDecimalSeparator(',');
}

}  // namespace
}  // namespace conversion

// The conversion of amount texts at the rate "0,78", as the window and the batch tool run it.
#include "conversion/dollar_in_euro.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion/exceptions.h"
#include "conversion/format_settings.h"

namespace conversion {
namespace {

// What one conversion left behind: the result text or the exception, and the amount text.
struct Outcome {
    std::string result;
    std::string error_class;
    std::string error_message;
    std::string amount;
};

// Takes the amount by value because the conversion may rewrite it, and the caller's text must stay
// as it was. Seeding `result` with a known text lets a test see whether a failed conversion left
// it untouched. An empty `error_class` in the outcome means that no exception was thrown.
Outcome Convert(std::string amount, const std::string& rate = "0,78", std::string result = "") {
    Outcome outcome;
    try {
        DollarInEuro(amount, rate, result);
    } catch (const Exception& e) {
        outcome.error_class = e.ClassName();
        outcome.error_message = e.Message();
    }
    // Copied after the try block, so a failed conversion also reports what it had already changed,
    // such as an amount set to "0,00" before the rate was rejected.
    outcome.result = result;
    outcome.amount = amount;
    return outcome;
}

// Quotes the text untrimmed, and joining strings keeps embedded NUL characters, so blanks and
// control characters count in the comparison.
std::string Invalid(const std::string& text) { return "'" + text + "' ist kein gültiger Gleitkommawert"; }

class WithComma : public ::testing::Test {
protected:
    // The separator is shared state that outlives a test, so it is set again before each one,
    // whatever ran earlier.
    void SetUp() override { SetDecimalSeparator(','); }
};

struct Row {
    std::string amount;
    std::string expected;  // result text, or "EConvertError" / "EOverflow"
};

// Results keep eight significant digits before they get two decimals: 1582779,3 * 0,78 =
// 1234567,854 becomes 1234567,9 and prints as "1234567,90". The exponent form starts when the
// rounded value reaches 1E8: 128205127 gives 99999999,06 and stays "99999999,00", while
// 128205127,57 gives 99999999,50 and turns into "1E08". Two errors mark different limits: 1E4932
// can still be read but is too large for a double (EOverflow), while 1E4933 already fails as text
// (EConvertError).
const std::vector<Row> kCommaRows = {
    {"12,50", "9,75"},
    {"", "0,00"},
    {"100", "78,00"},
    {"1,5", "1,17"},
    {"-12,50", "-9,75"},
    {"1,25", "0,98"},           // 0.97500000000000008882..., above the tie
    {"18,75", "14,63"},         // exactly 14.625: the tie rounds away from zero
    {"-18,75", "-14,63"},
    {"1289,75", "1006,01"},     // 1006.00499999999999545... is 1006.00500000000000 in 18 digits
    {"1875,25", "1462,70"},     // rounded to 64 bits first, then to double
    {"0,01", "0,01"},
    {"0,005", "0,00"},
    {"0,0065", "0,01"},
    {"-0,001", "0,00"},         // no minus sign on a result that rounds to zero
    {"-0,0065", "-0,01"},
    {"-0", "0,00"},
    {",", "0,00"},
    {"1E", "0,78"},
    {"1E+", "0,78"},
    {"1e-", "0,78"},
    {"1E3", "780,00"},
    {"1e-2", "0,01"},
    {"1,5E2", "117,00"},
    {"  7 ", "5,46"},
    {"+5", "3,90"},
    {"000012,5000", "9,75"},
    {"1582779,3", "1234567,90"},
    {"1582780", "1234568,40"},
    {"1282051,28", "1000000,00"},
    {"12820513", "10000000,00"},
    {"128205127", "99999999,00"},
    {"128205127,57", "1E08"},
    {"200000000", "1,56E08"},
    {"-200000000", "-1,56E08"},
    {"123456789012", "9,6296295E10"},
    {"1E20", "7,8E19"},
    {"1E99", "7,8E98"},         // the carry leaves no trailing zeros
    {"1,7976931348623157E308", "1,4022006E308"},
    {"1E309", "EOverflow"},
    {"1E4932", "EOverflow"},
    {"-1E4932", "EOverflow"},
    {"1E4933", "EConvertError"},
    {"1E5000", "EConvertError"},
    {"1E4999", "EConvertError"},
    {"1E-320", "0,00"},
    {"1E-4950", "0,00"},
    {"1E-4999", "0,00"},
    {"1E-6000", "EConvertError"},   // the exponent stops at 600, a digit is left over
    {"0,00641025641", "0,00"},
    {"0,00641025642", "0,01"},
    {"1.5", "EConvertError"},
    {"1.000,50", "EConvertError"},
    {"  ", "EConvertError"},
    {"-", "EConvertError"},
    {"E5", "EConvertError"},
    {"-E5", "EConvertError"},
    {"1 E5", "EConvertError"},
    {"- 5", "EConvertError"},
    {"\t5", "EConvertError"},
    {"5\t", "EConvertError"},
    {"+-5", "EConvertError"},
    {"1,2,3", "EConvertError"},
    {"1E5E5", "EConvertError"},
    {"1E+-5", "EConvertError"},
    {"12,50 €", "EConvertError"},
    {"１２", "EConvertError"},   // full-width digits are no digits
    {"12\xC2\xA0", "EConvertError"},  // a no-break space is no blank
    {"%s%n%x", "EConvertError"},
};

TEST_F(WithComma, ConvertsEveryAmountOfTheTable) {
    for (const Row& row : kCommaRows) {
        SCOPED_TRACE("amount '" + row.amount + "'");
        // The seed "previous" differs from every expected result, so a write before a failure
        // would show up in the error branches.
        const Outcome outcome = Convert(row.amount, "0,78", "previous");
        if (row.expected == "EConvertError") {
            EXPECT_EQ(outcome.error_class, "EConvertError");
            EXPECT_EQ(outcome.error_message, Invalid(row.amount));
            EXPECT_EQ(outcome.result, "previous");
        } else if (row.expected == "EOverflow") {
            EXPECT_EQ(outcome.error_class, "EOverflow");
            EXPECT_EQ(outcome.error_message, "Gleitkommaüberlauf");
            EXPECT_EQ(outcome.result, "previous");
        } else {
            EXPECT_EQ(outcome.error_class, "") << outcome.error_message;
            EXPECT_EQ(outcome.result, row.expected);
        }
    }
}

TEST_F(WithComma, EmptyAmountBecomesZeroBeforeAnythingIsRead) {
    const Outcome converted = Convert("");
    EXPECT_EQ(converted.amount, "0,00");
    EXPECT_EQ(converted.result, "0,00");

    // The rate fails only after the empty amount was replaced, so the amount stays "0,00" although
    // no result is written.
    const Outcome failed = Convert("", "kaputt", "alt");
    EXPECT_EQ(failed.amount, "0,00");
    EXPECT_EQ(failed.result, "alt");
    EXPECT_EQ(failed.error_message, Invalid("kaputt"));
}

// Only a text of length zero is replaced by "0,00"; blanks go to the number reader as they are and
// are rejected.
TEST_F(WithComma, BlankAmountIsLeftAlone) {
    const Outcome outcome = Convert("   ");
    EXPECT_EQ(outcome.amount, "   ");
    EXPECT_EQ(outcome.error_message, Invalid("   "));
}

TEST_F(WithComma, NextConversionAfterAnOverflowIsUnaffected) {
    EXPECT_EQ(Convert("1E309").error_class, "EOverflow");
    EXPECT_EQ(Convert("12,50").result, "9,75");
}

TEST_F(WithComma, MessageHoldsTheWholeTextVerbatim) {
    // The trailing "x" makes the text invalid, and its length would expose a message that is cut
    // to a fixed size.
    const std::string long_text = std::string(100000, '7') + "x";
    EXPECT_EQ(Convert(long_text).error_message, Invalid(long_text));
    // The literal is split because "\02" would be read as one octal escape. The explicit length 3
    // keeps the constructor from stopping at the NUL.
    const std::string with_nul("1\0" "2", 3);
    EXPECT_EQ(Convert(with_nul).error_message, Invalid(with_nul));
}

TEST_F(WithComma, LongDigitStringsConvert) {
    // Leading zeros add nothing to the digits read, so this is 1 scaled down by 5001 places and
    // rounds to zero, however long the text is.
    EXPECT_EQ(Convert("0," + std::string(5000, '0') + "1").result, "0,00");
    EXPECT_EQ(Convert(std::string(3000, '0') + "12,5").result, "9,75");
    // 1E400 can be read but does not fit a double; the 1E5000 of the next line is beyond what the
    // reader accepts.
    EXPECT_EQ(Convert("1" + std::string(400, '0')).error_class, "EOverflow");
    EXPECT_EQ(Convert("1" + std::string(5000, '0')).error_class, "EConvertError");
    // Fraction digits scale the value down again only after the digits were read.
    EXPECT_EQ(Convert("1," + std::string(5000, '0')).error_class, "EConvertError");
}

// The rate is parsed before the amount, so even "abc" yields a message that names "0,78". With
// '.', the amount "12.50" would be readable, yet the comma in the rate still fails.
TEST(DollarInEuroSeparator, AnyOtherSeparatorFailsOnTheRate) {
    for (const char separator : {'.', ';', 'x'}) {
        SetDecimalSeparator(separator);
        for (const std::string amount : {"12.50", "12,50", "", "abc"}) {
            SCOPED_TRACE(std::string("separator ") + separator + ", amount '" + amount + "'");
            const Outcome outcome = Convert(amount, "0,78", "alt");
            EXPECT_EQ(outcome.error_class, "EConvertError");
            EXPECT_EQ(outcome.error_message, Invalid("0,78"));
            EXPECT_EQ(outcome.result, "alt");
            // The replacement for an empty amount is written with a comma whatever separator is
            // set.
            EXPECT_EQ(outcome.amount, amount.empty() ? "0,00" : amount);
        }
    }
    // Puts the comma back for tests that run later in the same process, and shows that the
    // failures above left nothing behind.
    SetDecimalSeparator(',');
    EXPECT_EQ(Convert("12,50").result, "9,75");
}

TEST(DollarInEuroSeparator, PointSeparatorWorksWithAPointRate) {
    SetDecimalSeparator('.');
    // The separator governs both directions: it is expected in the texts read and appears in the
    // result.
    EXPECT_EQ(Convert("12.50", "0.78").result, "9.75");
    EXPECT_EQ(Convert("200000000", "0.78").result, "1.56E08");
    SetDecimalSeparator(',');
}

// The window passes its fields through this interface; the order of reads and writes shows.
class RecordingTexts : public ConversionTexts {
public:
    explicit RecordingTexts(std::string amount) : amount_(std::move(amount)) {}
    std::string Amount() const override { log_ += "read amount;"; return amount_; }
    // Stores the text as well as logging it, so the second read of the amount returns the
    // replacement "0,00".
    void SetAmount(const std::string& text) override { log_ += "set amount " + text + ";"; amount_ = text; }
    std::string Rate() const override { log_ += "read rate;"; return "0,78"; }
    // Keeps just the log entry; a missing "set result" is how a failed conversion shows.
    void SetResult(const std::string& text) override { log_ += "set result " + text + ";"; }
    const std::string& Log() const { return log_; }

private:
    std::string amount_;
    // Mutable because the const getters have to record their reads too.
    mutable std::string log_;
};

TEST_F(WithComma, ReadsAndWritesInOrder) {
    RecordingTexts empty("");
    DollarInEuro(empty);
    // The first read of the amount serves the check for an empty text. The second comes after the
    // rate and supplies the text to convert, so it has to follow the replacement.
    EXPECT_EQ(empty.Log(), "read amount;set amount 0,00;read rate;read amount;set result 0,00;");

    RecordingTexts bad("x");
    EXPECT_THROW(DollarInEuro(bad), EConvertError);
    // "x" is not empty, so nothing is set, and it is rejected only after the rate and the second
    // read; the log ends there without a result.
    EXPECT_EQ(bad.Log(), "read amount;read rate;read amount;");
}

}  // namespace
}  // namespace conversion

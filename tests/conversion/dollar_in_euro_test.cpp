// The conversion of amount texts at the rate "0,78", as the window and the batch tool run it.
#include "conversion/dollar_in_euro.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion/exceptions.h"
#include "conversion/format_settings.h"
#include "tests/conversion/known_amounts.h"

namespace conversion {
namespace {

// What one conversion left behind: the result text or the exception, and the amount text.
struct Outcome {
    // Starts as the text the caller passed in, so after a failure it shows whether the conversion
    // touched it.
    std::string result;
    // Stays empty when nothing was thrown; the tests take that as success.
    std::string error_class;
    std::string error_message;
    std::string amount;
};

// Takes the amount by value because DollarInEuro may rewrite its argument: "" comes back as
// "0,00", and the copy carries that into the outcome. A non-empty starting result makes an
// unwanted write visible.
Outcome Convert(std::string amount, const std::string& rate = "0,78", std::string result = "") {
    Outcome outcome;
    try {
        DollarInEuro(amount, rate, result);
    } catch (const Exception& e) {
        outcome.error_class = e.ClassName();
        outcome.error_message = e.Message();
    }
    // Copied after the handler, so both texts are recorded on failure too.
    outcome.result = result;
    outcome.amount = amount;
    return outcome;
}

std::string Invalid(const std::string& text) { return "'" + text + "' ist kein gültiger Gleitkommawert"; }

class WithComma : public ::testing::Test {
protected:
    // The separator is a setting shared by the whole process, and other tests change it, so it is
    // set again before each test here.
    void SetUp() override { SetDecimalSeparator(','); }
};

TEST_F(WithComma, ConvertsEveryAmountOfTheTable) {
    for (const known_amounts::KnownAmount& row : known_amounts::Table()) {
        SCOPED_TRACE("amount '" + row.amount.substr(0, 80) + "'");
        const Outcome outcome = Convert(row.amount, "0,78", "previous");
        // The table's result column holds either the expected text or the name of an exception
        // class.
        if (row.result == "EConvertError") {
            EXPECT_EQ(outcome.error_class, "EConvertError");
            EXPECT_EQ(outcome.error_message, Invalid(row.amount));
            EXPECT_EQ(outcome.result, "previous");
        } else if (row.result == "EOverflow") {
            EXPECT_EQ(outcome.error_class, "EOverflow");
            EXPECT_EQ(outcome.error_message, "Gleitkommaüberlauf");
            EXPECT_EQ(outcome.result, "previous");
        } else {
            EXPECT_EQ(outcome.error_class, "") << outcome.error_message;
            EXPECT_EQ(outcome.result, row.result);
        }
    }
}

TEST_F(WithComma, EmptyAmountBecomesZeroBeforeAnythingIsRead) {
    const Outcome converted = Convert("");
    EXPECT_EQ(converted.amount, "0,00");
    EXPECT_EQ(converted.result, "0,00");

    // Both inputs need attention here: the amount is already "0,00" when the rate fails, which
    // shows that the replacement comes first.
    const Outcome failed = Convert("", "kaputt", "alt");
    EXPECT_EQ(failed.amount, "0,00");
    EXPECT_EQ(failed.result, "alt");
    EXPECT_EQ(failed.error_message, Invalid("kaputt"));
}

TEST_F(WithComma, BlankAmountIsLeftAlone) {
    // Only a text of length zero is replaced; blanks go on to be read as a number and fail.
    const Outcome outcome = Convert("   ");
    EXPECT_EQ(outcome.amount, "   ");
    EXPECT_EQ(outcome.error_message, Invalid("   "));
}

TEST_F(WithComma, NextConversionAfterAnOverflowIsUnaffected) {
    // 1E309 lies above the largest double, about 1.8E308.
    EXPECT_EQ(Convert("1E309").error_class, "EOverflow");
    EXPECT_EQ(Convert("12,50").result, "9,75");
}

TEST_F(WithComma, MessageHoldsTheWholeTextVerbatim) {
    const std::string long_text = std::string(100000, '7') + "x";
    EXPECT_EQ(Convert(long_text).error_message, Invalid(long_text));
    // The literal is split so that the 2 does not join the octal escape, and the length 3 keeps
    // the bytes after the NUL.
    const std::string with_nul("1\0" "2", 3);
    EXPECT_EQ(Convert(with_nul).error_message, Invalid(with_nul));
}

TEST(DollarInEuroSeparator, AnyOtherSeparatorFailsOnTheRate) {
    for (const char separator : {'.', ';', 'x'}) {
        SetDecimalSeparator(separator);
        for (const std::string amount : {"12.50", "12,50", "", "abc"}) {
            SCOPED_TRACE(std::string("separator ") + separator + ", amount '" + amount + "'");
            const Outcome outcome = Convert(amount, "0,78", "alt");
            EXPECT_EQ(outcome.error_class, "EConvertError");
            // "abc" is invalid as well, yet the message names the rate, so the rate is converted
            // before the amount.
            EXPECT_EQ(outcome.error_message, Invalid("0,78"));
            EXPECT_EQ(outcome.result, "alt");
            // The replacement text has a comma whatever separator is in force.
            EXPECT_EQ(outcome.amount, amount.empty() ? "0,00" : amount);
        }
    }
    SetDecimalSeparator(',');
    EXPECT_EQ(Convert("12,50").result, "9,75");
}

TEST(DollarInEuroSeparator, PointSeparatorWorksWithAPointRate) {
    SetDecimalSeparator('.');
    EXPECT_EQ(Convert("12.50", "0.78").result, "9.75");
    // The product 156000000 has nine integer digits, more than the eight of the fixed layout, so
    // the exponent form appears.
    EXPECT_EQ(Convert("200000000", "0.78").result, "1.56E08");
    SetDecimalSeparator(',');
}

// The window passes its fields through this interface; the order of reads and writes shows.
class RecordingTexts : public ConversionTexts {
public:
    explicit RecordingTexts(std::string amount) : amount_(std::move(amount)) {}
    std::string Amount() const override { log_ += "read amount;"; return amount_; }
    void SetAmount(const std::string& text) override { log_ += "set amount " + text + ";"; amount_ = text; }
    std::string Rate() const override { log_ += "read rate;"; return "0,78"; }
    void SetResult(const std::string& text) override { log_ += "set result " + text + ";"; }
    const std::string& Log() const { return log_; }

private:
    std::string amount_;
    // Mutable because the const getters log their reads too.
    mutable std::string log_;
};

TEST_F(WithComma, ReadsAndWritesInOrder) {
    RecordingTexts empty("");
    DollarInEuro(empty);
    // The amount is read a second time after the rate, so the "0,00" just set is what gets
    // converted.
    EXPECT_EQ(empty.Log(), "read amount;set amount 0,00;read rate;read amount;set result 0,00;");

    RecordingTexts bad("x");
    EXPECT_THROW(DollarInEuro(bad), EConvertError);
    // The log ends at the second read: the exception comes before any result is set.
    EXPECT_EQ(bad.Log(), "read amount;read rate;read amount;");
}

}  // namespace
}  // namespace conversion

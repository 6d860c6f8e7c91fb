// The integer fast path against the general path: the same bits from each step and the same
// texts, on a table of the places where a fast path usually breaks, on every "dddd,dd" amount
// and every integer below 10^6, and on seeded random amounts and doubles.
#include "conversion/fast_path.h"

#include <gtest/gtest.h>

#include <bit>
#include <random>
#include <string>
#include <vector>

#include "conversion/dollar_in_euro.h"
#include "conversion/exceptions.h"
#include "conversion/format_settings.h"
#include "tests/conversion/known_amounts.h"
#include "tests/conversion/paths_difference.h"
#include "tests/reference/amount_texts.h"

namespace conversion {
namespace {

constexpr uint64_t kRateBits = 0x3FE8F5C28F5C28F6;  // 0.78000000000000002665, the double of "0,78"

std::string Fast(const std::string& amount, uint64_t rate_bits = kRateBits, char separator = ',') {
    char text[kResultCapacity];
    const size_t length = FastDollarInEuro(amount, rate_bits, separator, text);
    return length != 0 ? std::string(text, length) : "<general>";
}

// The general path's text, or the class of its error.
std::string General(const std::string& amount, uint64_t rate_bits = kRateBits, char separator = ',') {
    SetDecimalSeparator(separator);
    const std::string text = GeneralText(amount, rate_bits);
    return text.substr(0, text.find(':'));
}

void ExpectAgreement(const std::vector<std::string>& amounts, uint64_t rate_bits = kRateBits, char separator = ',') {
    int failures = 0;
    for (const std::string& amount : amounts) {
        const std::string difference = AmountDifference(amount, rate_bits, separator);
        if (!difference.empty()) {
            ADD_FAILURE() << difference;
            if (++failures == 20) return;
        }
    }
}

// The known amounts, each on the path the table names and with the text it names.
TEST(FastPath, KnownAmountsTakeTheirPathAndAgree) {
    for (const known_amounts::KnownAmount& row : known_amounts::Table()) {
        const std::string amount = row.amount.empty() ? "0,00" : row.amount;  // as the conversion does
        SCOPED_TRACE("amount '" + amount.substr(0, 80) + "'");
        const bool fast = row.path == known_amounts::Path::kFast;
        EXPECT_EQ(General(amount), row.result);
        EXPECT_EQ(Fast(amount), fast ? row.result : "<general>");
        EXPECT_EQ(AmountDifference(amount, kRateBits, ','), "");
    }
}

TEST(FastPath, EveryAmountWithFourDigitsAndTwoDecimals) {
    std::vector<std::string> amounts;
    for (int cents = 0; cents < 1'000'000; ++cents) {
        const std::string digits = std::to_string(cents / 100) + "," + std::to_string(100 + cents % 100).substr(1);
        amounts.push_back(cents % 7 == 0 ? "-" + digits : digits);
    }
    ExpectAgreement(amounts);
}

TEST(FastPath, EveryIntegerBelowAMillion) {
    std::vector<std::string> amounts;
    for (int amount = 0; amount < 1'000'000; ++amount) amounts.push_back(std::to_string(amount));
    ExpectAgreement(amounts);
}

TEST(FastPath, RandomAmountTextsWithBothSeparators) {
    const std::vector<std::string> amounts = amount_texts::RandomAmountTexts(1313, 100000);
    ExpectAgreement(amounts);
    std::vector<std::string> with_period = amounts;
    for (std::string& amount : with_period) {
        for (char& c : amount) c = c == ',' ? '.' : c;
    }
    ExpectAgreement(with_period, kRateBits, '.');
}

// Separators that are blanks, signs, exponent letters or digits: the reading's order of steps
// decides, and the fast path keeps it.
TEST(FastPath, SeparatorsThatLookLikeOtherParts) {
    const std::vector<std::string> amounts = {"12 50", " 12 ", "1-5", "--5", "-", "+-", "1E5", "1EE5", "1e5",
                                              "5", "55", "1+5", "1++5", "E", "1EE", "1E5E5", "1 5 "};
    for (const char separator : {' ', '-', '+', 'E', 'e', '5', ','}) {
        SCOPED_TRACE(std::string("separator '") + separator + "'");
        ExpectAgreement(amounts, kRateBits, separator);
    }
}

// Other rates: negative, tiny, huge, subnormal and zero, so the product's edges are reached.
TEST(FastPath, OtherRates) {
    std::mt19937_64 random(78);
    const std::vector<std::string> amounts = amount_texts::RandomAmountTexts(2026, 3000);
    const std::vector<uint64_t> rates = {0xBFE8F5C28F5C28F6, 0x3FF0000000000000, 0x0010000000000000, 0x000FFFFFFFFFFFFF,
                                         0x7FEFFFFFFFFFFFFF, 0x0000000000000000, 0x8000000000000000, 0x3CB0000000000000};
    for (const uint64_t rate : rates) ExpectAgreement(amounts, rate);
    for (int i = 0; i < 200; ++i) ExpectAgreement(amounts, (random() & 0x7FFFFFFFFFFFFFFF) | ((random() % 2) << 63));
}

// The writing step on its own: doubles around the cut's ties, the powers of ten and the
// fast range's ends, and random doubles of every magnitude.
TEST(FastPath, WritingAgreesForDoublesOfEveryKind) {
    std::vector<uint64_t> values;
    std::mt19937_64 random(1222);
    for (int i = 0; i < 200000; ++i) {
        const double cents = static_cast<double>(random() % 2'000'000'000'000ULL) + 0.5;
        const uint64_t bits = std::bit_cast<uint64_t>(cents / 100);
        for (int64_t step = -2; step <= 2; ++step) values.push_back(bits + static_cast<uint64_t>(step));
    }
    for (double power = 1e-16; power < 1e10; power *= 10) {
        const uint64_t bits = std::bit_cast<uint64_t>(power);
        for (int64_t step = -3; step <= 3; ++step) values.push_back(bits + static_cast<uint64_t>(step));
    }
    for (int i = 0; i < 200000; ++i) values.push_back(random());
    int failures = 0;
    for (const uint64_t bits : values) {
        const std::string difference = WritingDifference(bits, ',');
        if (!difference.empty()) {
            ADD_FAILURE() << difference;
            if (++failures == 20) return;
        }
    }
}

// The direct entry reads the rate once per text and separator: a change of either is seen.
TEST(TryDollarInEuro, SeesEveryChangeOfRateAndSeparator) {
    using Error = ConversionOutcome::Error;
    std::string result;
    auto convert = [&](std::string_view amount, std::string_view rate) {
        const ConversionOutcome outcome = TryDollarInEuro(amount, rate, result);
        if (outcome.error == Error::kNone) return result;
        return (outcome.error == Error::kOverflow ? "overflow " : "not a number ") + std::string(outcome.invalid_text);
    };
    SetDecimalSeparator(',');
    EXPECT_EQ(convert("12,50", "0,78"), "9,75");
    EXPECT_EQ(convert("12,50", "0,5"), "6,25");
    EXPECT_EQ(convert("100000", "0,7800"), "78000,00");  // rate texts of 3 to 10 bytes that
    EXPECT_EQ(convert("100000", "0,7900"), "79000,00");  // differ in one byte each time
    EXPECT_EQ(convert("100000", "0,7901"), "79010,00");
    EXPECT_EQ(convert("100000", "1,7901"), "179010,00");
    EXPECT_EQ(convert("100000", "0,78000000"), "78000,00");
    EXPECT_EQ(convert("100000", "0,78000400"), "78000,40");
    EXPECT_EQ(convert("100000", "0,78400400"), "78400,40");
    EXPECT_EQ(convert("", "0,78"), "0,00");
    SetDecimalSeparator('.');
    EXPECT_EQ(convert("12.50", "0,78"), "not a number 0,78");
    EXPECT_EQ(convert("12.50", "0.78"), "9.75");
    SetDecimalSeparator(',');
    EXPECT_EQ(convert("12,50", "0.78"), "not a number 0.78");
    EXPECT_EQ(convert("12,50", "1E400"), "overflow 1E400");
    EXPECT_EQ(convert("1E400", "0,78"), "overflow 1E400");
    EXPECT_EQ(convert("", "0.78"), "not a number 0.78");
    EXPECT_EQ(convert("12.50", "0,78"), "not a number 12.50");
    EXPECT_EQ(convert("12,50", "0,78"), "9,75");
    const std::string long_rate = "0," + std::string(100, '0') + "1E100";  // too long to be kept
    EXPECT_EQ(convert("12,50", long_rate), "1,25");
    EXPECT_EQ(convert("12,50", long_rate), "1,25");
    result = "alt";
    EXPECT_EQ(convert("x", "0,78"), "not a number x");
    EXPECT_EQ(result, "alt");  // an error leaves the result alone
}

// The rate read once gives, for every amount, what TryDollarInEuro gives: the result, or the
// error with the text it names, the rate's own first; both paths, empty amounts, overflows.
TEST(FixedRateConversion, GivesWhatTryDollarInEuroGives) {
    const std::vector<std::string> amounts = {"12,50", "", "-0", "1875,25", "0,005", "  7 ", "1E3", "-1,5E-2",
                                              "128205127,57", "1E309", "1E4933", "1.5", "12,50 \xE2\x82\xAC", "x"};
    auto described = [](const ConversionOutcome& outcome, std::string_view text) {
        switch (outcome.error) {
        case ConversionOutcome::Error::kNone: return "result " + std::string(text);
        case ConversionOutcome::Error::kOverflow: return "overflow " + std::string(outcome.invalid_text);
        case ConversionOutcome::Error::kNotANumber: return "not a number " + std::string(outcome.invalid_text);
        }
        return std::string("?");
    };
    for (const char separator : {',', '.'}) {
        SetDecimalSeparator(separator);
        for (const std::string_view rate : {"0,78", "0.78", "1E400", "x"}) {
            const FixedRateConversion fixed(rate);
            for (const std::string& amount : amounts) {
                std::string expected_text;
                const ConversionOutcome expected = TryDollarInEuro(amount, rate, expected_text);
                char text[kResultCapacity];
                size_t length = 0;
                const ConversionOutcome outcome = fixed.Convert(amount, text, length);
                EXPECT_EQ(described(outcome, std::string_view(text, length)), described(expected, expected_text))
                    << "amount \"" << amount << "\", rate " << rate << ", separator " << separator;
            }
        }
    }
    SetDecimalSeparator(',');
}

}  // namespace
}  // namespace conversion

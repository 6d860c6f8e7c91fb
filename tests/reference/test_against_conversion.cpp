// The production number rules against the slow model: inputs that once disagreed, then a
// large seeded random set of amount texts. Every disagreement is printed with its input.
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "conversion/dollar_in_euro.h"
#include "conversion/exceptions.h"
#include "conversion/fast_path.h"
#include "conversion/format_settings.h"
#include "tests/conversion/paths_difference.h"
#include "tests/reference/amount_texts.h"
#include "tests/reference/differential.h"
#include "tests/reference/reference.h"

namespace reference {
namespace {

struct Input {
    std::string amount;
    char separator;
};

class AgreesWithProduction : public ::testing::TestWithParam<Input> {};

TEST_P(AgreesWithProduction, OnThisInput) {
    EXPECT_EQ(Disagreement(GetParam().amount, GetParam().separator), "");
}

// Inputs that found a fault once, and the edges of the reading's ranges.
INSTANTIATE_TEST_SUITE_P(
    Regressions, AgreesWithProduction,
    ::testing::Values(Input{"1E4932", ','}, Input{"1E4933", ','}, Input{"1E-4951", ','}, Input{"-1E-4952", ','},
                      Input{"1,18973149535723176502E4932", ','}, Input{"1,18973149535723176508E4932", ','},
                      Input{"3,6451995318824746025E-4951", ','}, Input{"1E-5119", ','}, Input{"1E-5120", ','},
                      Input{"0," + std::string(4940, '1'), ','}, Input{"0," + std::string(4900, '1'), ','},
                      Input{std::string(5000, '0') + "1,5", ','}, Input{"1E99", ','}, Input{"99999999,5E-3", ','},
                      Input{"128205127,57", ','}, Input{"1875,25", ','}, Input{"1289,75", ','},
                      Input{"12.50", '.'}, Input{"", '.'}, Input{"1E+", ','}, Input{"1e-", ','},
                      Input{"18446744073709551617", ','}, Input{"2,2250738585072011E-308", ','},
                      Input{"4,9406564584124654E-324", ','}, Input{"2,4703282292062327E-324", ','},
                      // 2^65 - 1 and 2^66 - 1: the last step's rounding carries into a new bit
                      Input{"36893488147419103231", ','}, Input{"73786976294838206463", ','},
                      Input{"36893488147419103231E-20", ','}, Input{"18446744073709551615,5", ','},
                      // long texts: a megabyte of leading zeros; trailing zeros that overflow the
                      // accumulated digits; a long fraction brought back by the exponent
                      Input{std::string(1 << 20, '0') + "12,50", ','}, Input{"12,5" + std::string(5000, '0'), ','},
                      Input{"0," + std::string(5000, '0') + "1E4999", ','}, Input{"1" + std::string(1 << 20, ' '), ','}));

// Three texts that record every read and write the conversion makes.
class RecordingTexts : public conversion::ConversionTexts {
public:
    RecordingTexts(std::string amount, std::string rate) : amount_(std::move(amount)), rate_(std::move(rate)) {}
    std::string Amount() const override {
        accesses_.push_back("Amount");
        return amount_;
    }
    void SetAmount(const std::string& text) override {
        accesses_.push_back("SetAmount " + text);
        amount_ = text;
    }
    std::string Rate() const override {
        accesses_.push_back("Rate");
        return rate_;
    }
    void SetResult(const std::string& text) override { accesses_.push_back("SetResult " + text); }
    const std::vector<std::string>& Accesses() const { return accesses_; }

private:
    std::string amount_;
    std::string rate_;
    mutable std::vector<std::string> accesses_;
};

struct OrderCase {
    std::string amount;
    std::string rate;
    char separator;
};

class AccessOrder : public ::testing::TestWithParam<OrderCase> {};

// The fields are read and written in the conversion's order, also when it fails half-way.
TEST_P(AccessOrder, IsTheReferenceOrder) {
    const OrderCase& row = GetParam();
    std::vector<std::string> expected;
    ReferenceDollarInEuro(row.amount, row.rate, row.separator, &expected);
    conversion::SetDecimalSeparator(row.separator);
    RecordingTexts texts(row.amount, row.rate);
    try {
        conversion::DollarInEuro(texts);
    } catch (const conversion::Exception&) {
    }
    EXPECT_EQ(texts.Accesses(), expected);
}

INSTANTIATE_TEST_SUITE_P(Conversions, AccessOrder,
                         ::testing::Values(OrderCase{"12,50", "0,78", ','}, OrderCase{"", "0,78", ','},
                                           OrderCase{"", "0,78", '.'}, OrderCase{"1.5", "0,78", ','},
                                           OrderCase{"1E309", "0,78", ','}, OrderCase{"12,50", "1E400", ','}));

uint64_t Seed() {
    const char* seed = std::getenv("KW_REFERENCE_SEED");
    return seed != nullptr ? std::strtoull(seed, nullptr, 10) : 20261222;
}

void ExpectAgreementOn(const std::vector<std::string>& amounts, char separator) {
    int disagreements = 0;
    for (const std::string& amount : amounts) {
        const std::string difference = Disagreement(amount, separator);
        if (!difference.empty()) {
            ADD_FAILURE() << difference;
            if (++disagreements == 50) {
                FAIL() << "more disagreements left out";
            }
        }
    }
}

TEST(RandomAmounts, AgreeWithTheComma) {
    ExpectAgreementOn(amount_texts::RandomAmountTexts(Seed(), 30000), ',');
}

TEST(RandomAmounts, AgreeWithThePeriod) {
    std::vector<std::string> amounts = amount_texts::RandomAmountTexts(Seed() + 1, 5000);
    for (std::string& amount : amounts) {
        for (char& c : amount) {
            c = c == ',' ? '.' : c;
        }
    }
    ExpectAgreementOn(amounts, '.');
}

// The fast path and the general path each on their own against the slow model: random amount
// texts and amounts as people type them; the fast path takes a good share of them.
TEST(BothPaths, AgreeWithTheReference) {
    std::vector<std::string> amounts = amount_texts::RandomAmountTexts(Seed() + 2, 20000);
    std::mt19937_64 random(Seed());
    for (int i = 0; i < 20000; ++i) {
        const std::string whole = std::to_string(random() % 10000000);
        amounts.push_back(i % 3 == 0 ? whole : whole + "," + std::to_string(100 + random() % 100).substr(1));
    }
    const uint64_t rate_bits = 0x3FE8F5C28F5C28F6;  // the double of "0,78"
    conversion::SetDecimalSeparator(',');
    size_t fast_taken = 0;
    for (const std::string& amount : amounts) {
        if (amount.empty()) continue;
        const Outcome expected = ReferenceDollarInEuro(amount, "0,78", ',');
        const std::string expected_text = expected.result ? *expected.result : expected.exception_class + ": " + expected.message;
        EXPECT_EQ(conversion::GeneralText(amount, rate_bits), expected_text) << "general path, amount '" << amount << "'";
        char text[conversion::kResultCapacity];
        if (const size_t length = conversion::FastDollarInEuro(amount, rate_bits, ',', text)) {
            ++fast_taken;
            EXPECT_EQ(std::string(text, length), expected_text) << "fast path, amount '" << amount << "'";
        }
    }
    EXPECT_GT(fast_taken, amounts.size() / 2);
}

// FloatToStrF over the whole extended range, subnormals included, from random encodings.
TEST(RandomExtendedValues, AreWrittenAlike) {
    std::mt19937_64 random(Seed());
    int disagreements = 0;
    for (int i = 0; i < 20000 && disagreements < 50; ++i) {
        const uint64_t pick = random() % 3;
        const uint64_t exponent = pick == 0 ? random() % 0x7FFF : pick == 1 ? 16383 - 70 + random() % 140 : random() % 4;
        const auto sign_exponent = static_cast<uint16_t>(exponent | (random() % 2 == 0 ? 0 : 0x8000));
        const std::string difference = WritingDisagreement(sign_exponent, random(), ',');
        if (!difference.empty()) {
            ADD_FAILURE() << difference;
            ++disagreements;
        }
    }
}

}  // namespace
}  // namespace reference

// kurswandler-batch on Windows: the separator from the user's regional settings, and a
// standard output that cannot be written.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/batch_expectations.h"
#include "tests/tools/batch_process.h"

namespace {

using namespace batch_test;

// Changes the user's decimal separator as the control panel does; the programs started
// meanwhile read it, and the test's end puts the old one back.
class RegionalSettings : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t entry[16] = {};
        ASSERT_NE(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, entry, 16), 0);
        saved_ = entry;
    }
    void TearDown() override { SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved_.c_str()); }

private:
    std::wstring saved_;
};

struct SettingCase {
    const wchar_t* entry;
    std::vector<std::string> arguments;
    bool converts;
};

TEST_F(RegionalSettings, TakesTheSeparatorFromTheRegionalSettingsUnlessGiven) {
    const std::vector<SettingCase> cases = {
        {L",", {}, true},
        {L".", {}, false},
        {L",,", {}, false},  // longer than one character counts as "."
        {L".", {"--decimal-separator", ","}, true},
        {L",", {"--decimal-separator", "."}, false},
    };
    for (const SettingCase& c : cases) {
        ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, c.entry)) << GetLastError();
        const ProcessResult result = RunBatchProgram({.arguments = c.arguments, .input = "12,50\n"});
        const std::string shown = std::to_string(wcslen(c.entry)) + "-character entry, arguments " +
                                  testing::PrintToString(c.arguments);
        EXPECT_EQ(result.out, c.converts ? "9,75\n" : ConvertError("0,78") + "\n") << shown;
        EXPECT_EQ(result.exit_status, c.converts ? 0 : 1) << shown;
    }
}

TEST(BatchProgram, ReportsAnOutputThatCannotBeWritten) {
    const std::string long_line(1 << 20, '1');
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{kComma}, {"--help"}}) {
        for (const std::string& input : {std::string("12,50\n"), long_line + ",5X\n"}) {
            const ProcessResult result = RunBatchProgramWithUnwritableOutput({.arguments = arguments, .input = input});
            ExpectUsageOrIoError(result, testing::PrintToString(arguments) + ", input of " +
                                             std::to_string(input.size()) + " bytes");
        }
    }
}

}  // namespace

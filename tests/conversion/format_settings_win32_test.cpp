// The decimal separator from the user's regional settings on Windows, changed through
// SetLocaleInfoW as the control panel changes it.
#include "conversion/format_settings.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace conversion {
namespace {

class RegionalSettings : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t entry[16] = {};
        ASSERT_NE(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, entry, 16), 0);
        saved_ = entry;
    }
    void TearDown() override {
        SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved_.c_str());
        SetDecimalSeparator(',');
    }

private:
    std::wstring saved_;
};

struct SettingCase {
    const wchar_t* entry;
    char separator;
};

TEST_F(RegionalSettings, GetFormatSettingsReadsTheEntryAnewEachTime) {
    const std::vector<SettingCase> cases = {
        {L",", ','},
        {L".", '.'},
        {L";", ';'},
        {L",,", '.'},      // longer than one character: the two-character query fails
        {L"\x00B7", '.'},  // not one byte in UTF-8
        {L",", ','},
    };
    for (const SettingCase& c : cases) {
        ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, c.entry)) << GetLastError();
        GetFormatSettings();
        EXPECT_EQ(DecimalSeparator(), c.separator) << "entry of " << wcslen(c.entry) << " characters";
    }
}

}  // namespace
}  // namespace conversion

// The decimal separator from the user's regional settings on Windows, changed through
// SetLocaleInfoW as the control panel changes it.
#include "conversion/format_settings.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "tests/windows/regional_settings.h"

namespace conversion {
namespace {

// The separator in force goes back to ',' too, for the tests after this one.
class RegionalSettings : public windows_test::RegionalSettings {
protected:
    void TearDown() override {
        windows_test::RegionalSettings::TearDown();
        SetDecimalSeparator(',');
    }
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
        ASSERT_TRUE(SetDecimalSeparatorEntry(c.entry)) << GetLastError();
        GetFormatSettings();
        EXPECT_EQ(DecimalSeparator(), c.separator) << "entry of " << wcslen(c.entry) << " characters";
    }
}

}  // namespace
}  // namespace conversion

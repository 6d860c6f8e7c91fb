// For tests on Windows: a fixture that changes the user's decimal separator as the control
// panel does (SetLocaleInfoW) and puts the one it found back at the test's end. Programs
// started meanwhile read the new one, and so does this process's next GetLocaleInfoW.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace windows_test {

class RegionalSettings : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t entry[16] = {};
        ASSERT_NE(GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, entry, 16), 0) << GetLastError();
        saved_ = entry;
    }
    void TearDown() override { SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved_.c_str()); }

    static bool SetDecimalSeparatorEntry(const wchar_t* entry) {
        return SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, entry) != 0;
    }

private:
    std::wstring saved_;
};

}  // namespace windows_test

// The decimal separator from the environment's numeric locale (Linux and other POSIX systems).
#include "conversion/format_settings.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace conversion {
namespace {

// Checks that the decimal separator follows the numeric locale named by the environment and that
// the process's own locale stays as it was. The fixture clears the variables around each test and
// requires both locales to load, since an unloadable one gives '.' and would look like the English
// result. Each step then sets a variable, calls GetFormatSettings and reads DecimalSeparator,
// which keeps its value between calls.
bool LocaleAvailable(const char* name) {
    locale_t locale = newlocale(LC_NUMERIC_MASK, name, locale_t{});
    if (locale == locale_t{}) return false;
    freelocale(locale);
    return true;
}

class Environment : public ::testing::Test {
protected:
    void SetUp() override {
        // An inherited LC_ALL would otherwise win over the LC_NUMERIC and LANG that a test sets.
        for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) unsetenv(variable);
        ASSERT_TRUE(LocaleAvailable("de_DE.UTF-8") && LocaleAvailable("en_US.UTF-8"))
            << "the locales de_DE.UTF-8 and en_US.UTF-8 are not generated (scripts/install-deps generates them)";
    }
    void TearDown() override {
        for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) unsetenv(variable);
        SetDecimalSeparator(',');
    }
};

TEST_F(Environment, LocalesGiveTheirSeparator) {
    EXPECT_EQ(DecimalSeparatorOfLocale("de_DE.UTF-8"), ',');
    EXPECT_EQ(DecimalSeparatorOfLocale("en_US.UTF-8"), '.');
    EXPECT_EQ(DecimalSeparatorOfLocale("C"), '.');
    EXPECT_EQ(DecimalSeparatorOfLocale(""), '.');
    EXPECT_EQ(DecimalSeparatorOfLocale("xx_NOWHERE.UTF-8"), '.');
}

TEST_F(Environment, PrecedenceIsLcAllThenLcNumericThenLang) {
    setenv("LANG", "de_DE.UTF-8", 1);
    GetFormatSettings();
    EXPECT_EQ(DecimalSeparator(), ',');
    // LANG still names the German locale, so '.' here has to come from LC_NUMERIC.
    setenv("LC_NUMERIC", "en_US.UTF-8", 1);
    GetFormatSettings();
    EXPECT_EQ(DecimalSeparator(), '.');
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    GetFormatSettings();
    EXPECT_EQ(DecimalSeparator(), ',');
    setenv("LC_ALL", "", 1);  // empty counts as unset
    GetFormatSettings();
    EXPECT_EQ(DecimalSeparator(), '.');
}

TEST_F(Environment, MissingLocaleGivesPointAndGlobalLocaleIsUntouched) {
    // Copied into a string because a later setlocale call may overwrite the buffer behind the
    // returned pointer.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    setenv("LC_ALL", "xx_NOWHERE.UTF-8", 1);
    // Starting from ',' makes the '.' below show that the look-up really replaced the old value.
    SetDecimalSeparator(',');
    GetFormatSettings();
    EXPECT_EQ(DecimalSeparator(), '.');
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    GetFormatSettings();
    EXPECT_EQ(DecimalSeparator(), ',');
    EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), before);
}

}  // namespace
}  // namespace conversion

// The decimal separator when the locale cannot be loaded for lack of memory. This program
// links a newlocale that fails with ENOMEM while KW_FAIL_NEWLOCALE is set.
#include "conversion/format_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

namespace conversion {
namespace {

class NoMemoryForLocales : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("LC_ALL", "de_DE.UTF-8", 1);
        ASSERT_EQ(DecimalSeparatorOfLocale("de_DE.UTF-8"), ',')
            << "the locale de_DE.UTF-8 is not generated (scripts/install-deps generates it)";
    }
    void TearDown() override {
        unsetenv("KW_FAIL_NEWLOCALE");
        unsetenv("LC_ALL");
        std::set_new_handler(nullptr);
    }
};

TEST_F(NoMemoryForLocales, IsReportedAndKeepsTheSeparatorInForce) {
    GetFormatSettings();
    ASSERT_EQ(DecimalSeparator(), ',');
    setenv("KW_FAIL_NEWLOCALE", "1", 1);
    setenv("LC_ALL", "en_US.UTF-8", 1);
    EXPECT_THROW(DecimalSeparatorOfLocale("en_US.UTF-8"), std::bad_alloc);
    EXPECT_THROW(GetFormatSettings(), std::bad_alloc);
    EXPECT_EQ(DecimalSeparator(), ',') << "a failed look-up must not switch to '.'";
    unsetenv("KW_FAIL_NEWLOCALE");
    GetFormatSettings();
    EXPECT_EQ(DecimalSeparator(), '.');
    EXPECT_EQ(DecimalSeparatorOfLocale("xx_NOWHERE.UTF-8"), '.') << "a missing locale still gives '.'";
}

int handler_calls = 0;

TEST_F(NoMemoryForLocales, GivesTheNewHandlerItsTurnAndTriesAgain) {
    setenv("KW_FAIL_NEWLOCALE", "1", 1);
    handler_calls = 0;
    // A handler that frees memory: here it ends the shortage, so the next try succeeds.
    std::set_new_handler([] {
        ++handler_calls;
        unsetenv("KW_FAIL_NEWLOCALE");
    });
    EXPECT_EQ(DecimalSeparatorOfLocale("de_DE.UTF-8"), ',');
    EXPECT_EQ(handler_calls, 1);
}

}  // namespace
}  // namespace conversion

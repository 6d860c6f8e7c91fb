// The rule for the regional settings' decimal-separator entry, on every platform.
#include "conversion/format_settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace conversion {
namespace {

struct EntryCase {
    std::optional<std::string> entry;  // nullopt: the query failed
    char separator;
};

TEST(SeparatorFromLocaleEntry, TakesTheOneByteOrElseAPeriod) {
    const std::vector<EntryCase> cases = {
        {",", ','},
        {".", '.'},
        {";", ';'},
        {std::nullopt, '.'},
        {"", '.'},
        {",,", '.'},
        {"\xC2\xB7", '.'},      // U+00B7, two bytes in UTF-8
        {"\xE2\x80\xA4", '.'},  // U+2024, three bytes
    };
    for (const EntryCase& c : cases) {
        EXPECT_EQ(SeparatorFromLocaleEntry(c.entry ? c.entry->c_str() : nullptr), c.separator)
            << "entry: " << testing::PrintToString(c.entry);
    }
}

}  // namespace
}  // namespace conversion

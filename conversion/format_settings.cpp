/*
 * Reading, setting and refreshing the separator all go through one function-local static, handed
 * out by reference.
 */
#include "conversion/format_settings.h"

#include <cstring>

namespace conversion {
namespace {

char& Separator() {
    // Initialised on first use, even when that first use is a set.
    static char separator = RegionalDecimalSeparator();
    return separator;
}

}  // namespace

char SeparatorFromLocaleEntry(const char* entry) {
    // strlen counts bytes: "·" has two in UTF-8, so it gives '.', as does an empty entry.
    return (entry != nullptr && std::strlen(entry) == 1) ? entry[0] : '.';
}

char DecimalSeparator() { return Separator(); }

void SetDecimalSeparator(char separator) { Separator() = separator; }

void GetFormatSettings() { Separator() = RegionalDecimalSeparator(); }

}  // namespace conversion

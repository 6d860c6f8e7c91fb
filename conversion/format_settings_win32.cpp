// The decimal separator of the user's regional settings on Windows.
#include <windows.h>

#include "conversion/format_settings.h"
#include "utf16/utf16.h"

namespace conversion {

char RegionalDecimalSeparator() {
    // Two characters: the separator and the terminating zero. A longer entry fails the
    // query (ERROR_INSUFFICIENT_BUFFER), which counts as no separator.
    wchar_t entry[2] = {};
    if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, entry, 2) == 0) return SeparatorFromLocaleEntry(nullptr);
    return SeparatorFromLocaleEntry(utf16::Narrow(entry).c_str());
}

}  // namespace conversion

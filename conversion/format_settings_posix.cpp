// The decimal separator of the numeric locale that the environment names.
#include <cerrno>
#include <cstdlib>
#include <initializer_list>
#include <langinfo.h>
#include <locale.h>

#include "conversion/format_settings.h"
#include "conversion/out_of_memory.h"

namespace conversion {
namespace {

// The locale name that decides LC_NUMERIC, by the POSIX precedence of the environment.
const char* NumericLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] != '\0') return value;
    }
    return "C";
}

// The numeric locale of that name, or nothing when it is not installed. Lack of memory is
// not a missing locale: it is reported like a failed allocation, never taken for '.'.
locale_t NewNumericLocale(const char* locale_name) {
    for (;;) {
        errno = 0;
        locale_t locale = newlocale(LC_NUMERIC_MASK, locale_name, locale_t{});
        if (locale != locale_t{} || errno != ENOMEM) return locale;
        OnOutOfMemory();
    }
}

}  // namespace

char DecimalSeparatorOfLocale(const char* locale_name) {
    if (locale_name == nullptr || locale_name[0] == '\0') locale_name = "C";
    locale_t locale = NewNumericLocale(locale_name);
    if (locale == locale_t{}) return SeparatorFromLocaleEntry(nullptr);
    const char separator = SeparatorFromLocaleEntry(nl_langinfo_l(RADIXCHAR, locale));
    freelocale(locale);
    return separator;
}

char RegionalDecimalSeparator() { return DecimalSeparatorOfLocale(NumericLocaleName()); }

}  // namespace conversion

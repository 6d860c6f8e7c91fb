// The decimal separator of the numeric locale that the environment names.
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <initializer_list>
#include <langinfo.h>
#include <locale.h>
#include <string>
#include <vector>

#include "conversion/format_settings.h"
#include "conversion/out_of_memory.h"

namespace conversion {
namespace {

// The locale name that decides LC_NUMERIC, by the POSIX precedence; `value` gives a variable's
// value, "" when it is not set.
template <class Lookup>
std::string NumericLocaleName(Lookup value) {
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        std::string name = value(variable);
        if (!name.empty()) return name;
    }
    return "C";
}

std::string FromEnvironment(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr ? value : "";
}

// The value of NAME=value in a list of assignments, or "".
std::string AssignedValue(const std::vector<std::string>& assignments, const std::string& name) {
    for (const std::string& assignment : assignments) {
        if (assignment.size() > name.size() && assignment.compare(0, name.size(), name) == 0 && assignment[name.size()] == '=')
            return assignment.substr(name.size() + 1);
    }
    return {};
}

locale_t NewLocale(int category_mask, const char* locale_name) {
    errno = 0;
    return newlocale(category_mask, locale_name, locale_t{});
}

// Whether an allocation of a size that loading a locale may need succeeds now.
bool MemoryIsAvailable() {
    constexpr std::size_t kProbeSize = 1 << 20;  // large enough to need fresh pages
    void* probe = std::malloc(kProbeSize);
    std::free(probe);
    return probe != nullptr;
}

// Whether a locale of that name is installed, asked through another category: glibc keeps a
// category that failed to load as failed for the rest of the process.
bool LocaleIsInstalled(const char* locale_name) {
    const locale_t other = NewLocale(LC_MONETARY_MASK, locale_name);
    if (other == locale_t{}) return false;
    freelocale(other);
    return true;
}

// The numeric locale of that name, or nothing when it is not installed. Lack of memory is
// not a missing locale: it is reported like a failed allocation, never taken for '.'.
// glibc's newlocale fails with ENOENT, not ENOMEM, when an allocation of its own fails, so a
// failed look-up is asked again; a locale that fails twice is missing only when another
// category of it is missing too and memory is to be had.
locale_t NewNumericLocale(const char* locale_name) {
    for (;;) {
        locale_t locale = NewLocale(LC_NUMERIC_MASK, locale_name);
        if (locale != locale_t{}) return locale;
        if (errno != ENOMEM) {
            locale = NewLocale(LC_NUMERIC_MASK, locale_name);
            if (locale != locale_t{}) return locale;
            if (errno != ENOMEM && !LocaleIsInstalled(locale_name) && MemoryIsAvailable()) return locale_t{};
        }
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

char RegionalDecimalSeparator() { return DecimalSeparatorOfLocale(NumericLocaleName(FromEnvironment).c_str()); }

void GetFormatSettingsAnnounced(const std::vector<std::string>& assignments) {
    if (AssignedValue(assignments, "LC_NUMERIC").empty() && AssignedValue(assignments, "LANG").empty())
        return GetFormatSettings();
    const std::string name = NumericLocaleName([&](const std::string& variable) {
        return variable == "LC_ALL" ? FromEnvironment("LC_ALL") : AssignedValue(assignments, variable);
    });
    SetDecimalSeparator(DecimalSeparatorOfLocale(name.c_str()));
}

}  // namespace conversion

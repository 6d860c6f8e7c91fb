// The process-wide decimal separator that reading and writing numbers use.
//
// GetFormatSettings() takes it from the user's regional settings, read anew on each call;
// the query is the one platform-specific piece (format_settings_posix.cpp,
// format_settings_win32.cpp), the rule for its answer is SeparatorFromLocaleEntry():
//   - Linux and other POSIX systems: the numeric locale that the environment names (LC_ALL,
//     else LC_NUMERIC, else LANG), without touching the process's global locale:
//     LC_NUMERIC=de_DE.UTF-8 gives ',', en_US.UTF-8 gives '.'; a locale that cannot be loaded
//     gives '.'. When there is no memory to load the locale, std::bad_alloc (or the installed
//     new-handler) reports it and the separator in force stays;
//   - Windows: GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL) into a buffer of two
//     characters, so an entry longer than one character fails the query.
#pragma once

#include <string>
#include <vector>

namespace conversion {

char DecimalSeparator();
void SetDecimalSeparator(char separator);
void GetFormatSettings();

// The separator the regional settings give now, as GetFormatSettings() sets it.
char RegionalDecimalSeparator();

// The rule for the regional settings' entry, given as UTF-8 text (nullptr when the query
// failed): its one byte, else '.'.  "," -> ','   nullptr -> '.'   ",," -> '.'   "·" -> '.'
char SeparatorFromLocaleEntry(const char* entry);

#ifndef _WIN32
// The separator that GetFormatSettings() would set for a locale name ("" or "C" give '.').
char DecimalSeparatorOfLocale(const char* locale_name);

// GetFormatSettings() for a regional format the system announced as assignments
// ("LANG=de_DE.UTF-8", "LC_NUMERIC=en_US.UTF-8"): the same precedence, with the announced
// LC_NUMERIC and LANG in place of the environment's; LC_ALL in the environment still decides,
// and a list naming neither leaves the environment's rule.
void GetFormatSettingsAnnounced(const std::vector<std::string>& assignments);
#endif

}  // namespace conversion

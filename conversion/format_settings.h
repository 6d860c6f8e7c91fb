// The process-wide decimal separator that reading and writing numbers use.
//
// GetFormatSettings() takes it from the numeric locale that the environment names
// (LC_ALL, else LC_NUMERIC, else LANG), without touching the process's global locale:
// LC_NUMERIC=de_DE.UTF-8 gives ',', en_US.UTF-8 gives '.'. A locale that cannot be loaded,
// or whose separator is not exactly one byte, gives '.'. Each call reads the environment anew.
// When there is no memory to load the locale, std::bad_alloc (or the installed new-handler)
// reports it and the separator in force stays.
#pragma once

namespace conversion {

char DecimalSeparator();
void SetDecimalSeparator(char separator);
void GetFormatSettings();

// The separator that GetFormatSettings() would set for a locale name ("" or "C" give '.').
char DecimalSeparatorOfLocale(const char* locale_name);

}  // namespace conversion

// Texts at the Windows wide API: the program holds UTF-8, the system takes and gives UTF-16.
//
//   Widen("Schließen") -> L"Schlie\u00DFen"     Narrow(L"12,50 \u20AC") -> "12,50 €"
// A malformed sequence (a stray or cut UTF-8 byte, a lone surrogate) becomes U+FFFD in either
// direction, never an error; the rest of the text comes through as it is.
#pragma once

#include <string>
#include <string_view>

namespace utf16 {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);

}  // namespace utf16

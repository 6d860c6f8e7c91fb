// Texts at the Win32 calls: the layer holds UTF-8, the wide API takes UTF-16.
//
//   Widen("Schließen") -> L"Schlie\u00DFen"     Narrow(L"12,50 \u20AC") -> "12,50 €"
// Invalid sequences become U+FFFD on the way in either direction, never an error.
#pragma once

#include <string>
#include <string_view>

namespace vcl::win32 {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

// A text whose line breaks are CR, CR LF or a lone LF, with every break written as CR LF, the
// form Win32's static and message-box texts break at.
std::wstring WithWindowsLineBreaks(std::wstring_view text);

}  // namespace vcl::win32

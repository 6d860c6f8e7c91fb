#include "utf16/utf16.h"

#include <windows.h>

#include <cstddef>
#include <limits>

namespace utf16 {

// The system's conversions count in int; a text whose result might not fit one is not
// converted, so no count wraps. A UTF-8 byte gives at most one UTF-16 unit, a UTF-16 unit at
// most three UTF-8 bytes.
constexpr std::size_t kMostUtf8Bytes = static_cast<std::size_t>(std::numeric_limits<int>::max());
constexpr std::size_t kMostUtf16Units = kMostUtf8Bytes / 3;

std::wstring Widen(std::string_view utf8) {
    if (utf8.empty() || utf8.size() > kMostUtf8Bytes) return {};
    const int length = static_cast<int>(utf8.size());
    const int needed = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    if (needed <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), needed);
    return wide;
}

std::string Narrow(std::wstring_view wide) {
    if (wide.empty() || wide.size() > kMostUtf16Units) return {};
    const int length = static_cast<int>(wide.size());
    const int needed = WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return {};
    std::string narrow(static_cast<std::size_t>(needed), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, narrow.data(), needed, nullptr, nullptr);
    return narrow;
}

}  // namespace utf16

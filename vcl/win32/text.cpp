/*
 * Copies the text once from front to back, widening its line breaks on the way.
 */
#include "vcl/win32/text.h"

namespace vcl::win32 {

std::wstring WithWindowsLineBreaks(std::wstring_view text) {
    std::wstring result;
    result.reserve(text.size() + text.size() / 8);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\r') {
            // Skips the LF of a pair, so "a\r\nb" keeps one break instead of gaining a second.
            if (i + 1 < text.size() && text[i + 1] == L'\n') ++i;
            result += L"\r\n";
        } else if (text[i] == L'\n') {
            result += L"\r\n";
        } else {
            result += text[i];
        }
    }
    return result;
}

}  // namespace vcl::win32

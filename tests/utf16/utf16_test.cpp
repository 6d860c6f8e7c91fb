#include "utf16/utf16.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace {

using utf16::Narrow;
using utf16::Widen;

// A text as its UTF-16 units, for a failure message that shows what came out.
std::string Units(std::wstring_view text) {
    std::string shown;
    for (const wchar_t unit : text) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%04X ", static_cast<unsigned>(unit));
        shown += hex;
    }
    return shown;
}

struct Pair {
    std::string_view utf8;
    std::wstring_view wide;
};

// Well-formed texts come through both ways unchanged.
constexpr Pair kWellFormed[] = {
    {"", L""},
    {"12.50", L"12.50"},
    {"Schließen", L"Schlie\u00DFen"},
    {"Bitte einen Dollarbetrag eingeben: äöüÄÖÜ", L"Bitte einen Dollarbetrag eingeben: \u00E4\u00F6\u00FC\u00C4\u00D6\u00DC"},
    {"9,75 €", L"9,75 \u20AC"},
    {"\xF0\x9F\x92\xB6", L"\xD83D\xDCB6"},              // beyond the BMP: a surrogate pair
    {"\xF4\x8F\xBF\xBF", L"\xDBFF\xDFFF"},              // the last code point there is
    {"\xEF\xBF\xBD", L"\xFFFD"},                        // the replacement character itself
    {std::string_view("a\0b", 3), std::wstring_view(L"a\0b", 3)},  // a NUL inside is a character
    {"\r\n\t", L"\r\n\t"},
};

TEST(Utf16, WellFormedTextsComeThroughBothWaysUnchanged) {
    for (const Pair& pair : kWellFormed) {
        EXPECT_EQ(Units(Widen(pair.utf8)), Units(pair.wide)) << pair.utf8;
        EXPECT_EQ(Narrow(pair.wide), pair.utf8) << Units(pair.wide);
    }
}

// A malformed UTF-8 sequence becomes U+FFFD; what stands around it is kept.
constexpr Pair kMalformedUtf8[] = {
    {"a\x80z", L"a\xFFFDz"},              // a continuation byte with no lead
    {"a\xFFz", L"a\xFFFDz"},              // a byte that never occurs in UTF-8
    {"a\xF5z", L"a\xFFFDz"},              // a lead beyond U+10FFFF
    {"12,5\xC3", L"12,5\xFFFD"},          // cut at the end after its lead
    {"\xC3(", L"\xFFFD("},                // a lead followed by no continuation
};

TEST(Utf16, MalformedUtf8BecomesReplacementCharacters) {
    for (const Pair& pair : kMalformedUtf8) {
        EXPECT_EQ(Units(Widen(pair.utf8)), Units(pair.wide)) << Units(Widen(pair.utf8));
    }
}

// A surrogate without its partner becomes U+FFFD; the text goes on after it.
constexpr Pair kLoneSurrogates[] = {
    {"a\xEF\xBF\xBDz", L"a\xD83Dz"},      // a high surrogate followed by a plain unit
    {"a\xEF\xBF\xBDz", L"a\xDCB6z"},      // a low surrogate with no high one before
    {"12\xEF\xBF\xBD", L"12\xD83D"},      // a high surrogate at the end
    {"\xEF\xBF\xBD\xEF\xBF\xBD", L"\xDCB6\xD83D"},  // a pair in the wrong order
};

TEST(Utf16, LoneSurrogatesBecomeReplacementCharacters) {
    for (const Pair& pair : kLoneSurrogates) EXPECT_EQ(Narrow(pair.wide), pair.utf8) << Units(pair.wide);
}

// A long text, as the batch converter's console writes and the message boxes take them.
TEST(Utf16, LongTextComesThroughWhole) {
    std::string utf8;
    std::wstring wide;
    for (int i = 0; i < 100000; ++i) {
        utf8 += "ä€\xF0\x9F\x92\xB6x";
        wide += L"\u00E4\u20AC\xD83D\xDCB6x";
    }
    EXPECT_EQ(Widen(utf8), wide);
    EXPECT_EQ(Narrow(wide), utf8);
}

}  // namespace

// The layout of a message box's text, with a measure of fixed widths per character: every
// text is laid out at every width over a range, so that lines end at every position around the
// limit, and each layout is checked to lose nothing, to wrap no earlier than it must and to
// stay within its area.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vcl/message_layout.h"

namespace {

using vcl::LayOutMessage;
using vcl::TMessageArea;
using vcl::TMessageLayout;

constexpr int kLineHeight = 10;

std::size_t CodePointLength(unsigned char lead) { return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1; }

// Blank 3, tab 24, other ASCII 7, "…" 8, combining acute 0, enclosing circle 12 (as a face
// without marks draws it), anything else 9.
int FixedWidth(std::string_view text) {
    int width = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = CodePointLength(static_cast<unsigned char>(text[at]));
        const std::string_view c = text.substr(at, length);
        width += c == " " ? 3 : c == "\t" ? 24 : c == "\u2026" ? 8 : c == "\u0301" ? 0 : c == "\u20DD" ? 12 : length == 1 ? 7 : 9;
        at += length;
    }
    return width;
}

TMessageLayout Lay(std::string_view text, int width, int lines = 1000, int cutLines = 1000) {
    return LayOutMessage(text, {width, width, lines * kLineHeight, cutLines * kLineHeight}, kLineHeight, FixedWidth);
}

std::vector<std::string> Texts(const TMessageLayout& layout) {
    std::vector<std::string> texts;
    for (const auto& line : layout.lines) texts.push_back(line.text);
    return texts;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool OnlyBlanks(std::string_view s) {
    for (char c : s)
        if (!IsBlank(c)) return false;
    return true;
}

// A gap between two lines: a blank run (the line was wrapped there), nothing (a word longer
// than a line was broken), or blanks the paragraph ended with and then one line break.
enum class Gap { Wrapped, Broken, Paragraph, Bad };
Gap KindOf(std::string_view gap) {
    if (gap.empty()) return Gap::Broken;
    const std::size_t text = gap.find_first_not_of(" \t");
    if (text == std::string_view::npos) return Gap::Wrapped;
    const std::string_view rest = gap.substr(text);
    return rest == "\r\n" || rest == "\r" || rest == "\n" ? Gap::Paragraph : Gap::Bad;
}

std::string WordAt(std::string_view text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size() && !IsBlank(text[end]) && text[end] != '\r' && text[end] != '\n') ++end;
    return std::string(text.substr(at, end - at));
}

// Everything a layout of `text` at `width` must hold when the text is not cut.
void ExpectWhole(const std::string& text, int width) {
    const TMessageLayout layout = Lay(text, width);
    SCOPED_TRACE("width " + std::to_string(width) + ", text \"" + text.substr(0, 60) + "\"");
    ASSERT_FALSE(layout.lines.empty());
    ASSERT_FALSE(layout.cut);
    EXPECT_EQ(layout.lines.front().begin, 0u);
    int widest = 0;
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        const auto& line = layout.lines[i];
        ASSERT_LE(line.begin, line.end);
        EXPECT_EQ(line.text, text.substr(line.begin, line.end - line.begin)) << "line " << i;
        EXPECT_EQ(line.width, FixedWidth(line.text)) << "line " << i;
        widest = std::max(widest, line.width);
        // Wider than the limit only when its one character is.
        if (line.width > width) {
            const std::size_t first = CodePointLength(static_cast<unsigned char>(line.text[0]));
            EXPECT_EQ(FixedWidth(line.text.substr(0, first)), line.width) << "line " << i << " \"" << line.text << "\"";
        }
        EXPECT_NE(line.text.substr(0, 2), "\xCC\x81") << "a line starts with a combining mark";
        if (i == 0) continue;
        const auto& previous = layout.lines[i - 1];
        ASSERT_LE(previous.end, line.begin) << "line " << i;
        const std::string_view gap = std::string_view(text).substr(previous.end, line.begin - previous.end);
        const Gap kind = KindOf(gap);
        ASSERT_NE(kind, Gap::Bad) << "lost between lines " << i - 1 << " and " << i << ": \"" << gap << "\"";
        if (kind == Gap::Wrapped) {
            // The next word would not have fitted on the line before.
            const std::size_t upTo = line.begin + WordAt(text, line.begin).size();
            EXPECT_GT(FixedWidth(text.substr(previous.begin, upTo - previous.begin)), width)
                << "line " << i - 1 << " \"" << previous.text << "\" wrapped too early";
            EXPECT_FALSE(IsBlank(previous.text.back())) << "line " << i - 1 << " ends in a blank";
        }
        if (kind == Gap::Broken) {
            EXPECT_GT(FixedWidth(text.substr(previous.begin, line.begin - previous.begin + 1)), width)
                << "line " << i - 1 << " broken inside a word before it was full";
        }
    }
    EXPECT_TRUE(OnlyBlanks(std::string_view(text).substr(layout.lines.back().end))) << "the end was lost";
    EXPECT_EQ(layout.size, (vcl::TSize{widest, static_cast<int>(layout.lines.size()) * kLineHeight}));
}

std::string Repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

TEST(MessageLayout, NothingIsLostWhereverTheLinesEnd) {
    const std::string sentence =
        "Bitte rechnen Sie zwölf Dollar und fünfzig Cent in Euro um, und zwar zum heutigen Kurs der Bank, danke";
    const std::vector<std::string> texts = {
        "aaaaaa" + sentence,
        "'aaaaaa" + sentence + "' ist kein gültiger Gleitkommawert.",
        Repeated("1 ", 150),
        Repeated("a  b   c    d ", 12),                                      // blank runs
        "   eingerückt und " + Repeated("x", 120) + " kurz " + Repeated("y", 40),  // a word longer than a line
        Repeated("Spalte\tWert\t0,78\t\t", 10),                              // tabs
        Repeated("שלום עולם ", 20) + "\u202E78,0 \u0660\u06F5 " + Repeated("مرحبا ", 15),  // right to left
        Repeated("e\u0301\u0301", 80) + " " + Repeated("Cafe\u0301 ", 20),  // combining marks
        "Zeile\r\nZeile\rZeile\nZeile\r\r" + sentence + "   \r" + Repeated(" ", 40) + "\rEnde",
        Repeated("Kurs ", 60) + Repeated(" ", 30),                          // blanks at the end
    };
    for (const std::string& text : texts)
        for (int width = 20; width <= 260; ++width) ExpectWhole(text, width);
}

TEST(MessageLayout, LinesAsAUserReadsThem) {
    struct Case {
        const char* text;
        int width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"aaa bbb ccc", 49, {"aaa bbb", "ccc"}},
        {"aaa bbb ccc", 45, {"aaa bbb", "ccc"}},  // "aaa bbb" fits exactly, its blank would not
        {"aaa bbb ccc", 44, {"aaa", "bbb", "ccc"}},
        {"xxxxxxxxxx", 21, {"xxx", "xxx", "xxx", "x"}},
        {"ab   cd", 20, {"ab", "cd"}},
        {"Kurswandler (V1.0)\rProgramm\r\rEnde", 500, {"Kurswandler (V1.0)", "Programm", "", "Ende"}},
        {"a\r\nb\nc\r", 500, {"a", "b", "c", ""}},
        {"", 500, {""}},
        {"W", 3, {"W"}},  // a character wider than a line still stands on one
        {"1\u20DD\u20DD a", 40, {"1\u20DD\u20DD", "a"}},                          // a digit in two circles: 31
        {"1\u20DD\u20DD\u20DD\u20DD", 30, {"1\u20DD", "\u20DD\u20DD", "\u20DD"}},  // too wide with its marks
    };
    for (const Case& c : cases) EXPECT_EQ(Texts(Lay(c.text, c.width)), c.lines) << c.text << " at " << c.width;
}

// Only a text taller than the area is cut, once, at the end of the last line that fits the cut
// height, with "…" after as much of that line as fits beside it.
TEST(MessageLayout, OnlyATextTallerThanTheAreaIsCut) {
    struct Case {
        std::string text;
        int width, lines, cutLines;
        bool cut;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"z\rz\rz", 100, 3, 2, false, {"z", "z", "z"}},
        {"z\rz\rz\rz", 100, 3, 2, true, {"z", "z…"}},
        {"aaa bbb ccc ddd", 45, 1, 1, true, {"aaa b…"}},  // 5 × 7 + 3 + 8 = 46 would not fit
        {"aaaaaaa\r\r\r", 49, 2, 2, true, {"aaaaaaa", "…"}},
        {"aaaa   bbbb cccc", 60, 1, 1, true, {"aaaa…"}},  // no blank before the "…"
    };
    for (const Case& c : cases) {
        const TMessageLayout layout = Lay(c.text, c.width, c.lines, c.cutLines);
        EXPECT_EQ(layout.cut, c.cut) << c.text;
        EXPECT_EQ(Texts(layout), c.shown) << c.text;
        for (const auto& line : layout.lines) EXPECT_LE(line.width, c.width) << line.text;
    }
}

// A text too tall at half the screen's width takes the whole width when that shows it whole;
// one too tall even then is cut at half the width.
TEST(MessageLayout, ATextTooTallAtHalfTheWidthTakesTheWholeWidthIfThatShowsItWhole) {
    const std::string text = "aaa bbb ccc ddd eee fff";  // 18 × 7 + 5 × 3 = 141 wide
    const auto lay = [&](int wideWidth, int lines) {
        return LayOutMessage(text, {50, wideWidth, lines * kLineHeight, kLineHeight}, kLineHeight, FixedWidth);
    };
    EXPECT_EQ(Texts(lay(50, 2)), (std::vector<std::string>{"aaa bb…"}));
    EXPECT_EQ(Texts(lay(150, 2)), (std::vector<std::string>{"aaa bbb ccc ddd eee fff"}));
    EXPECT_EQ(Texts(lay(100, 2)), (std::vector<std::string>{"aaa bbb ccc ddd", "eee fff"}));
    EXPECT_EQ(Texts(lay(60, 2)), (std::vector<std::string>{"aaa bb…"}));  // 3 lines at 60 too: cut at 50
    EXPECT_EQ(Texts(lay(50, 3)), (std::vector<std::string>{"aaa bbb", "ccc ddd", "eee fff"}));
}

// A megabyte in one word is laid out a screenful at a time, without measuring the rest.
TEST(MessageLayout, AMegabyteCostsAScreenful) {
    const std::string text = "'" + std::string(1 << 20, '7') + "' ist kein gültiger Gleitkommawert.";
    std::size_t measured = 0;
    const TMessageLayout layout = LayOutMessage(text, {640, 1280, 960, 512}, 16, [&](std::string_view line) {
        measured += line.size();
        return FixedWidth(line);
    });
    EXPECT_TRUE(layout.cut);
    EXPECT_EQ(layout.lines.size(), 32u);
    EXPECT_EQ(layout.lines.back().text.substr(layout.lines.back().text.size() - 3), "…");
    EXPECT_LT(measured, 200'000u) << "bytes measured";
}

TEST(MessageArea, HalfThePrimaryScreenWideAndNoMoreThanTheBoxsScreenLeaves) {
    struct Case {
        vcl::TRect primary, screen;
        vcl::TSize chrome;
        TMessageArea area;
    };
    const Case cases[] = {
        {{0, 0, 1280, 1024}, {0, 0, 1280, 1024}, {100, 80}, {640, 1180, 944, 512}},
        {{0, 0, 1280, 1024}, {1280, 0, 1024, 768}, {100, 80}, {640, 924, 688, 384}},
        {{0, 0, 1280, 1024}, {1280, 0, 600, 300}, {100, 200}, {500, 500, 100, 100}},
        {{0, 0, 640, 480}, {0, 0, 640, 480}, {700, 500}, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        const TMessageArea area = vcl::MessageArea(c.primary, c.screen, c.chrome);
        EXPECT_EQ(area.width, c.area.width);
        EXPECT_EQ(area.wideWidth, c.area.wideWidth);
        EXPECT_EQ(area.height, c.area.height);
        EXPECT_EQ(area.cutHeight, c.area.cutHeight);
    }
}

}  // namespace

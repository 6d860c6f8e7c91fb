#include "vcl/message_layout.h"

#include <algorithm>

namespace vcl {

const char* const kEllipsis = "\u2026";

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }
bool IsContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }

// The code point that starts at `at` (0 for a broken sequence; it only matters for marks).
char32_t CodePointAt(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    if (extra == 0) return lead;
    if (at + static_cast<std::size_t>(extra) >= text.size()) return 0;
    char32_t value = lead & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) value = value << 6 | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    return value;
}

// Marks that belong to the character before them: a line never starts with one.
bool JoinsThePrevious(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x20D0 && c <= 0x20FF) ||
           c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F);
}

// Whether a line may end at `at`: between two characters, and before a mark only where a
// character with its marks is too wide for a line by itself (`splitMarks`).
bool IsBreakPoint(std::string_view text, std::size_t at, bool splitMarks = false) {
    if (at >= text.size()) return true;
    if (IsContinuationByte(static_cast<unsigned char>(text[at]))) return false;
    return splitMarks || !JoinsThePrevious(CodePointAt(text, at));
}

// The next point after `at` where a line may end, at most `end`.
std::size_t NextBreakPoint(std::string_view text, std::size_t at, std::size_t end, bool splitMarks = false) {
    do ++at;
    while (at < end && !IsBreakPoint(text, at, splitMarks));
    return at;
}

std::size_t PreviousBreakPoint(std::string_view text, std::size_t at, std::size_t begin) {
    do --at;
    while (at > begin && !IsBreakPoint(text, at));
    return at;
}

// Where a paragraph ends (its line break or the end of the message), and where the next starts.
std::size_t ParagraphEnd(std::string_view text, std::size_t from) {
    while (from < text.size() && !IsLineBreak(text[from])) ++from;
    return from;
}

std::size_t AfterLineBreak(std::string_view text, std::size_t at) {
    if (at + 1 < text.size() && text[at] == '\r' && text[at + 1] == '\n') return at + 2;
    return at + 1;
}

class Layout {
public:
    Layout(std::string_view message, const TMessageArea& area, int lineHeight, const TTextWidth& widthOf)
        : text_(message), widthOf_(widthOf), maxWidth_(std::max(1, area.width)), lineHeight_(std::max(1, lineHeight)),
          maxLines_(static_cast<std::size_t>(std::max(1, area.height / lineHeight_))),
          cutLines_(std::min(maxLines_, static_cast<std::size_t>(std::max(1, area.cutHeight / lineHeight_)))) {}

    TMessageLayout Run() {
        std::size_t from = 0;
        while (!Overflowing()) {
            const std::size_t end = ParagraphEnd(text_, from);
            WrapParagraph(from, end);
            if (end == text_.size()) break;
            from = AfterLineBreak(text_, end);
        }
        if (Overflowing()) Cut();
        TMessageLayout result;
        for (const TMessageLine& line : lines_) result.size.width = std::max(result.size.width, line.width);
        result.size.height = static_cast<int>(lines_.size()) * lineHeight_;
        result.cut = cut_;
        result.lines = std::move(lines_);
        return result;
    }

private:
    bool Overflowing() const { return lines_.size() > maxLines_; }

    int Width(std::size_t begin, std::size_t end) const { return widthOf_(text_.substr(begin, end - begin)); }

    void Add(std::size_t begin, std::size_t end) {
        lines_.push_back({std::string(text_.substr(begin, end - begin)), begin, end, Width(begin, end)});
    }

    // The paragraph's lines, until there is one more than the area holds.
    void WrapParagraph(std::size_t begin, std::size_t end) {
        if (begin == end) return Add(begin, end);
        while (begin < end && !Overflowing()) {
            const std::size_t fit = LongestFit(begin, end);
            if (fit == end) return Add(begin, end);
            std::size_t lineEnd = fit;
            // Wrapped at the last blank run that ends the visible text before `fit` (a blank
            // right at `fit` counts: the line ends where its blank would pass the limit).
            const std::size_t blank = LastBlankRun(begin, fit);
            if (blank > begin) lineEnd = blank;
            Add(begin, lineEnd);
            begin = lineEnd;
            while (begin < end && IsBlank(text_[begin])) ++begin;
        }
    }

    // The start of the last run of blanks in (begin, fit] that has visible text before it, or begin.
    std::size_t LastBlankRun(std::size_t begin, std::size_t fit) const {
        std::size_t at = fit;
        while (at > begin && !IsBlank(text_[at])) --at;
        if (at == begin && !IsBlank(text_[at])) return begin;
        while (at > begin && IsBlank(text_[at - 1])) --at;
        return at;
    }

    // The longest start of text[begin, end) that fits the width: at least one character. The
    // length is first doubled until it does not fit, so a megabyte costs about what a line does.
    // A character whose marks make it wider than a line is split before a mark.
    std::size_t LongestFit(std::size_t begin, std::size_t end) const {
        const std::size_t one = NextBreakPoint(text_, begin, end);
        const bool splitMarks = Width(begin, one) > maxWidth_;
        std::size_t fits = NextBreakPoint(text_, begin, end, splitMarks);
        if (fits == end || Width(begin, fits) > maxWidth_) return fits;
        const auto breakPoint = [&](std::size_t at) { return IsBreakPoint(text_, at, splitMarks); };
        std::size_t tried = fits;
        std::size_t tooLong = end + 1;
        while (tooLong > end) {
            tried = begin + std::min(end - begin, 2 * (tried - begin) + 32);
            while (tried < end && !breakPoint(tried)) ++tried;
            if (Width(begin, tried) > maxWidth_) {
                tooLong = tried;
            } else {
                fits = tried;
                if (tried == end) return end;
            }
        }
        // fits < tooLong: narrow down between them.
        while (true) {
            std::size_t middle = fits + (tooLong - fits) / 2;
            while (middle > fits && !breakPoint(middle)) --middle;
            if (middle == fits) middle = NextBreakPoint(text_, fits, end, splitMarks);
            if (middle >= tooLong) return fits;
            if (Width(begin, middle) > maxWidth_) tooLong = middle;
            else fits = middle;
        }
    }

    // Keeps the lines that fit the cut height; the last one ends in "…" and is shortened
    // until it fits with it.
    void Cut() {
        cut_ = true;
        lines_.resize(cutLines_);
        TMessageLine& last = lines_.back();
        std::size_t end = last.end;
        const auto withEllipsis = [&](std::size_t stop) { return std::string(text_.substr(last.begin, stop - last.begin)) + kEllipsis; };
        while (end > last.begin && IsBlank(text_[end - 1])) --end;
        while (end > last.begin && widthOf_(withEllipsis(end)) > maxWidth_) end = PreviousBreakPoint(text_, end, last.begin);
        last.end = end;
        last.text = withEllipsis(end);
        last.width = widthOf_(last.text);
    }

    std::string_view text_;
    const TTextWidth& widthOf_;
    int maxWidth_;
    int lineHeight_;
    std::size_t maxLines_;
    std::size_t cutLines_;
    std::vector<TMessageLine> lines_;
    bool cut_ = false;
};

}  // namespace

TMessageArea MessageArea(const TRect& primary, const TRect& screen, TSize chrome) {
    TMessageArea area;
    area.wideWidth = std::max(1, screen.width - chrome.width);
    area.width = std::min(area.wideWidth, std::max(1, primary.width / 2));
    area.height = std::max(1, screen.height - chrome.height);
    area.cutHeight = std::max(1, std::min(area.height, screen.height / 2));
    return area;
}

TMessageLayout LayOutMessage(std::string_view message, const TMessageArea& area, int lineHeight,
                             const TTextWidth& widthOf) {
    TMessageLayout layout = Layout(message, area, lineHeight, widthOf).Run();
    if (!layout.cut || area.wideWidth <= area.width) return layout;
    TMessageArea wide = area;
    wide.width = area.wideWidth;
    TMessageLayout wider = Layout(message, wide, lineHeight, widthOf).Run();
    return wider.cut ? layout : wider;
}

}  // namespace vcl

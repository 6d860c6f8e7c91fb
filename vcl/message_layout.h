// The text of a message box, laid out: lines from the message's line breaks, each wrapped at a
// blank to the width a box may take (anywhere inside a word longer than that), and cut with
// "…" only when the whole text is taller than the screen leaves room for. A backend measures
// and draws; what goes on which line is decided here, once for every backend.
//
//   const TMessageArea area = MessageArea(primary, screen, chrome);
//   LayOutMessage("Länge: 12,5\rDanke", area, 16, widthOf).lines -> "Länge: 12,5", "Danke"
//
// Nothing is lost: every line is a piece of the message as it stands, and between two lines
// lies only the blank run a line was wrapped at, or one line break ("\r\n", "\r" or "\n").
// A text that half the primary screen's width would make too tall is wrapped to the whole
// width the screen leaves, if it then fits; else it is cut: it ends in "…" after the last line
// that fits half the screen's height.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "vcl/types.h"

namespace vcl {

// Where a box's text may go, in pixels.
struct TMessageArea {
    int width = 1;       // the widest line
    int wideWidth = 1;   // the widest line of a text too tall at `width`
    int height = 1;      // the tallest text that is shown whole
    int cutHeight = 1;   // the height a text taller than `height` is cut to
};

// The area of a box shown on `screen`, whose other parts (frame, icon, margins, the button
// row) take `chrome`: lines at most half the primary screen wide and never wider than
// `screen` leaves, or as wide as it leaves when that shows the whole text; the text as tall as
// `screen` leaves, and cut to half its height when it is taller still.
TMessageArea MessageArea(const TRect& primary, const TRect& screen, TSize chrome);

struct TMessageLine {
    std::string text;     // as shown (UTF-8): message[begin, end), and "…" after the last of a cut text
    std::size_t begin = 0;
    std::size_t end = 0;
    int width = 0;        // as measured
};

struct TMessageLayout {
    std::vector<TMessageLine> lines;  // at least one
    bool cut = false;
    TSize size;                       // the widest line, and the lines' height together
};

// The width in pixels of one line of text (UTF-8) in the box's font.
using TTextWidth = std::function<int(std::string_view)>;

TMessageLayout LayOutMessage(std::string_view message, const TMessageArea& area, int lineHeight,
                             const TTextWidth& widthOf);

extern const char* const kEllipsis;  // "…"

}  // namespace vcl

// The button glyphs: each bitmap holds the normal image and, to its right, the disabled one.
#pragma once

#include <string>
#include <vector>

#include "palette.h"

namespace maker {

struct Glyph {
  std::string name;    // file name without ".bmp"
  IndexedImage bitmap;  // 36 x 18: normal | disabled
};

// The disabled form of a normal image: every dark pixel turns grey, with a white copy one
// pixel down and to the right, on the olive background; light pixels drop out.
IndexedImage DisabledImage(const IndexedImage& normal);

// BBRETRY, BBHELP and BBCLOSE.
std::vector<Glyph> ButtonGlyphs();

}  // namespace maker

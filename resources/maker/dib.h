// Writers for device-independent bitmaps: the 4-bit .bmp file of a glyph and .ico file of the
// application icon, both with the sixteen-colour palette, and the 32-bit .bmp files of the
// window icon.
#pragma once

#include <cstdint>
#include <vector>

#include "icon.h"
#include "palette.h"

namespace maker {

using Bytes = std::vector<std::uint8_t>;

// A BMP file: file header, 40-byte info header, 16 palette entries, uncompressed 4-bit rows
// bottom-up, each padded to four bytes.
Bytes BmpFile(const IndexedImage& image);

// A BMP file of a square true-colour image: file header, 40-byte info header, rows of blue,
// green, red and alpha bytes bottom-up (the alpha not premultiplied).
Bytes BmpFile(const RgbaImage& image);

// An ICO file with one image: the same bitmap at double height followed by its 1-bit mask,
// in which a set bit marks a pixel where `opaque` is false.
Bytes IcoFile(const IndexedImage& image, const std::vector<bool>& opaque);

}  // namespace maker

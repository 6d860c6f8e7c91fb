// Writers for 4-bit device-independent bitmaps: the .bmp file of a glyph and the .ico file
// of the application icon, both with the sixteen-colour palette.
#pragma once

#include <cstdint>
#include <vector>

#include "palette.h"

namespace maker {

using Bytes = std::vector<std::uint8_t>;

// A BMP file: file header, 40-byte info header, 16 palette entries, uncompressed 4-bit rows
// bottom-up, each padded to four bytes.
Bytes BmpFile(const IndexedImage& image);

// An ICO file with one image: the same bitmap at double height followed by its 1-bit mask,
// in which a set bit marks a pixel where `opaque` is false.
Bytes IcoFile(const IndexedImage& image, const std::vector<bool>& opaque);

}  // namespace maker

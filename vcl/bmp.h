// The BMP reader: uncompressed device-independent bitmaps, with or without the 14-byte file
// header, 4 bits per pixel (16 colours, as the glyphs are) or 32 bits per pixel with the alpha
// in the fourth byte (as the window icon is), bottom-up and top-down rows, the Windows header
// and its longer successors or the OS/2 1.x one. Every read is checked against the data's end.
//
//   TPixelBuffer glyph = ReadBmp(bytes);   // 36 x 18 Argb32; EInvalidGraphic on corrupt data
#pragma once

#include <string>

#include "vcl/graphics.h"

namespace vcl {

// The bitmap's pixels, Argb32 (opaque for 4-bit bitmaps); throws EInvalidGraphic with the reason
// when the bytes are not such a bitmap or claim more than kMaxPicturePixels.
TPixelBuffer ReadBmp(const std::string& bytes);

}  // namespace vcl

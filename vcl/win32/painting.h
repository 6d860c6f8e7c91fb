// How the Win32 backend draws what the system does not: labels, the heading panel, the bevel,
// the glyph buttons and pictures, in the classic three-dimensional look.
#pragma once

#include <functional>
#include <string>

#include "vcl/win32/win32.h"

namespace vcl::win32 {

// Opaque: the rectangle in `face`, the text at its top left in the font's colour.
void DrawLabel(HDC dc, const TRect& bounds, TColor face, const TFont& font, const std::wstring& text);
// A raised one-pixel outer bevel around the face, the caption centred both ways.
void DrawPanel(HDC dc, const RECT& client, TColor face, const TFont& font, const std::wstring& caption);
// A one-pixel sunken frame along the edges; the inside is left as it is.
void DrawLoweredBox(HDC dc, const TRect& bounds);
// A push button: glyph and caption where the layer's button layout puts them; with the focus,
// a dark outline and the dotted focus rectangle.
void DrawGlyphButton(HDC dc, const RECT& client, bool pressed, bool focused, const TFont& font,
                     const std::wstring& caption, const TPixelBuffer* glyph);
// Lets `paint` draw into bounds of dc through a canvas whose origin is the rectangle's top left.
void PaintPicture(HDC dc, const TRect& bounds, const std::function<void(TCanvas&)>& paint);
// Copies pixels 1:1 with their top left at (x, y); fully transparent pixels are skipped.
void DrawPixels(HDC dc, int x, int y, const TPixelBuffer& pixels);

}  // namespace vcl::win32

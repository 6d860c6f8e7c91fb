// Plain value types of the layer: points, sizes, rectangles, colours and pixel buffers.
// They carry no toolkit type, so the neutral classes and both backends share them.
//
//   TRect r{8, 152, 136, 101};        // left, top, width, height
//   r.Right() -> 144   r.Bottom() -> 253
//   TColor navy = clNavy;             // 0x00BBGGRR, or 0x80000000 | system colour index
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vcl {

struct TPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
    int width = 0;
    int height = 0;
    bool IsEmpty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const TSize&, const TSize&) = default;
};

struct TRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    int Right() const { return left + width; }    // one past the last column
    int Bottom() const { return top + height; }   // one past the last row
    TPoint TopLeft() const { return {left, top}; }
    TSize Size() const { return {width, height}; }
    bool IsEmpty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

// The overlap of two rectangles; empty (width or height 0) when they do not meet. Computed in
// 64 bits, so rectangles near the int range do not overflow.
TRect Intersect(const TRect& a, const TRect& b);

// Where a window of `outer` size stands centred on `screen`: the differences halved and
// truncated, never left of or above the screen's corner.
//   {0, 0, 1280, 1024}, {267, 343} -> 506, 340      {0, 0, 640, 480}, {700, 300} -> 0, 90
TPoint CentredTopLeft(const TRect& screen, TSize outer);

// Colours as the layout names them: 0x00BBGGRR, or a system colour (0x80000000 | index).
using TColor = uint32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clNavy = 0x800000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clWindow = 0x80000005;
constexpr TColor clWindowText = 0x80000008;
constexpr TColor clBtnFace = 0x8000000F;
// A system colour's index is its low byte (clWindow -> COLOR_WINDOW, 5).
constexpr bool IsSystemColor(TColor color) { return (color & 0x80000000u) != 0; }
constexpr unsigned RedOf(TColor c) { return c & 0xFF; }
constexpr unsigned GreenOf(TColor c) { return (c >> 8) & 0xFF; }
constexpr unsigned BlueOf(TColor c) { return (c >> 16) & 0xFF; }

// One pixel of a buffer: 0xAARRGGBB (alpha 0xFF is opaque, 0 fully transparent).
using TPixel = uint32_t;
constexpr TPixel OpaquePixel(unsigned r, unsigned g, unsigned b) { return 0xFF000000u | r << 16 | g << 8 | b; }

// A picture's pixels in memory, rows top-down with no padding between them.
//   Argb32:   4 bytes a pixel, one TPixel in native byte order (what bitmaps and glyphs hold)
//   Rgb24:    3 bytes a pixel, R, G, B (libjpeg's full-colour output)
//   Indexed8: 1 byte a pixel, an index into `palette` (libjpeg's output of at most 236 colours)
enum class TPixelFormat { Argb32, Rgb24, Indexed8 };

struct TPixelBuffer {
    int width = 0;
    int height = 0;
    TPixelFormat format = TPixelFormat::Argb32;
    std::vector<uint8_t> bytes;   // height rows of width * BytesPerPixel(format) bytes
    std::vector<TPixel> palette;  // Indexed8 only

    // A buffer of that size and format, every byte 0; empty when either side is not positive.
    static TPixelBuffer Make(int width, int height, TPixelFormat format);
    bool IsNull() const { return width <= 0 || height <= 0; }
    size_t Stride() const;
    uint8_t* Row(int y) { return bytes.data() + static_cast<size_t>(y) * Stride(); }
    const uint8_t* Row(int y) const { return bytes.data() + static_cast<size_t>(y) * Stride(); }
    // The pixel at (x, y) as 0xAARRGGBB whatever the format; SetPixel only for Argb32.
    TPixel PixelAt(int x, int y) const;
    void SetPixel(int x, int y, TPixel pixel);
};

int BytesPerPixel(TPixelFormat format);

}  // namespace vcl

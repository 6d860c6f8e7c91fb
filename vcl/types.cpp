/*
 * Implements rectangle arithmetic and access to pixel buffers. Make fixes a buffer's size and
 * format, and Stride and the pixel functions derive every byte position from those, so the fields
 * must stay in step with bytes. Coordinates are not range-checked; callers keep them inside the
 * buffer.
 */
#include "vcl/types.h"

#include <algorithm>
#include <cstring>

namespace vcl {

TRect Intersect(const TRect& a, const TRect& b) {
    const int64_t left = std::max<int64_t>(a.left, b.left);
    const int64_t top = std::max<int64_t>(a.top, b.top);
    const int64_t right = std::min<int64_t>(int64_t{a.left} + a.width, int64_t{b.left} + b.width);
    const int64_t bottom = std::min<int64_t>(int64_t{a.top} + a.height, int64_t{b.top} + b.height);
    // Right and bottom are exclusive, so touching rectangles do not meet: {0, 0, 10, 10} and {10,
    // 0, 5, 5} give left 10 and right 10, hence empty.
    if (right <= left || bottom <= top) return {};
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
            static_cast<int>(bottom - top)};
}

TPoint CentredTopLeft(const TRect& screen, TSize outer) {
    // The offset is relative to the screen's corner: {1280, 0, 1280, 1024} with {267, 343} gives
    // 1786, 340.
    return {screen.left + std::max(0, (screen.width - outer.width) / 2),
            screen.top + std::max(0, (screen.height - outer.height) / 2)};
}

int BytesPerPixel(TPixelFormat format) {
    switch (format) {
    case TPixelFormat::Argb32: return 4;
    case TPixelFormat::Rgb24: return 3;
    case TPixelFormat::Indexed8: return 1;
    }
    return 4;
}

TPixelBuffer TPixelBuffer::Make(int width, int height, TPixelFormat format) {
    TPixelBuffer buffer;
    if (width <= 0 || height <= 0) return buffer;
    buffer.width = width;
    buffer.height = height;
    buffer.format = format;
    // A 3 x 2 Rgb24 buffer has a stride of 9 and 18 bytes. Zero bytes read as transparent in
    // Argb32 but as opaque black in Rgb24.
    buffer.bytes.assign(buffer.Stride() * static_cast<size_t>(height), 0);
    return buffer;
}

size_t TPixelBuffer::Stride() const { return static_cast<size_t>(width) * static_cast<size_t>(BytesPerPixel(format)); }

TPixel TPixelBuffer::PixelAt(int x, int y) const {
    const uint8_t* at = Row(y) + static_cast<size_t>(x) * static_cast<size_t>(BytesPerPixel(format));
    switch (format) {
    case TPixelFormat::Argb32: {
        TPixel pixel;
        // Copied, since a byte vector's data may not be read through a TPixel pointer.
        std::memcpy(&pixel, at, sizeof pixel);
        return pixel;
    }
    case TPixelFormat::Rgb24: return OpaquePixel(at[0], at[1], at[2]);
    // An index past the palette's end reads as fully transparent.
    case TPixelFormat::Indexed8: return *at < palette.size() ? palette[*at] : 0;
    }
    return 0;
}

void TPixelBuffer::SetPixel(int x, int y, TPixel pixel) {
    // Steps four bytes a pixel whatever the format, so another format would have neighbouring
    // pixels overwritten.
    std::memcpy(Row(y) + static_cast<size_t>(x) * sizeof pixel, &pixel, sizeof pixel);
}

}  // namespace vcl

// A canvas of the layer's own, in memory, for the picture tests.
#pragma once

#include <gtest/gtest.h>

#include "vcl/backend.h"

namespace vcl {

// A surface in memory: every pixel `background` until drawn on; it shows all of itself, and a
// draw off it is a failure.
class MemoryCanvas : public TCanvas {
public:
    MemoryCanvas(int width, int height, TPixel background = OpaquePixel(255, 0, 0))
        : pixels_(TPixelBuffer::Make(width, height, TPixelFormat::Argb32)) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) pixels_.SetPixel(x, y, background);
    }
    TRect VisibleArea() const override { return {0, 0, pixels_.width, pixels_.height}; }
    void DrawPixels(TPoint at, const TPixelBuffer& pixels) override {
        ++draws;
        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x) {
                const int dx = at.x + x, dy = at.y + y;
                ASSERT_TRUE(dx >= 0 && dy >= 0 && dx < pixels_.width && dy < pixels_.height) << "drawn off the canvas";
                pixels_.SetPixel(dx, dy, pixels.PixelAt(x, y));
            }
    }
    TPixel At(int x, int y) const { return pixels_.PixelAt(x, y); }
    int draws = 0;

private:
    TPixelBuffer pixels_;
};

}  // namespace vcl

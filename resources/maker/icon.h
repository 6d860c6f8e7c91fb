// The application icon: a green dollar sign passing into a blue euro sign on a gold coin.
// One drawing, kept as a list of shapes on a 256-unit square, gives the true-colour PNG
// sizes, the scalable SVG and the 16-colour 32 x 32 image of the ICO file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "palette.h"

namespace maker {

struct Rgba {
  std::uint8_t r, g, b, a;
};

struct RgbaImage {
  int size = 0;              // square
  std::vector<Rgba> pixels;  // row 0 at the top
};

RgbaImage RenderIcon(int size);

// The icon in palette colours, each pixel taking the colour that covers most of it;
// `opaque` is false where the background shows.
struct PaletteIcon {
  IndexedImage image;
  std::vector<bool> opaque;
};
PaletteIcon RenderPaletteIcon(int size);

std::string IconSvg();

}  // namespace maker

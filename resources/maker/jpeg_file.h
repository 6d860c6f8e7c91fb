// The photograph as a JPEG file: baseline, JFIF 1.00, YCbCr without chroma subsampling.
#pragma once

#include <cstdint>
#include <vector>

namespace maker {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;  // three bytes a pixel, rows top-down
};

std::vector<std::uint8_t> JpegFile(const RgbImage& image, int quality);

}  // namespace maker

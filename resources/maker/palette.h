// The sixteen-colour palette of the glyphs and the icon, and pictures drawn in it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace maker {

struct Rgb {
  std::uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

// The classic 4-bit display palette, in its usual order (index 3 is olive).
inline constexpr std::array<Rgb, 16> kPalette{{
    {0, 0, 0},       {128, 0, 0},     {0, 128, 0},   {128, 128, 0},
    {0, 0, 128},     {128, 0, 128},   {0, 128, 128}, {128, 128, 128},
    {192, 192, 192}, {255, 0, 0},     {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},     {255, 0, 255},   {0, 255, 255}, {255, 255, 255},
}};

enum PaletteIndex : std::uint8_t {
  kBlack, kMaroon, kGreen, kOlive, kNavy, kPurple, kTeal, kGray,
  kSilver, kRed, kLime, kYellow, kBlue, kFuchsia, kAqua, kWhite,
};

// A picture whose pixels are palette indices, row 0 at the top.
struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;

  IndexedImage(int w, int h, std::uint8_t fill) : width(w), height(h), pixels(std::size_t(w) * h, fill) {}
  std::uint8_t At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
  void Set(int x, int y, std::uint8_t index) { pixels[std::size_t(y) * width + x] = index; }
};

// Pictures are written in the maker's source as rows of letters, one letter a pixel:
//   . olive   k black   m maroon   g green   n navy   p purple  t teal    d dark grey
//   s silver  r red     l lime     y yellow  b blue   f fuchsia c cyan    w white
// Throws std::invalid_argument on an unknown letter or rows of unequal length.
IndexedImage FromLetters(const std::vector<std::string_view>& rows);

}  // namespace maker

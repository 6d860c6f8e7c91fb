// The maker's pieces: letters to palette pixels, the disabled-image rule, and the BMP and ICO
// writers read back by Qt's decoders pixel by pixel.

#include <QImage>
#include <gtest/gtest.h>

#include <stdexcept>

#include "resources/maker/dib.h"
#include "resources/maker/glyphs.h"
#include "resources/maker/icon.h"
#include "resources/maker/palette.h"

namespace resources_test {
namespace {

using maker::IndexedImage;

QColor PaletteColour(std::uint8_t index) {
  // at() throws for an index outside the palette instead of reading past it.
  const maker::Rgb c = maker::kPalette.at(index);
  return QColor(c.r, c.g, c.b);
}

// Data that Qt cannot decode leaves the image null, so callers check the size before they look at
// pixels.
QImage Decode(const maker::Bytes& bytes, const char* format) {
  QImage image;
  image.loadFromData(bytes.data(), int(bytes.size()), format);
  return image;
}

TEST(Letters, MapToThePaletteInOrder) {
  const IndexedImage image = maker::FromLetters({"kmg.nptd", "srlybfcw"});
  ASSERT_EQ(image.width, 8);
  ASSERT_EQ(image.height, 2);
  // Sixteen letters in two rows of eight must give the indices 0 to 15 in reading order: '.' is
  // the fourth letter and has index 3.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(image.At(i % 8, i / 8), i) << "letter " << i;
  EXPECT_EQ(PaletteColour(maker::kOlive), QColor(128, 128, 0));
}

// The first call fails on the unknown letter x, the second on rows of four and three letters.
TEST(Letters, RejectUnknownLettersAndRaggedRows) {
  EXPECT_THROW(maker::FromLetters({"..x."}), std::invalid_argument);
  EXPECT_THROW(maker::FromLetters({"....", "..."}), std::invalid_argument);
}

TEST(DisabledImage, DarkPixelsTurnGreyOverAWhiteCopyAndLightOnesDropOut) {
  const IndexedImage normal = maker::FromLetters({
      "n.c.",
      "....",
      ".kw.",
      "....",
  });
  // Each dark pixel leaves grey in its place and white one step right and down: k at (1, 2) gives
  // d at (1, 2) and w at (2, 3). The light c and w leave nothing.
  const IndexedImage expected = maker::FromLetters({
      "d...",
      ".w..",
      ".d..",
      "..w.",
  });
  const IndexedImage disabled = maker::DisabledImage(normal);
  EXPECT_EQ(disabled.pixels, expected.pixels);
}

TEST(Glyphs, EachBitmapIsTheNormalImageBesideItsDisabledForm) {
  const std::vector<maker::Glyph> glyphs = maker::ButtonGlyphs();
  ASSERT_EQ(glyphs.size(), 3u);
  for (const maker::Glyph& glyph : glyphs) {
    SCOPED_TRACE(glyph.name);
    ASSERT_EQ(glyph.bitmap.width, 36);
    ASSERT_EQ(glyph.bitmap.height, 18);
    // The left half is copied out so that the disabled form can be computed afresh and compared
    // with the right half; the fill colour is overwritten completely.
    IndexedImage normal(18, 18, maker::kOlive);
    for (int y = 0; y < 18; ++y)
      for (int x = 0; x < 18; ++x) normal.Set(x, y, glyph.bitmap.At(x, y));
    const IndexedImage disabled = maker::DisabledImage(normal);
    for (int y = 0; y < 18; ++y)
      for (int x = 0; x < 18; ++x) ASSERT_EQ(glyph.bitmap.At(18 + x, y), disabled.At(x, y)) << x << "," << y;
    EXPECT_EQ(glyph.bitmap.At(0, 17), maker::kOlive);
  }
}

// Odd widths exercise the half-filled last byte and the row padding.
class BmpWriter : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(BmpWriter, QtReadsBackEveryPixel) {
  const auto [width, height] = GetParam();
  IndexedImage image(width, height, 0);
  // Neighbours differ by 7 across and 3 down, modulo 16, so swapped half-bytes or shifted rows
  // show up as wrong colours.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.Set(x, y, std::uint8_t((x * 7 + y * 3) % 16));
  const QImage decoded = Decode(maker::BmpFile(image), "BMP");
  ASSERT_EQ(decoded.size(), QSize(width, height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      ASSERT_EQ(decoded.pixelColor(x, y), PaletteColour(image.At(x, y))) << "pixel " << x << "," << y;
}

// At four bits a pixel, a row of 9 takes 5 bytes padded to 8, and a row of 36 takes 18 padded to
// 20.
INSTANTIATE_TEST_SUITE_P(Sizes, BmpWriter,
                         ::testing::Values(std::pair{36, 18}, std::pair{1, 1}, std::pair{3, 2}, std::pair{9, 5}));

TEST(IcoWriter, QtReadsBackColoursAndTransparency) {
  const maker::PaletteIcon icon = maker::RenderPaletteIcon(32);
  const QImage decoded = Decode(maker::IcoFile(icon.image, icon.opaque), "ICO");
  ASSERT_EQ(decoded.size(), QSize(32, 32));
  int opaque = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const QColor got = decoded.pixelColor(x, y);
      // The mask runs row by row from the top, one entry per pixel. Where it is false only the
      // alpha counts, and the colour is not compared.
      if (!icon.opaque[std::size_t(y) * 32 + x]) {
        ASSERT_EQ(got.alpha(), 0) << "pixel " << x << "," << y;
        continue;
      }
      ++opaque;
      ASSERT_EQ(got, PaletteColour(icon.image.At(x, y))) << "pixel " << x << "," << y;
    }
  }
  // Without this, an icon that is transparent throughout would pass the loop with no colour
  // compared.
  EXPECT_GT(opaque, 32 * 32 / 2) << "the coin fills most of the icon";
}

TEST(IcoWriter, RefusesAMaskOfTheWrongSize) {
  const IndexedImage image(4, 4, 0);
  // A 4 by 4 image needs 16 mask entries; 15 is one short.
  EXPECT_THROW(maker::IcoFile(image, std::vector<bool>(15, true)), std::invalid_argument);
}

TEST(Icon, SixteenColourImageFollowsTheTrueColourOne) {
  const maker::PaletteIcon palette = maker::RenderPaletteIcon(32);
  const maker::RgbaImage colour = maker::RenderIcon(32);
  for (int i = 0; i < 32 * 32; ++i) {
    const std::uint8_t alpha = colour.pixels[i].a;
    // Only fully transparent and fully opaque pixels are bound to a mask value; partly covered
    // edge pixels may fall either way.
    if (alpha == 0) {
      EXPECT_FALSE(palette.opaque[i]) << "pixel " << i;
    } else if (alpha == 255) {
      EXPECT_TRUE(palette.opaque[i]) << "pixel " << i;
    }
  }
}

}  // namespace
}  // namespace resources_test

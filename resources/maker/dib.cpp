/*
 * Serialises pictures into byte vectors field by field, low byte first, so the output does not
 * depend on the host's byte order or struct padding. The public functions work out offsets and
 * sizes before writing, because the headers precede the data they measure, and then append
 * everything in file order to one vector. The indexed BMP and the ICO share PutBitmap, while the
 * true-colour BMP writes its own rows.
 */
#include "dib.h"

#include <stdexcept>

namespace maker {
namespace {

constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kPaletteSize = 16 * 4;

void Put16(Bytes& out, std::uint32_t value) {
  out.push_back(std::uint8_t(value));
  out.push_back(std::uint8_t(value >> 8));
}

void Put32(Bytes& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// Rounds a row up to whole 32-bit units: 18 pixels at 4 bits are 72 bits, so (72 + 31) / 32 = 3
// units, or 12 bytes.
std::uint32_t RowBytes(int width, int bits_per_pixel) { return ((width * bits_per_pixel + 31) / 32) * 4; }

std::uint32_t PixelBytes(const IndexedImage& image) { return RowBytes(image.width, 4) * image.height; }

void PutInfoHeader(Bytes& out, int width, int height, int bits_per_pixel, std::uint32_t image_bytes,
                   std::uint32_t colours) {
  Put32(out, kInfoHeaderSize);
  Put32(out, std::uint32_t(width));
  Put32(out, std::uint32_t(height));
  Put16(out, 1);   // planes
  Put16(out, std::uint32_t(bits_per_pixel));
  Put32(out, 0);   // no compression
  Put32(out, image_bytes);
  Put32(out, 0);   // no preferred resolution
  Put32(out, 0);
  Put32(out, colours);
  Put32(out, 0);   // all colours important
}

void PutFileHeader(Bytes& out, std::uint32_t offset, std::uint32_t pixels) {
  out.push_back('B');
  out.push_back('M');
  Put32(out, offset + pixels);
  Put32(out, 0);  // reserved
  Put32(out, offset);
}

// Info header, palette and the 4-bit rows; `header_height` is twice the height in icons.
void PutBitmap(Bytes& out, const IndexedImage& image, int header_height, std::uint32_t image_bytes) {
  // The given height goes into the header only; the loop below writes image.height rows, so for an
  // icon the caller must append the mask rows itself.
  PutInfoHeader(out, image.width, header_height, 4, image_bytes, 16);
  for (const Rgb& colour : kPalette) {
    out.push_back(colour.b);
    out.push_back(colour.g);
    out.push_back(colour.r);
    out.push_back(0);
  }
  const std::uint32_t row_bytes = RowBytes(image.width, 4);
  for (int y = image.height - 1; y >= 0; --y) {
    Bytes row(row_bytes, 0);
    // Even x fills the high half of a byte and odd x the low half, so x = 5 lands in the low half
    // of row[2]. Indices must stay below 16 to fit.
    for (int x = 0; x < image.width; ++x)
      row[x / 2] |= std::uint8_t(image.At(x, y) << (x % 2 == 0 ? 4 : 0));
    out.insert(out.end(), row.begin(), row.end());
  }
}

void PutMask(Bytes& out, const IndexedImage& image, const std::vector<bool>& opaque) {
  const std::uint32_t row_bytes = RowBytes(image.width, 1);
  for (int y = image.height - 1; y >= 0; --y) {
    Bytes row(row_bytes, 0);
    // The leftmost pixel is the top bit: a transparent pixel at x = 10 sets 0x20 in row[1].
    for (int x = 0; x < image.width; ++x)
      if (!opaque[std::size_t(y) * image.width + x]) row[x / 8] |= std::uint8_t(0x80 >> (x % 8));
    out.insert(out.end(), row.begin(), row.end());
  }
}

}  // namespace

Bytes BmpFile(const IndexedImage& image) {
  // Pixels start at 14 + 40 + 64 = 118; a 36 x 18 glyph adds 18 rows of 20 bytes, giving a
  // 478-byte file.
  const std::uint32_t offset = 14 + kInfoHeaderSize + kPaletteSize;
  const std::uint32_t pixels = PixelBytes(image);
  Bytes out;
  PutFileHeader(out, offset, pixels);
  PutBitmap(out, image, image.height, pixels);
  return out;
}

Bytes BmpFile(const RgbaImage& image) {
  const std::uint32_t offset = 14 + kInfoHeaderSize;
  const std::uint32_t pixels = RowBytes(image.size, 32) * std::uint32_t(image.size);
  Bytes out;
  PutFileHeader(out, offset, pixels);
  PutInfoHeader(out, image.size, image.size, 32, pixels, 0);
  // At four bytes a pixel each row is already a multiple of four, so no padding is written.
  for (int y = image.size - 1; y >= 0; --y) {
    for (int x = 0; x < image.size; ++x) {
      const Rgba& p = image.pixels[std::size_t(y) * std::size_t(image.size) + std::size_t(x)];
      out.insert(out.end(), {p.b, p.g, p.r, p.a});
    }
  }
  return out;
}

Bytes IcoFile(const IndexedImage& image, const std::vector<bool>& opaque) {
  // The directory entry has one byte for each dimension, and PutMask indexes `opaque` by pixel, so
  // the mask must match the image exactly.
  if (image.width > 255 || image.height > 255 || opaque.size() != image.pixels.size())
    throw std::invalid_argument("icon image and mask do not fit");
  const std::uint32_t mask_bytes = RowBytes(image.width, 1) * image.height;
  const std::uint32_t pixels = PixelBytes(image);
  // For a 32 x 32 icon this is 40 + 64 + 512 + 128 = 744 bytes.
  const std::uint32_t entry_bytes = kInfoHeaderSize + kPaletteSize + pixels + mask_bytes;
  Bytes out;
  Put16(out, 0);  // reserved
  Put16(out, 1);  // icon
  Put16(out, 1);  // one image
  out.push_back(std::uint8_t(image.width));
  out.push_back(std::uint8_t(image.height));
  out.push_back(16);  // colours
  out.push_back(0);
  Put16(out, 1);  // planes
  Put16(out, 4);  // bits per pixel
  Put32(out, entry_bytes);
  Put32(out, 6 + 16);  // offset of the image
  PutBitmap(out, image, 2 * image.height, pixels + mask_bytes);
  PutMask(out, image, opaque);
  return out;
}

}  // namespace maker

// The committed pictures, read byte by byte and through independent decoders (libjpeg, Qt).

#include <QColor>
#include <QFile>
#include <QImage>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <map>

#include <jpeglib.h>

#include "tests/resources/file_bytes.h"

namespace resources_test {
namespace {

// The background of both halves of a glyph. It has a saturation above zero, so the colour counts
// below must exclude it by name.
const QColor kOlive(128, 128, 0);

// ---------------------------------------------------------------------------------------
// The photograph

struct JpegSegment {
  unsigned marker;     // second byte of FF xx
  std::size_t offset;  // of the segment's payload, after the length
  unsigned length;     // payload length
};

// The segments from SOI up to and including SOS.
std::vector<JpegSegment> JpegHeaderSegments(const Bytes& b) {
  std::vector<JpegSegment> segments;
  // Starts behind the two bytes of SOI, which has no length field.
  std::size_t at = 2;
  while (at + 4 <= b.size()) {
    if (b[at] != 0xFF) throw std::runtime_error("no marker at " + std::to_string(at));
    const unsigned marker = b[at + 1];
    // The stored length counts its own two bytes but not the marker. A stored 16 means 14 bytes of
    // payload, and the next marker lies 2 + 16 bytes further on.
    const unsigned length = Be16(b, at + 2);
    segments.push_back({marker, at + 4, length - 2});
    // Compressed data follows the SOS header without a length, so the walk from segment to segment
    // cannot go on beyond it.
    if (marker == 0xDA) break;
    at += 2 + length;
  }
  return segments;
}

class Photograph : public ::testing::Test {
 protected:
  const Bytes jpeg = ReadBytes(kResourcesDir / "geld.jpg");
  // Initialised after jpeg because members are built in the order of their declaration; moving
  // this line above jpeg would walk a vector that does not exist yet.
  const std::vector<JpegSegment> segments = JpegHeaderSegments(jpeg);

  // Returns the first segment with the marker, or null. The pointer refers into segments and lives
  // as long as the fixture.
  const JpegSegment* Find(unsigned marker) const {
    for (const JpegSegment& s : segments)
      if (s.marker == marker) return &s;
    return nullptr;
  }
};

TEST_F(Photograph, StartsWithSoiAndJfif100) {
  ASSERT_GE(jpeg.size(), 20u);
  EXPECT_EQ(jpeg[0], 0xFF);
  EXPECT_EQ(jpeg[1], 0xD8);
  ASSERT_FALSE(segments.empty());
  const JpegSegment& app0 = segments.front();
  EXPECT_EQ(app0.marker, 0xE0u) << "the first segment must be APP0";
  ASSERT_GE(app0.length, 14u);
  // The length 5 is given because the identifier ends in a zero byte, at which a plain C string
  // would stop.
  EXPECT_EQ(std::string(jpeg.begin() + app0.offset, jpeg.begin() + app0.offset + 5), std::string("JFIF\0", 5));
  EXPECT_EQ(jpeg[app0.offset + 5], 1) << "JFIF major version";
  EXPECT_EQ(jpeg[app0.offset + 6], 0) << "JFIF minor version";
  EXPECT_EQ(jpeg[jpeg.size() - 2], 0xFF);
  EXPECT_EQ(jpeg[jpeg.size() - 1], 0xD9) << "ends with EOI";
}

TEST_F(Photograph, IsBaseline181x135WithThreeFullResolutionComponents) {
  // C0 to CF are the frame types except C4 (Huffman tables), C8 (reserved) and CC (arithmetic
  // conditioning), which the condition lets through.
  for (const JpegSegment& s : segments)
    if (s.marker >= 0xC1 && s.marker <= 0xCF && s.marker != 0xC4 && s.marker != 0xC8 && s.marker != 0xCC)
      ADD_FAILURE() << "frame marker FF" << std::hex << s.marker << " besides baseline SOF0";
  const JpegSegment* sof = Find(0xC0);
  ASSERT_NE(sof, nullptr) << "no SOF0";
  // The payload holds one byte of precision, two each of height and width, the component count at
  // 5, and then three bytes per component.
  const std::size_t at = sof->offset;
  EXPECT_EQ(jpeg[at], 8) << "bits per sample";
  EXPECT_EQ(Be16(jpeg, at + 1), 135u) << "height";
  EXPECT_EQ(Be16(jpeg, at + 3), 181u) << "width";
  ASSERT_EQ(jpeg[at + 5], 3) << "components";
  // Component c starts at 6 + 3c with its id, followed by its sampling factors: for c = 2 they are
  // at 12 and 13. In 0x11 the two half-bytes are the horizontal and vertical factors.
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE("component " + std::to_string(c));
    EXPECT_EQ(jpeg[at + 6 + 3 * c], c + 1) << "JFIF ids 1, 2, 3 are Y, Cb, Cr";
    EXPECT_EQ(jpeg[at + 7 + 3 * c], 0x11) << "sampling 1 x 1";
  }
  ASSERT_NE(Find(0xDA), nullptr) << "no SOS";
}

TEST_F(Photograph, SizeIsNearTheOriginalFile) {
  // Four per cent of 16447 is about 658, so sizes from 15790 to 17104 bytes pass.
  EXPECT_NEAR(double(jpeg.size()), 16447.0, 16447.0 * 0.04);
}

struct DecodedRgb {
  int width = 0, height = 0, components = 0;
  J_COLOR_SPACE stored = JCS_UNKNOWN;
  Bytes pixels;
};

// manager must stay the first member: the error handler receives a pointer to it and casts that to
// the whole structure to reach jump.
struct ErrorExit {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

DecodedRgb DecodeWithLibjpeg(const Bytes& jpeg) {
  jpeg_decompress_struct info{};
  ErrorExit errors{};
  info.err = jpeg_std_error(&errors.manager);
  // The library's default handler ends the process, and a replacement must not return to the
  // caller. It therefore jumps back to the setjmp below.
  errors.manager.error_exit = [](j_common_ptr common) {
    std::longjmp(reinterpret_cast<ErrorExit*>(common->err)->jump, 1);
  };
  DecodedRgb out;
  // Set before the first library call that can fail, so the jump has a target. After an error the
  // decoder is released and an empty image with zero sizes is returned.
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    ADD_FAILURE() << "libjpeg reported an error";
    return {};
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, jpeg.data(), jpeg.size());
  jpeg_read_header(&info, TRUE);
  // The stored colour space is known only once the header has been read. The output settings also
  // belong here, because reading the header fills in defaults and the start call acts on them.
  out.stored = info.jpeg_color_space;
  info.out_color_space = JCS_RGB;
  info.dct_method = JDCT_ISLOW;
  jpeg_start_decompress(&info);
  out.width = int(info.output_width);
  out.height = int(info.output_height);
  out.components = info.output_components;
  // The output sizes are valid only after the start call, so the buffer cannot be allocated
  // earlier.
  out.pixels.resize(std::size_t(out.width) * out.height * out.components);
  while (info.output_scanline < info.output_height) {
    // The library advances output_scanline with each row it delivers, which moves the target row
    // and ends the loop.
    JSAMPROW row = &out.pixels[std::size_t(info.output_scanline) * out.width * out.components];
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return out;
}

TEST_F(Photograph, LibjpegDecodesItTo181x135Rgb) {
  const DecodedRgb image = DecodeWithLibjpeg(jpeg);
  EXPECT_EQ(image.stored, JCS_YCbCr);
  EXPECT_EQ(image.width, 181);
  EXPECT_EQ(image.height, 135);
  EXPECT_EQ(image.components, 3);
}

// Mean colour of a rectangle of the decoded photograph.
QColor Mean(const DecodedRgb& image, int x0, int y0, int x1, int y1) {
  // The right and lower bounds are excluded. The rectangle must hold at least one pixel, since n
  // is the divisor, and must lie inside an image of three components, since no bounds are checked.
  long sum[3] = {0, 0, 0}, n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x, ++n)
      for (int c = 0; c < 3; ++c) sum[c] += image.pixels[(std::size_t(y) * image.width + x) * 3 + c];
  return QColor(int(sum[0] / n), int(sum[1] / n), int(sum[2] / n));
}

TEST_F(Photograph, ShowsGreenNoteOnTheRightAndWarmCoinsInTheMiddle) {
  const DecodedRgb image = DecodeWithLibjpeg(jpeg);
  // Stops here when decoding failed, because Mean would otherwise index an empty pixel buffer.
  ASSERT_EQ(image.width, 181);
  // Columns 160 to 180 and rows 20 to 109, 1890 pixels in all. Averaging so many makes the margin
  // of 20 a statement about the area, not about single pixels.
  const QColor right = Mean(image, 160, 20, 181, 110);
  EXPECT_GT(right.green(), right.red() + 20) << "right edge: " << right.name().toStdString();
  EXPECT_GT(right.green(), right.blue() + 20) << "right edge: " << right.name().toStdString();
  const QColor heap = Mean(image, 40, 70, 110, 120);
  EXPECT_GT(heap.red(), heap.blue() + 40) << "coin heap: " << heap.name().toStdString();
}

// ---------------------------------------------------------------------------------------
// The glyphs

class Glyph : public ::testing::TestWithParam<const char*> {
 protected:
  // Read while the fixture is built, so a missing file fails each test of that glyph before its
  // body runs.
  const Bytes bmp = ReadBytes(kResourcesDir / (std::string(GetParam()) + ".bmp"));
};

TEST_P(Glyph, HeaderSays36x18FourBitsUncompressedSixteenColours) {
  ASSERT_GE(bmp.size(), 54u);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  EXPECT_EQ(Le32(bmp, 2), bmp.size()) << "file size field";
  EXPECT_EQ(Le32(bmp, 10), 14u + 40 + 16 * 4) << "pixels follow the palette";
  EXPECT_EQ(Le32(bmp, 14), 40u) << "info header size";
  EXPECT_EQ(Le32(bmp, 18), 36u) << "width";
  EXPECT_EQ(Le32(bmp, 22), 18u) << "height, positive: rows bottom-up";
  EXPECT_EQ(Le16(bmp, 26), 1u) << "planes";
  EXPECT_EQ(Le16(bmp, 28), 4u) << "bits per pixel";
  EXPECT_EQ(Le32(bmp, 30), 0u) << "BI_RGB, no compression";
  // Zero is also valid here: in a bitmap of four bits per pixel it stands for the full 16 entries.
  const std::uint32_t used = Le32(bmp, 46);
  EXPECT_TRUE(used == 16 || used == 0) << "colours used " << used;
  // The headers and palette take 118 bytes and the rows 360, so the file has 478.
  EXPECT_EQ(bmp.size(), 14u + 40 + 16 * 4 + 18 * 20) << "18 rows of 36 nibbles padded to 20 bytes";
}

TEST_P(Glyph, BottomLeftPixelOfEachHalfIsOlive) {
  ASSERT_EQ(bmp.size(), 14u + 40 + 16 * 4 + 18 * 20);
  const std::size_t palette = 54, pixels = 118;  // first stored row is the bottom row
  for (int x : {0, 18}) {
    // Two pixels share a byte, the left one in the high half. Columns 0 and 18 are both even, so
    // the high halves of bytes 0 and 9 of the row are read.
    const unsigned index = (bmp[pixels + x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0x0F;
    SCOPED_TRACE("x = " + std::to_string(x) + ", palette index " + std::to_string(index));
    // Palette entries are stored as blue, green, red and a spare byte, hence red at offset 2.
    EXPECT_EQ(bmp[palette + 4 * index + 2], 128) << "red";
    EXPECT_EQ(bmp[palette + 4 * index + 1], 128) << "green";
    EXPECT_EQ(bmp[palette + 4 * index + 0], 0) << "blue";
  }
}

// Counts of the colours of one 18 x 18 half, as Qt's own BMP reader sees them.
std::map<QRgb, int> ColoursOfHalf(const QImage& image, int half) {
  // The alpha byte is forced to opaque in the keys, so equal colours are counted together and
  // match what QColor::rgb() returns.
  std::map<QRgb, int> counts;
  for (int y = 0; y < 18; ++y)
    for (int x = 0; x < 18; ++x) ++counts[image.pixel(18 * half + x, y) | 0xFF000000u];
  return counts;
}

TEST_P(Glyph, NormalImageIsColouredAndDisabledImageOnlyGreyAndWhite) {
  QImage image;
  ASSERT_TRUE(image.loadFromData(bmp.data(), int(bmp.size()), "BMP"));
  ASSERT_EQ(image.size(), QSize(36, 18));
  EXPECT_EQ(image.pixelColor(0, 17), kOlive);

  const std::map<QRgb, int> normal = ColoursOfHalf(image, 0);
  int coloured = 0;
  // Black, white and greys have no saturation, so only the coloured pixels of the picture itself
  // are counted.
  for (const auto& [rgb, count] : normal)
    if (QColor(rgb).saturation() > 0 && QColor(rgb) != kOlive) coloured += count;
  EXPECT_GT(coloured, 18) << "the normal image shows its picture in colour";

  const std::map<QRgb, int> disabled = ColoursOfHalf(image, 1);
  for (const auto& [rgb, count] : disabled) {
    const QColor c(rgb);
    EXPECT_TRUE(c == kOlive || c == QColor(128, 128, 128) || c == QColor(255, 255, 255))
        << "disabled image has " << c.name().toStdString();
  }
  // count() is asked first because at() throws for a colour that does not occur; a missing grey
  // then counts as 0 and fails the comparison.
  EXPECT_GT(disabled.count(QColor(128, 128, 128).rgb()) ? disabled.at(QColor(128, 128, 128).rgb()) : 0, 18);
  EXPECT_GT(disabled.count(QColor(255, 255, 255).rgb()) ? disabled.at(QColor(255, 255, 255).rgb()) : 0, 9);
}

INSTANTIATE_TEST_SUITE_P(Buttons, Glyph, ::testing::Values("BBRETRY", "BBHELP", "BBCLOSE"));

// ---------------------------------------------------------------------------------------
// The icon

TEST(Icon, IcoHoldsOne32x32SixteenColourImage) {
  const Bytes ico = ReadBytes(kResourcesDir / "MAINICON.ico");
  // The file header, one directory entry and the info header, 62 bytes together, must be present
  // before their fields are read.
  ASSERT_GE(ico.size(), 6u + 16 + 40);
  EXPECT_EQ(Le16(ico, 0), 0u) << "reserved";
  EXPECT_EQ(Le16(ico, 2), 1u) << "type: icon";
  EXPECT_EQ(Le16(ico, 4), 1u) << "one image";
  EXPECT_EQ(ico[6], 32) << "width";
  EXPECT_EQ(ico[7], 32) << "height";
  EXPECT_EQ(ico[8], 16) << "colours";
  EXPECT_EQ(Le16(ico, 12), 4u) << "bits per pixel";
  const std::uint32_t size = Le32(ico, 14), offset = Le32(ico, 18);
  // The image follows directly behind the 6-byte header and its single 16-byte entry.
  EXPECT_EQ(offset, 22u);
  EXPECT_EQ(offset + size, ico.size()) << "the image runs to the end of the file";
  EXPECT_EQ(Le32(ico, offset), 40u) << "info header";
  EXPECT_EQ(Le32(ico, offset + 4), 32u);
  // Twice the visible height, because the colour rows and the mask rows are counted as one bitmap.
  EXPECT_EQ(Le32(ico, offset + 8), 64u) << "colour rows and mask rows";
  EXPECT_EQ(Le16(ico, offset + 14), 4u);
  // 40 + 64 + 512 + 128 is 744 bytes. A mask row of 32 bits is exactly four bytes and needs no
  // padding.
  EXPECT_EQ(size, 40u + 16 * 4 + 32 * 16 + 32 * 4) << "header, palette, 4-bit image, 1-bit mask";

  QImage image;
  ASSERT_TRUE(image.loadFromData(ico.data(), int(ico.size()), "ICO"));
  EXPECT_EQ(image.size(), QSize(32, 32));
  EXPECT_EQ(qAlpha(image.pixel(0, 31)), 0) << "a corner is transparent";
  EXPECT_EQ(qAlpha(image.pixel(18, 18)), 255) << "the coin is opaque";
}

class DesktopIcon : public ::testing::TestWithParam<int> {};

TEST_P(DesktopIcon, PngIsSquareOfItsSizeWithTransparentCorners) {
  const int n = GetParam();
  const std::string name = std::to_string(n) + "x" + std::to_string(n);
  QImage image;
  const Bytes png = ReadBytes(kResourcesDir / "icons/hicolor" / name / "apps/kurswandler.png");
  ASSERT_TRUE(image.loadFromData(png.data(), int(png.size()), "PNG"));
  EXPECT_EQ(image.size(), QSize(n, n));
  EXPECT_TRUE(image.hasAlphaChannel());
  EXPECT_EQ(qAlpha(image.pixel(n - 1, 0)), 0) << "top right corner";
  // A point just past the centre that scales with the size: 9 for 16 pixels, 144 for 256.
  EXPECT_EQ(qAlpha(image.pixel(n * 9 / 16, n * 9 / 16)), 255) << "the coin";
}

INSTANTIATE_TEST_SUITE_P(Sizes, DesktopIcon, ::testing::Values(16, 32, 48, 64, 128, 256));

// The window's small icons: uncompressed 32-bit bitmaps, bottom-up, with the very pixels and
// alpha of the desktop icon of their size.
class WindowIcon : public ::testing::TestWithParam<int> {};

TEST_P(WindowIcon, BitmapHoldsThePixelsOfThePngOfItsSize) {
  const int n = GetParam();
  const Bytes bmp = ReadBytes(kResourcesDir / ("kurswandler-" + std::to_string(n) + ".bmp"));
  const std::uint32_t offset = 14 + 40;
  // Four bytes per pixel make each row a multiple of four, so there is no padding to count, and no
  // palette stands between the headers and the pixels.
  ASSERT_EQ(bmp.size(), offset + std::size_t(n) * n * 4);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  EXPECT_EQ(Le32(bmp, 2), bmp.size()) << "file size";
  EXPECT_EQ(Le32(bmp, 10), offset) << "pixel offset";
  EXPECT_EQ(Le32(bmp, 14), 40u) << "info header";
  EXPECT_EQ(Le32(bmp, 18), std::uint32_t(n)) << "width";
  EXPECT_EQ(Le32(bmp, 22), std::uint32_t(n)) << "height, positive: bottom-up";
  EXPECT_EQ(Le16(bmp, 28), 32u) << "bits per pixel";
  EXPECT_EQ(Le32(bmp, 30), 0u) << "uncompressed";

  const std::string name = std::to_string(n) + "x" + std::to_string(n);
  const Bytes png = ReadBytes(kResourcesDir / "icons/hicolor" / name / "apps/kurswandler.png");
  QImage image;
  ASSERT_TRUE(image.loadFromData(png.data(), int(png.size()), "PNG"));
  // This format does not premultiply the colours with alpha, so its pixels can be compared
  // directly with the stored bytes.
  image = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      // The rows are stored from the bottom, so row y is found at n - 1 - y. For n = 16 the top
      // left pixel is at 54 + 15 * 16 * 4 = 1014.
      const std::size_t at = offset + (std::size_t(n - 1 - y) * n + x) * 4;
      // The bytes are in the order blue, green, red, alpha, while qRgba takes red first.
      const QRgb stored = qRgba(bmp[at + 2], bmp[at + 1], bmp[at], bmp[at + 3]);
      ASSERT_EQ(stored, image.pixel(x, y)) << "pixel " << x << ", " << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowIcon, ::testing::Values(16, 32, 48));

TEST(Icon, SvgIsWellFormedOn256UnitSquare) {
  QFile file(QString::fromStdString((kResourcesDir / "icons/hicolor/scalable/apps/kurswandler.svg").string()));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&file);
  int shapes = 0;
  // A syntax error ends this loop just as the end of the document does, so hasError() has to be
  // asked afterwards to tell the two apart.
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == QLatin1String("svg")) {
      EXPECT_EQ(xml.attributes().value("viewBox").toString().toStdString(), "0 0 256 256");
    }
    if (xml.name() == QLatin1String("circle") || xml.name() == QLatin1String("path") || xml.name() == QLatin1String("line"))
      ++shapes;
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_GT(shapes, 3);
}

}  // namespace
}  // namespace resources_test

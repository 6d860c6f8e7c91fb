// Bitmaps, glyphs, the picture kinds, the nearest-neighbour stretch and the fitting rule.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QTemporaryFile>
#include <QtTest>

#include <cstdint>
#include <cstring>
#include <utility>
#include <functional>

#include "vcl/graphics.h"
#include "vcl/qt/qt_backend.h"

using vcl::EInvalidGraphic;
using vcl::TBitmap;

namespace {

// Checks the graphics layer pixel by pixel against pictures made here. BmpFixture describes a
// bitmap, BuildBmp turns it into file bytes and ExpectedColor says what the reader must give back,
// so the reader is compared with an independent writer. Drawing tests paint on a small red QImage
// through QtCanvas, so untouched pixels show up as red. The picture tests share one registry of
// kinds for the whole program and take their entries out again, as the first of them expects a
// clean start.
const QRgb kOlive = qRgb(128, 128, 0);
const QRgb kSilver = qRgb(192, 192, 192);
const QRgb kNavy = qRgb(0, 0, 128);
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kRed = qRgb(255, 0, 0);

// Pixel value at (x, y), counted from the top-left: a palette index for 1, 4 and 8 bits,
// else a colour.
using PixelFunction = std::function<std::uint32_t(int x, int y)>;

// Tests fill this by position in braces, so the order of the fields is part of its use. The pixel
// function is asked from the top-left whichever way the rows are stored.
struct BmpFixture {
    int width = 0;
    int height = 0;
    int bits = 0;
    std::vector<QRgb> palette;
    PixelFunction pixel;
    bool topDown = false;
    bool fileHeader = true;
    int headerSize = 40;  // 12 (OS/2 core header), 40, or a longer Windows header
};

// Low byte first, as BMP stores its numbers: 0x1234 becomes 34 12. The shift binds tighter than
// the mask, so the second byte is (v >> 8) & 0xff.
void Put16(std::string& out, unsigned v) { out += char(v & 0xff); out += char(v >> 8 & 0xff); }
void Put32(std::string& out, std::uint32_t v) { Put16(out, v & 0xffff); Put16(out, v >> 16); }

// Appends one stored row. Palette indices are packed with the leftmost pixel in the highest bits:
// 1 and 2 at 4 bits give the byte 0x12. An index must fit its bits, or it would run into its
// neighbour, and the depth must divide 8, or the byte would never fill up exactly.
void PutPixelRow(std::string& out, const BmpFixture& f, int y) {
    std::string row;
    unsigned acc = 0;
    int used = 0;
    for (int x = 0; x < f.width; ++x) {
        const std::uint32_t v = f.pixel(x, y);
        if (f.bits <= 8) {
            acc = acc << f.bits | v;
            used += f.bits;
            if (used == 8) { row += char(acc); acc = 0; used = 0; }
        } else if (f.bits == 16) {
            // Five bits per colour with red on top; the low three bits of each are dropped.
            Put16(row, (qRed(v) >> 3) << 10 | (qGreen(v) >> 3) << 5 | qBlue(v) >> 3);
        } else {
            row += char(qBlue(v)); row += char(qGreen(v)); row += char(qRed(v));
            if (f.bits == 32) row += char(qAlpha(v));
        }
    }
    // Moves a half-filled last byte to the high end. Five pixels at 4 bits give two full bytes and
    // one with the pixel in its upper half, and the row is then filled up from 3 to 4 bytes.
    if (used > 0) row += char(acc << (8 - used));
    while (row.size() % 4 != 0) row += char(0);
    out += row;
}

// BMP bytes written the plain way, independent of the reader.
std::string BuildBmp(const BmpFixture& f) {
    // The 12-byte header has no room for a negative height, so topDown must stay false with it:
    // the rows would be turned round without the header saying so.
    const bool core = f.headerSize == 12;
    std::string info;
    Put32(info, std::uint32_t(f.headerSize));
    if (core) {
        Put16(info, unsigned(f.width));
        Put16(info, unsigned(f.height));
    } else {
        Put32(info, std::uint32_t(f.width));
        // A negative height is how the format marks rows stored from the top. The cast keeps its
        // two's complement bits.
        Put32(info, std::uint32_t(f.topDown ? -f.height : f.height));
    }
    Put16(info, 1);
    Put16(info, unsigned(f.bits));
    if (!core) {
        // In order: no compression, a picture size of 0 as uncompressed data may have, two
        // resolutions in pixels per metre, the number of palette entries, and 0 for the important
        // colours.
        Put32(info, 0);
        Put32(info, 0);
        Put32(info, 2835);
        Put32(info, 2835);
        Put32(info, std::uint32_t(f.palette.size()));
        Put32(info, 0);
        // Leaves a 40-byte header as it is and fills a longer one, such as 124 bytes, with zeros
        // up to the stated size.
        info.resize(std::size_t(f.headerSize), '\0');
    }
    for (QRgb c : f.palette) {
        // Entries are stored blue, green, red. The longer headers add a fourth byte, which the
        // 12-byte one does not have.
        info += char(qBlue(c)); info += char(qGreen(c)); info += char(qRed(c));
        if (!core) info += char(0);
    }
    std::string pixels;
    // Unless topDown is set, the bottom row comes first: with a height of 4 the order of y is 3,
    // 2, 1, 0.
    for (int i = 0; i < f.height; ++i) PutPixelRow(pixels, f, f.topDown ? i : f.height - 1 - i);
    if (!f.fileHeader) return info + pixels;
    std::string file = "BM";
    Put32(file, std::uint32_t(14 + info.size() + pixels.size()));
    Put32(file, 0);
    // Where the pixels begin: 14 bytes of file header plus info header and palette. For the glyph
    // fixture with its four colours that is 14 + 40 + 16 = 70.
    Put32(file, std::uint32_t(14 + info.size()));
    return file + info + pixels;
}

QRgb ExpectedColor(const BmpFixture& f, int x, int y) {
    const std::uint32_t v = f.pixel(x, y);
    // Only 32-bit pixels bring their own alpha. Palette colours are opaque already, and for other
    // depths the alpha is forced to 255.
    return f.bits <= 8 ? f.palette[v] : f.bits == 32 ? v : (v | 0xff000000u);
}

TBitmap LoadBitmap(const std::string& bytes) {
    TBitmap bitmap;
    bitmap.LoadFromBytes(bytes);
    return bitmap;
}

// A glyph strip: olive background, a navy diagonal in the normal image, a white one in the
// disabled image; the right image's bottom-left pixel can be given its own colour.
BmpFixture GlyphFixture(int width, int height, int rightCornerIndex = 0) {
    BmpFixture f;
    f.width = width;
    f.height = height;
    f.bits = 4;
    f.palette = {kOlive, kNavy, kWhite, kSilver};
    f.pixel = [height, rightCornerIndex](int x, int y) -> std::uint32_t {
        // Each image in the strip is a square with the strip's height as its side, so local is the
        // column within the image that x falls in.
        const int side = height;
        const int local = x % side;
        // With the default index 0 this corner is olive like the rest of the background, so the
        // parameter changes nothing unless it is given.
        if (x >= side && local == 0 && y == height - 1) return std::uint32_t(rightCornerIndex);
        // The diagonal runs from top-left to bottom-right and so misses the bottom-left pixel,
        // which has to stay background because it decides what is transparent.
        if (local == y) return x < side ? 1 : 2;
        return 0;
    };
    return f;
}

QImage Checkerboard(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, (x + y) % 2 ? kWhite : kBlack);
    return image;
}

// A one-row picture whose pixel in column x has red x * 10, so a stretched row shows the
// columns taken; in 8 bits, column x holds colour index x.
vcl::TPixelBuffer ColumnCodedPixels(int width, vcl::TPixelFormat format) {
    vcl::TPixelBuffer pixels = vcl::TPixelBuffer::Make(width, 1, format);
    uint8_t* row = pixels.Row(0);
    for (int x = 0; x < width; ++x) {
        // Red is at most 255, so the width must not exceed 26 columns.
        const QRgb colour = qRgb(x * 10, 0, 0);
        switch (format) {
        case vcl::TPixelFormat::Argb32: std::memcpy(row + 4 * x, &colour, 4); break;
        // Only the red byte of a 24-bit pixel is written, and the stretch test compares red alone.
        case vcl::TPixelFormat::Rgb24: row[3 * x] = static_cast<uint8_t>(qRed(colour)); break;
        case vcl::TPixelFormat::Indexed8:
            // Index and palette grow together, so entry x is the colour of column x and the index
            // can be resolved to the same red as in the other formats.
            row[x] = static_cast<uint8_t>(x);
            pixels.palette.push_back(colour);
            break;
        }
    }
    return pixels;
}

// A QImage's pixels as the layer holds them (Argb32), and back.
vcl::TPixelBuffer Pixels(const QImage& image) {
    // Converted first, so that each pixel is a 32-bit value as in the buffer and the rows can be
    // copied as bytes.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    vcl::TPixelBuffer pixels = vcl::TPixelBuffer::Make(argb.width(), argb.height(), vcl::TPixelFormat::Argb32);
    for (int y = 0; y < argb.height(); ++y) std::memcpy(pixels.Row(y), argb.constScanLine(y), pixels.Stride());
    return pixels;
}
QImage Image(const vcl::TPixelBuffer& pixels) { return vcl::qt::ToQImage(pixels); }

// A test graphic that records what it was loaded with.
class RecordingGraphic : public vcl::TGraphic {
public:
    int Width() const override { return 1; }
    int Height() const override { return 1; }
    bool Empty() const override { return bytes.empty(); }
    void Draw(vcl::TCanvas&, const vcl::TRect&) override {}
    void LoadFromBytes(const std::string& data) override {
        // Throws before the bytes are stored, so a refused load leaves the earlier content in
        // place. The text "bad" is the tests' way of asking for a failure.
        if (data == "bad") throw EInvalidGraphic("bad");
        bytes = data;
    }
    std::string bytes;
};

// Registration outlasts the test that makes it, so the tests that call this also unregister the
// name at their end.
void RegisterRecordingKind() {
    vcl::RegisterPictureKind("TRecording", [] { return std::make_unique<RecordingGraphic>(); });
}

// The marker tells a picture without a recording graphic from one whose graphic was loaded with no
// bytes, which gives an empty string.
std::string Recorded(const vcl::TPicture& picture) {
    auto* graphic = dynamic_cast<RecordingGraphic*>(picture.Graphic());
    return graphic ? graphic->bytes : std::string("<none>");
}

}  // namespace

// Lets the data tables hold these types. A fixture is copied together with its pixel function and
// called after the _data method has returned, so such a function must not refer to that method's
// locals.
Q_DECLARE_METATYPE(BmpFixture)
Q_DECLARE_METATYPE(std::string)

class GraphicsTest : public QObject {
    Q_OBJECT

private slots:
    void fitPictureRect_data();
    void fitPictureRect();

    void readsBitmap_data();
    void readsBitmap();
    void rejectsCorruptBitmap_data();
    void rejectsCorruptBitmap();
    void survivesDamagedBitmaps();
    void transparentColorIsBottomLeft_data();
    void transparentColorIsBottomLeft();

    void splitsGlyphIntoMaskedImages();
    void masksEachGlyphImageByItsOwnCorner();
    void splitsTheButtonGlyphs_data();
    void splitsTheButtonGlyphs();
    void rejectsGlyphOfWrongShape_data();
    void rejectsGlyphOfWrongShape();

    void stretchDropsAndRepeatsColumns_data();
    void stretchDropsAndRepeatsColumns();
    void stretchedCheckerboardKeepsExactPixels();
    void drawStretchedPaintsOnlyInsideDest();
    void drawStretchedFollowsTransformAndClip();
    void drawStretchedCopesWithHugeDest();

    // Qt Test runs the slots in the order declared, so this one is the first to touch the registry
    // and can expect TRecording to be missing.
    void registryFindsRegisteredKinds();
    void unregisteredKindLoadsEmptyWithoutError();
    void unreadableBytesOfRegisteredKindThrow();
    void loadsStoredDataWithClassName();
    void loadsFromResourcePath();

    void colorDepthSeam();
};

// ---- Fitting -------------------------------------------------------------------------------

void GraphicsTest::fitPictureRect_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<bool>("stretch");
    QTest::addColumn<bool>("proportional");
    QTest::addColumn<bool>("center");
    QTest::addColumn<QRect>("expected");

    // The ratio is 181 / 135 = 1.341, and 136 / 1.341 = 101.4 is cut to 101, which fits the box.
    QTest::newRow("photograph fills its box") << QSize(181, 135) << QSize(136, 101) << true << true << false << QRect(0, 0, 136, 101);
    QTest::newRow("photograph fills the scaled box") << QSize(181, 135) << QSize(167, 124) << true << true << false << QRect(0, 0, 167, 124);
    // The full width would need 100 / 4 = 25 rows, but there are only 10, so the height decides
    // and the width becomes 10 × 4 = 40.
    QTest::newRow("wide picture, height limits") << QSize(200, 50) << QSize(100, 10) << true << true << false << QRect(0, 0, 40, 10);
    QTest::newRow("tall picture, height first") << QSize(100, 200) << QSize(136, 101) << true << true << false << QRect(0, 0, 50, 101);
    // The full height would need 101 × 0.5 = 50 columns, but there are only 40, so the width
    // decides and the height becomes 40 / 0.5 = 80.
    QTest::newRow("tall picture, width limits") << QSize(100, 200) << QSize(40, 101) << true << true << false << QRect(0, 0, 40, 80);
    QTest::newRow("square takes the tall branch") << QSize(50, 50) << QSize(136, 101) << true << true << false << QRect(0, 0, 101, 101);
    QTest::newRow("small picture is enlarged") << QSize(18, 12) << QSize(136, 101) << true << true << false << QRect(0, 0, 136, 90);
    // q = 7 / 3 in double precision: 35 / q = 14.999999..., truncated to 14 (exact would be 15).
    QTest::newRow("double quotient truncates, wide") << QSize(7, 3) << QSize(35, 100) << true << true << false << QRect(0, 0, 35, 14);
    // 90 * 0.7 = 62.999999... in double precision, truncated to 62.
    QTest::newRow("double quotient truncates, tall") << QSize(7, 10) << QSize(200, 90) << true << true << false << QRect(0, 0, 62, 90);
    // The picture is 90 high after fitting, so (101 - 90) / 2 = 5.5 is cut to 5.
    QTest::newRow("centred when proportional") << QSize(18, 12) << QSize(136, 101) << true << true << true << QRect(0, 5, 136, 90);
    QTest::newRow("stretch alone fills the box") << QSize(181, 135) << QSize(300, 20) << true << false << false << QRect(0, 0, 300, 20);
    QTest::newRow("no stretch keeps picture size") << QSize(181, 135) << QSize(136, 101) << false << true << false << QRect(0, 0, 181, 135);
    // A picture larger than its box gets a negative offset, cut towards zero: (136 - 181) / 2 =
    // -22.5 gives -22.
    QTest::newRow("no stretch, centred, larger than box") << QSize(181, 135) << QSize(136, 101) << false << false << true << QRect(-22, -17, 181, 135);
    QTest::newRow("no stretch, centred, smaller than box") << QSize(18, 12) << QSize(136, 101) << false << false << true << QRect(59, 44, 18, 12);
    // A picture without width or height has no ratio to keep, so it takes the whole box and
    // nothing is divided by zero.
    QTest::newRow("empty picture, stretched") << QSize(0, 0) << QSize(136, 101) << true << true << false << QRect(0, 0, 136, 101);
    QTest::newRow("zero-width picture, stretched") << QSize(0, 135) << QSize(136, 101) << true << true << false << QRect(0, 0, 136, 101);
    QTest::newRow("empty box") << QSize(181, 135) << QSize(0, 0) << true << true << false << QRect(0, 0, 0, 0);
    QTest::newRow("negative box counts as empty") << QSize(181, 135) << QSize(-5, -5) << true << true << true << QRect(0, 0, 0, 0);
}

void GraphicsTest::fitPictureRect() {
    QFETCH(QSize, picture);
    QFETCH(QSize, box);
    QFETCH(bool, stretch);
    QFETCH(bool, proportional);
    QFETCH(bool, center);
    QFETCH(QRect, expected);
    const vcl::TRect fitted = vcl::FitPictureRect({picture.width(), picture.height()}, {box.width(), box.height()},
                                                  stretch, proportional, center);
    QCOMPARE(QRect(fitted.left, fitted.top, fitted.width, fitted.height), expected);
}

// ---- Bitmaps -------------------------------------------------------------------------------

void GraphicsTest::readsBitmap_data() {
    QTest::addColumn<BmpFixture>("fixture");
    // Gives the indices 0 to 2 only, so three palette entries are enough. The pattern shifts from
    // row to row, which makes swapped rows or a wrong row length show.
    auto stripes = [](int x, int y) -> std::uint32_t { return std::uint32_t((x + 2 * y) % 3); };
    const std::vector<QRgb> three = {kOlive, kNavy, kRed};

    QTest::newRow("4 bits, bottom-up (glyph)") << GlyphFixture(36, 18);
    QTest::newRow("4 bits, odd width, top-down") << BmpFixture{5, 4, 4, three, stripes, true};
    // Three pixels take 2 bytes and are filled up to 4. Without a file header there is no stored
    // pixel offset, so the reader has to work it out from header and palette.
    QTest::newRow("4 bits, row padding, no file header") << BmpFixture{3, 2, 4, three, stripes, false, false};
    // The core header has 16-bit sizes and always a full palette of 3-byte entries.
    std::vector<QRgb> sixteen;
    for (int i = 0; i < 16; ++i) sixteen.push_back(qRgb(i * 16, 255 - i * 16, i * 8));
    // The index reaches at most 4 × 3 + 2 = 14, so it stays within 4 bits and the 16 colours, each
    // of which is different.
    QTest::newRow("OS/2 core header, 4 bits") << BmpFixture{5, 3, 4, sixteen, [](int x, int y) -> std::uint32_t { return std::uint32_t(x * 3 + y); }, false, true, 12};
    QTest::newRow("124-byte header") << BmpFixture{5, 3, 4, three, stripes, false, true, 124};
    // 32 bits: blue, green, red and a straight alpha, as the window icon is stored.
    auto translucent = [](int x, int y) -> std::uint32_t { return qRgba(x * 60, 255 - y * 40, 7 * x + y, x * 80 + y); };
    QTest::newRow("32 bits with alpha, bottom-up") << BmpFixture{3, 4, 32, {}, translucent};
    QTest::newRow("32 bits with alpha, top-down") << BmpFixture{4, 3, 32, {}, translucent, true};
}

void GraphicsTest::readsBitmap() {
    QFETCH(BmpFixture, fixture);
    const TBitmap bitmap = LoadBitmap(BuildBmp(fixture));
    QCOMPARE(bitmap.Width(), fixture.width);
    QCOMPARE(bitmap.Height(), fixture.height);
    QVERIFY(!bitmap.Empty());
    for (int y = 0; y < fixture.height; ++y)
        for (int x = 0; x < fixture.width; ++x)
            QVERIFY2(bitmap.Image().PixelAt(x, y) == ExpectedColor(fixture, x, y),
                     qPrintable(QString("pixel %1, %2").arg(x).arg(y)));
}

void GraphicsTest::rejectsCorruptBitmap_data() {
    QTest::addColumn<std::string>("bytes");
    const BmpFixture small{4, 4, 4, {kOlive, kNavy}, [](int x, int) -> std::uint32_t { return std::uint32_t(x % 2); }};
    const std::string good = BuildBmp(small);
    // Overwrites bytes in place and keeps the length, so a row differs from the good file in one
    // respect. The offsets used below are 10 for the pixel offset, 14 header size, 18 width, 22
    // height, 26 planes, 28 bits per pixel and 30 compression.
    auto patched = [&good](std::size_t at, std::string with) { std::string b = good; b.replace(at, with.size(), with); return b; };
    auto u32 = [](std::uint32_t v) { std::string s; Put32(s, v); return s; };
    BmpFixture wrongIndex = small;
    // The palette has two colours, so index 9 in the last column fits into 4 bits but names no
    // colour.
    wrongIndex.pixel = [](int x, int) -> std::uint32_t { return x == 3 ? 9 : 0; };

    QTest::newRow("empty") << std::string();
    QTest::newRow("only the signature") << std::string("BM");
    // 30 bytes are the file header and 16 of the 40 bytes of the info header.
    QTest::newRow("cut in the info header") << good.substr(0, 30);
    QTest::newRow("cut in the palette") << good.substr(0, 14 + 40 + 5);
    // Four pixels use 2 of a row's 4 bytes, so the missing byte is mere filling. The data still
    // has to be complete.
    QTest::newRow("cut in the pixels") << good.substr(0, good.size() - 1);
    QTest::newRow("pixel offset past the end") << patched(10, u32(1u << 30));
    QTest::newRow("unknown header size") << patched(14, u32(20));
    QTest::newRow("zero width") << patched(18, u32(0));
    QTest::newRow("zero height") << patched(22, u32(0));
    QTest::newRow("negative width") << patched(18, u32(std::uint32_t(-4)));
    // One byte is enough here: it replaces the low byte of a 16-bit field whose high byte is 0
    // already.
    QTest::newRow("two planes") << patched(26, "\x02");
    QTest::newRow("7 bits per pixel") << patched(28, "\x07");
    // Only the glyphs' and the icon's depths are read; bitmaps of other depths are refused,
    // not misread.
    auto colours = [](int x, int y) -> std::uint32_t { return qRgb(x * 40, y * 50, 200 - x * 20) & 0xffffff; };
    QTest::newRow("1 bit") << BuildBmp({4, 2, 1, {kBlack, kWhite}, [](int x, int) -> std::uint32_t { return std::uint32_t(x % 2); }});
    QTest::newRow("8 bits") << BuildBmp({4, 2, 8, {kOlive, kNavy}, [](int x, int) -> std::uint32_t { return std::uint32_t(x % 2); }});
    QTest::newRow("16 bits") << BuildBmp({3, 2, 16, {}, colours});
    QTest::newRow("24 bits") << BuildBmp({3, 2, 24, {}, colours});
    // A row is 3 × 4 = 12 bytes, so one full row and 11 bytes of the second are left.
    QTest::newRow("32 bits, cut in the last row") << BuildBmp({3, 2, 32, {}, colours}).substr(0, 14 + 40 + 12 + 11);
    QTest::newRow("run-length compressed") << patched(30, "\x02");
    // The eight bytes cover width and height. At 4 bits the pixels would take 50,000 × 100,000 = 5
    // × 10^9 bytes, more than 32 bits can count, so the size has to be worked out in a wider type.
    QTest::newRow("huge size claimed") << patched(18, u32(100000) + u32(100000));
    QTest::newRow("index outside palette") << BuildBmp(wrongIndex);
    QTest::newRow("text, not a bitmap") << std::string("Kurswandler (V1.0) ist kein Bild");
}

void GraphicsTest::rejectsCorruptBitmap() {
    QFETCH(std::string, bytes);
    TBitmap bitmap;
    QVERIFY_THROWS_EXCEPTION(EInvalidGraphic, bitmap.LoadFromBytes(bytes));
    // The first attempt checks only the type of the error. The bytes are loaded again into the
    // same bitmap to look at the message, which must begin with the fixed prefix.
    try {
        bitmap.LoadFromBytes(bytes);
    } catch (const EInvalidGraphic& e) {
        QVERIFY(e.Message().rfind("Ungültiges Bitmap: ", 0) == 0);
        QCOMPARE(std::string(e.ClassName()), std::string("EInvalidGraphic"));
    }
}

// Bytes of a good bitmap with a few bytes overwritten, or cut short, in a fixed pseudo-random
// pattern: every one either loads or throws EInvalidGraphic (the sanitizers watch the reads).
void GraphicsTest::survivesDamagedBitmaps() {
    const std::string good = BuildBmp(GlyphFixture(36, 18));
    // A fixed start makes each run damage the same bytes, so a failure can be repeated.
    std::uint32_t state = 12345;
    // The low bits of such a generator repeat after a few steps, so they are shifted out before
    // use.
    auto next = [&state] { state = state * 1664525u + 1013904223u; return state >> 8; };
    for (int round = 0; round < 2000; ++round) {
        std::string bytes = good;
        const int edits = 1 + int(next() % 4);
        // Bytes 0 to 69 are the 14-byte file header, the 40-byte info header and four palette
        // entries of 4 bytes.
        for (int i = 0; i < edits; ++i) bytes[next() % 70] = char(next());  // headers and palette
        // The remainder is below the current length, so this only ever shortens the file, possibly
        // to nothing.
        if (round % 5 == 0) bytes.resize(next() % bytes.size());
        TBitmap bitmap;
        try {
            bitmap.LoadFromBytes(bytes);
            QVERIFY(bitmap.Width() > 0 && bitmap.Height() > 0);
        } catch (const EInvalidGraphic&) {
            // The bitmap was new, so after a refused load it must still be empty, with no
            // half-read picture in it.
            QVERIFY(bitmap.Empty());
        }
    }
}

void GraphicsTest::transparentColorIsBottomLeft_data() {
    QTest::addColumn<bool>("topDown");
    QTest::newRow("bottom-up") << false;
    QTest::newRow("top-down") << true;
}

void GraphicsTest::transparentColorIsBottomLeft() {
    // In a top-down file the first stored row is the top one, so a reader that took the corner
    // from the start of the data would find navy here instead of red.
    QFETCH(bool, topDown);
    // Only the bottom-left pixel is red; the top-left is navy, the rest olive.
    BmpFixture f{3, 3, 4, {kOlive, kNavy, kRed}, [](int x, int y) -> std::uint32_t {
                     return x == 0 && y == 2 ? 2 : (x == 0 && y == 0 ? 1 : 0);
                 }, topDown};
    QCOMPARE(LoadBitmap(BuildBmp(f)).TransparentColor(), kRed);
    QCOMPARE(TBitmap().TransparentColor(), vcl::TPixel(0));
}

// ---- Glyphs --------------------------------------------------------------------------------

void GraphicsTest::splitsGlyphIntoMaskedImages() {
    const TBitmap bitmap = LoadBitmap(BuildBmp(GlyphFixture(36, 18)));
    QCOMPARE(bitmap.TransparentColor(), kOlive);
    const vcl::TGlyphImages glyph = vcl::SplitGlyph(bitmap);
    QCOMPARE(Image(glyph.normal).size(), QSize(18, 18));
    QCOMPARE(Image(glyph.disabled).size(), QSize(18, 18));
    // Converted to a format with straight alpha, so that the colours of opaque pixels can be
    // compared directly.
    const QImage normal = Image(glyph.normal).convertToFormat(QImage::Format_ARGB32);
    const QImage disabled = Image(glyph.disabled).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < 18; ++y) {
        for (int x = 0; x < 18; ++x) {
            // The fixture draws on the diagonal only, so all other pixels are olive and must come
            // out transparent in both halves.
            const bool line = x == y;
            QCOMPARE(qAlpha(normal.pixel(x, y)), line ? 255 : 0);
            QCOMPARE(qAlpha(disabled.pixel(x, y)), line ? 255 : 0);
            if (line) {
                QCOMPARE(normal.pixel(x, y), kNavy);
                QCOMPARE(disabled.pixel(x, y), kWhite);
            }
        }
    }
}

void GraphicsTest::masksEachGlyphImageByItsOwnCorner() {
    // The disabled image's bottom-left pixel is silver: there silver is transparent, olive is not.
    const vcl::TGlyphImages glyph = vcl::SplitGlyph(LoadBitmap(BuildBmp(GlyphFixture(36, 18, 3))));
    const QImage disabled = Image(glyph.disabled).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(qAlpha(disabled.pixel(0, 17)), 0);
    // Olive is the background here too, but it is not this half's corner colour, so it stays
    // opaque. In the normal image the same position is transparent.
    QCOMPARE(disabled.pixel(5, 0), kOlive);
    const QImage normal = Image(glyph.normal).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(qAlpha(normal.pixel(5, 0)), 0);

    // A strip as wide as it is high holds one image, and the disabled one is then null rather than
    // a copy.
    const vcl::TGlyphImages single = vcl::LoadGlyphImages(BuildBmp(GlyphFixture(18, 18)));
    QCOMPARE(Image(single.normal).size(), QSize(18, 18));
    QVERIFY(single.disabled.IsNull());
}

void GraphicsTest::splitsTheButtonGlyphs_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("retry") << "BBRETRY.bmp";
    QTest::newRow("help") << "BBHELP.bmp";
    QTest::newRow("close") << "BBCLOSE.bmp";
}

// The window's own glyph bitmaps, from the resources folder of this source tree.
void GraphicsTest::splitsTheButtonGlyphs() {
    QFETCH(QString, name);
    // The path starts from where this source file was compiled, so the test needs the source tree
    // in place when it runs.
    QFile file(QFileInfo(QStringLiteral(__FILE__)).dir().filePath("../../resources/" + name));
    QVERIFY2(file.exists(), qPrintable(file.fileName() + " is missing"));
    TBitmap bitmap;
    bitmap.LoadFromFile(file.fileName().toStdString());
    QCOMPARE(QSize(bitmap.Width(), bitmap.Height()), QSize(36, 18));
    QCOMPARE(bitmap.TransparentColor(), kOlive);
    const vcl::TGlyphImages glyph = vcl::SplitGlyph(bitmap);
    for (const vcl::TPixelBuffer* image : {&glyph.normal, &glyph.disabled}) {
        QCOMPARE(Image(*image).size(), QSize(18, 18));
        const QImage pixels = Image(*image).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(qAlpha(pixels.pixel(0, 17)), 0);
        int opaque = 0;
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 18; ++x) opaque += qAlpha(pixels.pixel(x, y)) == 255;
        // The mask must take away something but not everything: no opaque pixel would mean a lost
        // drawing, and all of them a background that was not masked.
        QVERIFY(opaque > 0 && opaque < 18 * 18);
    }
}

void GraphicsTest::rejectsGlyphOfWrongShape_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("not a multiple of its height") << 20 << 18;
    // 54 is a multiple of 18, so divisibility alone is not enough: a strip may hold one or two
    // images.
    QTest::newRow("three images") << 54 << 18;
    QTest::newRow("taller than wide") << 18 << 36;
}

void GraphicsTest::rejectsGlyphOfWrongShape() {
    QFETCH(int, width);
    QFETCH(int, height);
    const TBitmap bitmap = LoadBitmap(BuildBmp(GlyphFixture(width, height)));
    QVERIFY_THROWS_EXCEPTION(EInvalidGraphic, vcl::SplitGlyph(bitmap));
    QVERIFY_THROWS_EXCEPTION(EInvalidGraphic, vcl::SplitGlyph(TBitmap()));
}

// ---- Stretching ----------------------------------------------------------------------------

void GraphicsTest::stretchDropsAndRepeatsColumns_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("sourceWidth");
    QTest::addColumn<int>("destWidth");
    QTest::addColumn<QList<int>>("columns");
    // Every pixel format the layer holds: the glyphs' 32 bits, the photograph's 24 bits, and
    // its 8-bit colour indices on a palette display.
    const std::pair<const char*, vcl::TPixelFormat> formats[] = {{"32-bit", vcl::TPixelFormat::Argb32},
                                                                  {"24-bit", vcl::TPixelFormat::Rgb24},
                                                                  {"8-bit", vcl::TPixelFormat::Indexed8}};
    for (const auto& [name, format] : formats) {
        // Hands back the new table row after filling in the format, so the remaining columns can
        // be appended to the call. The format travels as an int and is cast back in the test.
        auto row = [&](const char* what) -> QTestData& { return QTest::addRow("%s, %s", name, what) << static_cast<int>(format); };
        row("same size") << 3 << 3 << QList<int>{0, 1, 2};
        row("halved") << 4 << 2 << QList<int>{0, 2};
        // Column x of the result comes from x × 5 / 3 rounded down: 0, 1 and 3. The other way
        // round, x × 3 / 5 gives 0, 0, 1, 1, 2.
        row("5 to 3 drops 2 and 4") << 5 << 3 << QList<int>{0, 1, 3};
        row("3 to 5 repeats") << 3 << 5 << QList<int>{0, 0, 1, 1, 2};
        row("doubled") << 2 << 4 << QList<int>{0, 0, 1, 1};
        row("to one column") << 7 << 1 << QList<int>{0};
    }
}

void GraphicsTest::stretchDropsAndRepeatsColumns() {
    QFETCH(int, format);
    QFETCH(int, sourceWidth);
    QFETCH(int, destWidth);
    QFETCH(QList<int>, columns);
    const vcl::TPixelBuffer stretched =
        vcl::StretchNearest(ColumnCodedPixels(sourceWidth, static_cast<vcl::TPixelFormat>(format)), {destWidth, 1});
    QCOMPARE(stretched.width, destWidth);
    // The format must survive: an 8-bit picture stays 8-bit, and PixelAt finds the colour through
    // the palette.
    QCOMPARE(static_cast<int>(stretched.format), format);
    for (int x = 0; x < destWidth; ++x) QCOMPARE(qRed(stretched.PixelAt(x, 0)), columns[x] * 10);
}

void GraphicsTest::stretchedCheckerboardKeepsExactPixels() {
    // Shrinking a one-pixel checkerboard by half keeps every other row and column: all black,
    // no grey from averaging. Doubling it gives 2 x 2 blocks.
    const QImage halved = Image(vcl::StretchNearest(Pixels(Checkerboard(4, 4)), {2, 2}));
    // Rows and columns 0 and 2 are taken. Their sums are even, and those are the black squares.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) QCOMPARE(halved.pixel(x, y), kBlack);
    const QImage doubled = Image(vcl::StretchNearest(Pixels(Checkerboard(2, 2)), {4, 4}));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) QCOMPARE(doubled.pixel(x, y), (x / 2 + y / 2) % 2 ? kWhite : kBlack);
}

void GraphicsTest::drawStretchedPaintsOnlyInsideDest() {
    QImage canvas(12, 12, QImage::Format_RGB32);
    canvas.fill(kRed);
    TBitmap bitmap;
    bitmap.LoadFromBytes(BuildBmp({2, 2, 4, {kBlack, kWhite}, [](int x, int y) -> std::uint32_t { return std::uint32_t((x + y) % 2); }}));
    {
        // The painter lives in its own block so that it has finished before the canvas is read.
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);  // must not matter
        vcl::qt::QtCanvas on(painter);
        bitmap.Draw(on, {-2, 4, 8, 4});  // runs off the left edge
    }
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            // The picture covers columns -2 to 5, of which 0 to 5 are on the canvas, and rows 4 to
            // 7.
            const bool inside = x < 6 && y >= 4 && y < 8;
            // Counted from the picture's own left edge, not the canvas's: columns 0 and 1 still
            // belong to the first source column, 2 to 5 to the second.
            const int sx = (x + 2) / 4;  // 8 columns from 2: four each
            const int sy = (y - 4) / 2;
            const QRgb expected = !inside ? kRed : ((sx + sy) % 2 ? kWhite : kBlack);
            QVERIFY2(canvas.pixel(x, y) == expected, qPrintable(QString("pixel %1, %2").arg(x).arg(y)));
        }
    }
}

// The painter may be moved or clipped; the pixels that show must still be the right ones.
void GraphicsTest::drawStretchedFollowsTransformAndClip() {
    const QImage source = Checkerboard(4, 4);
    QImage canvas(16, 16, QImage::Format_RGB32);
    canvas.fill(kRed);
    {
        QPainter painter(&canvas);
        // The shift cancels the -6 of the destination below, so the picture covers the canvas from
        // 0 to 15 and x / 4 gives the source column directly.
        painter.translate(6, 6);
        painter.setClipRect(QRect(-4, -4, 10, 6));  // device 2..11 across, 2..7 down
        vcl::qt::QtCanvas on(painter);
        vcl::DrawStretched(on, {-6, -6, 16, 16}, Pixels(source));  // 4 x 4 blocks over the canvas
    }
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool shown = x >= 2 && x < 12 && y >= 2 && y < 8;
            const QRgb expected = !shown ? kRed : ((x / 4 + y / 4) % 2 ? kWhite : kBlack);
            QVERIFY2(canvas.pixel(x, y) == expected, qPrintable(QString("pixel %1, %2").arg(x).arg(y)));
        }
    }
}

void GraphicsTest::drawStretchedCopesWithHugeDest() {
    QImage canvas(4, 4, QImage::Format_RGB32);
    canvas.fill(kRed);
    {
        QPainter painter(&canvas);
        vcl::qt::QtCanvas on(painter);
        // Each source pixel becomes a billion wide and high, so the canvas lies wholly in the
        // first one, which is black. Only the visible part can be worked on, as the full result
        // would never fit in memory.
        vcl::DrawStretched(on, {0, 0, 2'000'000'000, 2'000'000'000}, Pixels(Checkerboard(2, 2)));
        vcl::DrawStretched(on, {50, 50, 10, 10}, Pixels(Checkerboard(2, 2)));  // off the canvas
        // A destination without width draws nothing.
        vcl::DrawStretched(on, {0, 0, 0, 4}, Pixels(Checkerboard(2, 2)));
        // The right edge is at -2,000,000,000 + 2,000,000,002 = 2. Column 0 maps to 2,000,000,000
        // × 3 / 2,000,000,002, just below 3, so source column 2 with red 20 shows. The product is
        // beyond 32 bits.
        vcl::DrawStretched(on, {-2'000'000'000, 0, 2'000'000'002, 4}, ColumnCodedPixels(3, vcl::TPixelFormat::Argb32));  // only x = 0, 1 show
    }
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)  // source (0, 0) of the checkerboard; the last column of the strip
            QCOMPARE(canvas.pixel(x, y), x < 2 ? qRgb(20, 0, 0) : kBlack);
}

// ---- Picture kinds -------------------------------------------------------------------------

void GraphicsTest::registryFindsRegisteredKinds() {
    QVERIFY(vcl::FindPictureKind("TRecording") == nullptr);
    RegisterRecordingKind();
    const vcl::TPictureKind* kind = vcl::FindPictureKind("TRecording");
    QVERIFY(kind != nullptr);
    QCOMPARE(kind->className, std::string("TRecording"));
    vcl::TPicture picture;
    picture.LoadFromLayout("TRecording", "abc");
    QCOMPARE(Recorded(picture), std::string("abc"));
    QVERIFY(!picture.Empty());
    QCOMPARE(picture.Width(), 1);
    vcl::UnregisterPictureKind("TRecording");
    QVERIFY(vcl::FindPictureKind("TRecording") == nullptr);
    vcl::UnregisterPictureKind("TRecording");  // twice is harmless
}

void GraphicsTest::unregisteredKindLoadsEmptyWithoutError() {
    vcl::TPicture picture;
    RegisterRecordingKind();
    picture.LoadFromLayout("TRecording", "first");
    vcl::UnregisterPictureKind("TRecording");
    // These bytes would make the recording graphic throw. As its kind is gone they are not passed
    // to it, and the earlier graphic is dropped instead of kept.
    picture.LoadFromLayout("TRecording", "bad");
    QVERIFY(picture.Empty());
    QVERIFY(picture.Graphic() == nullptr);
    QCOMPARE(picture.Width(), 0);
    QCOMPARE(picture.Height(), 0);
    // The length is given because the text contains a zero byte, at which a plain literal would
    // end.
    picture.LoadFromLayout("TGIFImage", std::string("\xff\x00garbage", 9));
    QVERIFY(picture.Empty());
    // A registered kind may fail to deliver a graphic. The picture is then empty, just as for an
    // unknown name.
    vcl::RegisterPictureKind("TNothing", [] { return std::unique_ptr<vcl::TGraphic>(); });
    picture.LoadFromLayout("TNothing", "bytes");
    QVERIFY(picture.Empty());
    vcl::UnregisterPictureKind("TNothing");
    QImage canvas(4, 4, QImage::Format_RGB32);
    QPainter painter(&canvas);
    vcl::qt::QtCanvas on(painter);
    picture.Draw(on, {0, 0, 4, 4});  // an empty picture draws nothing, no crash
}

void GraphicsTest::unreadableBytesOfRegisteredKindThrow() {
    RegisterRecordingKind();
    vcl::TPicture picture;
    picture.LoadFromLayout("TRecording", "kept");
    // Unlike an unknown kind, which empties the picture, a failing one must not touch it: the new
    // graphic may replace the old one only after it has loaded.
    QVERIFY_THROWS_EXCEPTION(EInvalidGraphic, picture.LoadFromLayout("TRecording", "bad"));
    QCOMPARE(Recorded(picture), std::string("kept"));  // a failed load leaves the old graphic
    vcl::UnregisterPictureKind("TRecording");
}

void GraphicsTest::loadsStoredDataWithClassName() {
    RegisterRecordingKind();
    vcl::TPicture picture;
    // The stored form is one length byte, the class name and then the picture's bytes; 0x0a is 10,
    // the length of "TRecording".
    picture.LoadFromStoredData(std::string("\x0a") + "TRecording" + "payload");
    QCOMPARE(Recorded(picture), std::string("payload"));
    // A name with nothing after it is valid: the graphic is created and loaded with no bytes.
    picture.LoadFromStoredData(std::string("\x0a") + "TRecording");
    QCOMPARE(Recorded(picture), std::string());
    QVERIFY_THROWS_EXCEPTION(EInvalidGraphic, picture.LoadFromStoredData(""));
    // The length byte claims 32 characters but only 4 follow, so the name cannot be read and the
    // load must fail instead of reading past the end.
    QVERIFY_THROWS_EXCEPTION(EInvalidGraphic, picture.LoadFromStoredData(std::string("\x20") + "TRec"));
    vcl::UnregisterPictureKind("TRecording");
    picture.LoadFromStoredData(std::string("\x0a") + "TRecording" + "payload");
    QVERIFY(picture.Empty());
}

void GraphicsTest::loadsFromResourcePath() {
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write("from file");
    // Closing writes the text out, so the loads below find the whole content. The file stays on
    // disk until the object is destroyed.
    file.close();
    const std::string missing = file.fileName().toStdString() + ".missing";
    const std::string present = file.fileName().toStdString();

    vcl::TPicture picture;
    picture.LoadFromResource("TRecording", missing);  // kind not registered: not even opened
    QVERIFY(picture.Empty());
    RegisterRecordingKind();
    picture.LoadFromResource("TRecording", present);
    QCOMPARE(Recorded(picture), std::string("from file"));
    QVERIFY_THROWS_EXCEPTION(EInvalidGraphic, picture.LoadFromResource("TRecording", missing));
    RecordingGraphic graphic;
    // RecordingGraphic has no LoadFromFile of its own. The inherited one hands the file's content
    // to LoadFromBytes, which is how it ends up in bytes.
    graphic.LoadFromFile(present);
    QCOMPARE(graphic.bytes, std::string("from file"));
    QVERIFY_THROWS_EXCEPTION(EInvalidGraphic, graphic.LoadFromFile(missing));
    vcl::UnregisterPictureKind("TRecording");
}

void GraphicsTest::colorDepthSeam() {
    vcl::SetDisplayColorDepthSource([] { return 8; });
    QCOMPARE(vcl::DisplayColorDepth(), 8);
    // An empty function brings back the built-in source. The setting is shared by the program, so
    // leaving the 8 in place would affect later callers.
    vcl::SetDisplayColorDepthSource({});
    QVERIFY(vcl::DisplayColorDepth() > 8);  // the offscreen screen reports 32 bits
}

QTEST_MAIN(GraphicsTest)
#include "test_graphics.moc"

// Bitmaps, glyphs, the picture kinds, the nearest-neighbour stretch and the fitting rule.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>

#include "fake_backend.h"
#include "memory_canvas.h"
#include "vcl/graphics.h"
#include "vcl/testing.h"

namespace vcl {
namespace {

constexpr TPixel kOlive = OpaquePixel(128, 128, 0);
constexpr TPixel kSilver = OpaquePixel(192, 192, 192);
constexpr TPixel kNavy = OpaquePixel(0, 0, 128);
constexpr TPixel kWhite = OpaquePixel(255, 255, 255);
constexpr TPixel kBlack = OpaquePixel(0, 0, 0);
constexpr TPixel kRed = OpaquePixel(255, 0, 0);
// Shifts bind tighter than &, so each part is moved down first and then cut to one byte. The
// layout is alpha, red, green, blue from the top byte down.
constexpr unsigned RedPart(TPixel p) { return p >> 16 & 0xff; }
constexpr unsigned GreenPart(TPixel p) { return p >> 8 & 0xff; }
constexpr unsigned BluePart(TPixel p) { return p & 0xff; }
// The alpha is the top byte, so nothing above it needs masking.
constexpr unsigned AlphaPart(TPixel p) { return p >> 24; }
// Unlike OpaquePixel it takes the alpha too. The parts are not masked, so each must lie in 0 to
// 255 or it spills into its neighbour.
constexpr TPixel Argb(unsigned r, unsigned g, unsigned b, unsigned a) { return a << 24 | r << 16 | g << 8 | b; }

// Pixel value at (x, y), counted from the top-left: a palette index for 1, 4 and 8 bits,
// else a colour.
using PixelFunction = std::function<std::uint32_t(int x, int y)>;

struct BmpFixture {
    // The tests fill this struct by position, as in {5, 4, 4, three, stripes, true}, so the order
    // of the members matters and a new one belongs at the end.
    int width = 0;
    int height = 0;
    int bits = 0;
    // Left empty for the depths that store colours directly.
    std::vector<TPixel> palette;
    PixelFunction pixel;
    // Stored as a negative height, with the first row of the file at the top of the picture.
    bool topDown = false;
    // Without it the bytes begin at the info header.
    bool fileHeader = true;
    int headerSize = 40;  // 12 (OS/2 core header), 40, or a longer Windows header
};

void Put16(std::string& out, unsigned v) {
    // BMP numbers are little-endian: 0x1234 is written as 34 12. Bits above the sixteenth are
    // dropped.
    out += char(v & 0xff);
    out += char(v >> 8 & 0xff);
}
void Put32(std::string& out, std::uint32_t v) {
    // The low half goes first, to keep the byte order of Put16.
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}

void PutPixelRow(std::string& out, const BmpFixture& f, int y) {
    // Collected apart from `out`, since the padding is counted from the start of the row and not
    // from the bytes written so far.
    std::string row;
    unsigned acc = 0;
    int used = 0;
    for (int x = 0; x < f.width; ++x) {
        const std::uint32_t v = f.pixel(x, y);
        if (f.bits <= 8) {
            // The first pixel ends up in the highest bits: at 4 bits the indices 1 and 2 make the
            // byte 0x12. The index is not masked, so it must fit the depth.
            acc = acc << f.bits | v;
            used += f.bits;
            // Reached exactly, because 1, 4 and 8 all divide 8.
            if (used == 8) {
                row += char(acc);
                acc = 0;
                used = 0;
            }
        } else if (f.bits == 16) {
            // Five bits per part, red on top: 255 >> 3 is 31, so pure red is 31 << 10.
            Put16(row, (RedPart(v) >> 3) << 10 | (GreenPart(v) >> 3) << 5 | BluePart(v) >> 3);
        } else {
            // Colours are stored blue first, then green and red, with the alpha last where there
            // is one.
            row += char(BluePart(v));
            row += char(GreenPart(v));
            row += char(RedPart(v));
            if (f.bits == 32) row += char(AlphaPart(v));
        }
    }
    // A row that ends inside a byte has its last pixels moved to the high bits. Five pixels of 4
    // bits take two and a half bytes, so the fifth is shifted up by 4; the row is then 3 bytes and
    // is padded to 4.
    if (used > 0) row += char(acc << (8 - used));
    while (row.size() % 4 != 0) row += char(0);
    out += row;
}

// BMP bytes written the plain way, independent of the reader.
std::string BuildBmp(const BmpFixture& f) {
    // The core header is shorter: 16-bit sizes, no fields after the depth, and palette entries of
    // 3 bytes.
    const bool core = f.headerSize == 12;
    std::string info;
    Put32(info, std::uint32_t(f.headerSize));
    if (core) {
        Put16(info, unsigned(f.width));
        Put16(info, unsigned(f.height));
    } else {
        Put32(info, std::uint32_t(f.width));
        // A negative height is how the format marks rows stored from the top.
        Put32(info, std::uint32_t(f.topDown ? -f.height : f.height));
    }
    // The number of colour planes, which is 1 in a valid file.
    Put16(info, 1);
    Put16(info, unsigned(f.bits));
    if (!core) {
        // Uncompressed, and an image size of 0, which the format allows for uncompressed pixels.
        Put32(info, 0);
        Put32(info, 0);
        Put32(info, 2835);
        Put32(info, 2835);
        // The number of palette entries actually written, which may be fewer than the depth could
        // address.
        Put32(info, std::uint32_t(f.palette.size()));
        Put32(info, 0);
        // The fields so far make exactly 40 bytes, so this changes nothing for that size and fills
        // a 124-byte header up with zeros.
        info.resize(std::size_t(f.headerSize), '\0');
    }
    for (TPixel c : f.palette) {
        info += char(BluePart(c));
        info += char(GreenPart(c));
        info += char(RedPart(c));
        // The unused fourth byte of an entry.
        if (!core) info += char(0);
    }
    std::string pixels;
    // Bottom-up files begin with the last row: for a height of 4 the rows are written 3, 2, 1, 0.
    // The pixel function itself counts from the top in both cases.
    for (int i = 0; i < f.height; ++i) PutPixelRow(pixels, f, f.topDown ? i : f.height - 1 - i);
    if (!f.fileHeader) return info + pixels;
    std::string file = "BM";
    Put32(file, std::uint32_t(14 + info.size() + pixels.size()));
    Put32(file, 0);
    // Where the pixels start. With a 40-byte header and four colours that is 14 + 40 + 16 = 70.
    Put32(file, std::uint32_t(14 + info.size()));
    return file + info + pixels;
}

TPixel ExpectedColor(const BmpFixture& f, int x, int y) {
    const std::uint32_t v = f.pixel(x, y);
    // A 32-bit pixel is expected back with its own alpha; an index is looked up in the palette and
    // must lie inside it.
    return f.bits <= 8 ? f.palette[v] : f.bits == 32 ? v : (v | 0xff000000u);
}

// Errors pass to the caller, so a test that uses this helper fails if its bytes are refused.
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
    // The pixel function returns positions in this list: 0 olive, 1 navy, 2 white, 3 silver.
    f.palette = {kOlive, kNavy, kWhite, kSilver};
    // Captured by value, because the function is called after this one has returned.
    f.pixel = [height, rightCornerIndex](int x, int y) -> std::uint32_t {
        const int side = height;
        // The images are squares as wide as the strip is high: in a 36 x 18 strip, x = 20 is
        // column 2 of the second image.
        const int local = x % side;
        // The bottom-left pixel of the right image, at (18, 17) in a 36 x 18 strip. The default
        // index 0 leaves it olive like the background.
        if (x >= side && local == 0 && y == height - 1) return std::uint32_t(rightCornerIndex);
        if (local == y) return x < side ? 1 : 2;
        return 0;
    };
    return f;
}

TPixelBuffer Checkerboard(int width, int height) {
    TPixelBuffer image = TPixelBuffer::Make(width, height, TPixelFormat::Argb32);
    // (0, 0) is black, and so is each pixel whose coordinates add up to an even number.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.SetPixel(x, y, (x + y) % 2 ? kWhite : kBlack);
    return image;
}

// A one-row picture whose pixel in column x has red x * 10, so a stretched row shows the
// columns taken; in 8 bits, column x holds colour index x.
TPixelBuffer ColumnCodedPixels(int width, TPixelFormat format) {
    TPixelBuffer pixels = TPixelBuffer::Make(width, 1, format);
    uint8_t* row = pixels.Row(0);
    for (int x = 0; x < width; ++x) {
        // The red value must fit in a byte, so the picture may be at most 26 columns wide.
        const TPixel colour = OpaquePixel(static_cast<unsigned>(x * 10), 0, 0);
        switch (format) {
        // Copied bytewise, since the row is a plain byte pointer and not one to pixels.
        case TPixelFormat::Argb32: std::memcpy(row + 4 * x, &colour, 4); break;
        // Red is the first of the three bytes in this format. It is the only part set here and the
        // only one the stretching test reads.
        case TPixelFormat::Rgb24: row[3 * x] = static_cast<uint8_t>(x * 10); break;
        case TPixelFormat::Indexed8:
            row[x] = static_cast<uint8_t>(x);
            // Pushed in column order, so that entry x is the colour of column x.
            pixels.palette.push_back(colour);
            break;
        }
    }
    return pixels;
}

// A test graphic that records what it was loaded with.
class RecordingGraphic : public TGraphic {
public:
    int Width() const override { return 1; }
    int Height() const override { return 1; }
    bool Empty() const override { return bytes.empty(); }
    void Draw(TCanvas&, const TRect&) override {}
    void LoadFromBytes(const std::string& data) override {
        // Stands for bytes a real graphic could not read. It is thrown before anything is stored,
        // so the graphic keeps what it had.
        if (data == "bad") throw EInvalidGraphic("bad");
        bytes = data;
    }
    std::string bytes;
};

void RegisterRecordingKind() {
    // The registry outlives a test, so each test that calls this also unregisters the kind at its
    // end.
    RegisterPictureKind("TRecording", [] { return std::make_unique<RecordingGraphic>(); });
}

std::string Recorded(const TPicture& picture) {
    auto* graphic = dynamic_cast<RecordingGraphic*>(picture.Graphic());
    return graphic ? graphic->bytes : std::string("<none>");
}

// ---- Fitting -------------------------------------------------------------------------------

TEST(Fitting, TheRuleOfTheFitPictureRect) {
    struct Case {
        const char* what;
        TSize picture, box;
        bool stretch, proportional, center;
        // Left, top, width, height; the left and top are measured inside the box.
        TRect expected;
    };
    // A wide picture first takes the box's width: 200 x 50 in 100 x 10 would be 25 high, too much,
    // so the height becomes 10 and the width 40. Others take the height first: 100 x 200 in 40 x
    // 101 would be 50 wide, so the width becomes 40 and the height 80. Centring halves the space
    // left and truncates toward zero: (136 - 181) / 2 = -22.5 gives -22. A picture with an empty
    // side has no ratio to keep and just fills the box.
    const Case cases[] = {
        {"photograph fills its box", {181, 135}, {136, 101}, true, true, false, {0, 0, 136, 101}},
        {"photograph fills the scaled box", {181, 135}, {167, 124}, true, true, false, {0, 0, 167, 124}},
        {"wide picture, height limits", {200, 50}, {100, 10}, true, true, false, {0, 0, 40, 10}},
        {"tall picture, height first", {100, 200}, {136, 101}, true, true, false, {0, 0, 50, 101}},
        {"tall picture, width limits", {100, 200}, {40, 101}, true, true, false, {0, 0, 40, 80}},
        {"square takes the tall branch", {50, 50}, {136, 101}, true, true, false, {0, 0, 101, 101}},
        {"small picture is enlarged", {18, 12}, {136, 101}, true, true, false, {0, 0, 136, 90}},
        // q = 7 / 3 in double precision: 35 / q = 14.999999..., truncated to 14 (exact would be 15).
        {"double quotient truncates, wide", {7, 3}, {35, 100}, true, true, false, {0, 0, 35, 14}},
        // 90 * 0.7 = 62.999999... in double precision, truncated to 62.
        {"double quotient truncates, tall", {7, 10}, {200, 90}, true, true, false, {0, 0, 62, 90}},
        {"centred when proportional", {18, 12}, {136, 101}, true, true, true, {0, 5, 136, 90}},
        {"stretch alone fills the box", {181, 135}, {300, 20}, true, false, false, {0, 0, 300, 20}},
        {"no stretch keeps picture size", {181, 135}, {136, 101}, false, true, false, {0, 0, 181, 135}},
        {"no stretch, centred, larger than box", {181, 135}, {136, 101}, false, false, true, {-22, -17, 181, 135}},
        {"no stretch, centred, smaller than box", {18, 12}, {136, 101}, false, false, true, {59, 44, 18, 12}},
        {"empty picture, stretched", {0, 0}, {136, 101}, true, true, false, {0, 0, 136, 101}},
        {"zero-width picture, stretched", {0, 135}, {136, 101}, true, true, false, {0, 0, 136, 101}},
        {"empty box", {181, 135}, {0, 0}, true, true, false, {0, 0, 0, 0}},
        {"negative box counts as empty", {181, 135}, {-5, -5}, true, true, true, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitPictureRect(c.picture, c.box, c.stretch, c.proportional, c.center), c.expected) << c.what;
}

// ---- Bitmaps -------------------------------------------------------------------------------

TEST(Bitmaps, ReadsTheDepthsAndHeadersOfTheGlyphsAndTheIcon) {
    // Neighbours differ along rows and columns, so swapped half-bytes, a wrong row length or a
    // wrong row order would show.
    auto stripes = [](int x, int y) -> std::uint32_t { return std::uint32_t((x + 2 * y) % 3); };
    // Fewer than the 16 colours that 4 bits can address, so the reader has to use the palette size
    // given in the header.
    const std::vector<TPixel> three = {kOlive, kNavy, kRed};
    // The core header has 16-bit sizes and always a full palette of 3-byte entries.
    std::vector<TPixel> sixteen;
    // Sixteen different colours, so that a shift in the 3-byte entries changes the result.
    for (unsigned i = 0; i < 16; ++i) sixteen.push_back(OpaquePixel(i * 16, 255 - i * 16, i * 8));
    // 32 bits: blue, green, red and a straight alpha, as the window icon is stored.
    auto translucent = [](int x, int y) -> std::uint32_t {
        // At (0, 0) the alpha is 0 while green is 255. The test expects both back, so the reader
        // must neither multiply by the alpha nor clear transparent pixels.
        return Argb(unsigned(x * 60), unsigned(255 - y * 40), unsigned(7 * x + y), unsigned(x * 80 + y));
    };
    // The widths give rows with and without a half-filled byte and different padding: 36 pixels
    // take 18 bytes and 2 of padding, 5 take 3 and 1, 3 take 2 and 2.
    const std::pair<const char*, BmpFixture> cases[] = {
        {"4 bits, bottom-up (glyph)", GlyphFixture(36, 18)},
        {"4 bits, odd width, top-down", {5, 4, 4, three, stripes, true}},
        {"4 bits, row padding, no file header", {3, 2, 4, three, stripes, false, false}},
        {"OS/2 core header, 4 bits",
         {5, 3, 4, sixteen, [](int x, int y) -> std::uint32_t { return std::uint32_t(x * 3 + y); }, false, true, 12}},
        {"124-byte header", {5, 3, 4, three, stripes, false, true, 124}},
        {"32 bits with alpha, bottom-up", {3, 4, 32, {}, translucent}},
        {"32 bits with alpha, top-down", {4, 3, 32, {}, translucent, true}},
    };
    for (const auto& [what, fixture] : cases) {
        const TBitmap bitmap = LoadBitmap(BuildBmp(fixture));
        // The size must come out positive for top-down files too, although their stored height is
        // negative.
        EXPECT_EQ(bitmap.Width(), fixture.width) << what;
        EXPECT_EQ(bitmap.Height(), fixture.height) << what;
        EXPECT_FALSE(bitmap.Empty()) << what;
        for (int y = 0; y < fixture.height; ++y)
            for (int x = 0; x < fixture.width; ++x)
                EXPECT_EQ(bitmap.Image().PixelAt(x, y), ExpectedColor(fixture, x, y)) << what << ", pixel " << x << ", " << y;
    }
}

TEST(Bitmaps, RefusesCorruptBytesWithTheReason) {
    // 78 bytes in all: 14 and 40 of headers, 8 of palette, and four rows of 2 bytes padded to 4.
    const BmpFixture small{4, 4, 4, {kOlive, kNavy}, [](int x, int) -> std::uint32_t { return std::uint32_t(x % 2); }};
    const std::string good = BuildBmp(small);
    // Overwrites bytes in place and keeps the length, so only the patched field is wrong. The
    // offsets count from the start of the file: 10 is the pixel offset, 14 the header size, 18 the
    // width, 22 the height, 26 the planes, 28 the depth, 30 the compression.
    auto patched = [&good](std::size_t at, std::string with) {
        std::string b = good;
        b.replace(at, with.size(), with);
        return b;
    };
    auto u32 = [](std::uint32_t v) {
        std::string s;
        Put32(s, v);
        return s;
    };
    BmpFixture wrongIndex = small;
    // The last column asks for colour 9 of a palette of two. Nine still fits in 4 bits, so the
    // file itself is well formed.
    wrongIndex.pixel = [](int x, int) -> std::uint32_t { return x == 3 ? 9 : 0; };
    // Only the glyphs' and the icon's depths are read; bitmaps of other depths are refused,
    // not misread.
    auto colours = [](int x, int y) -> std::uint32_t {
        return OpaquePixel(unsigned(x * 40), unsigned(y * 50), unsigned(200 - x * 20)) & 0xffffff;
    };
    auto alternate = [](int x, int) -> std::uint32_t { return std::uint32_t(x % 2); };
    // The cuts are counted from the layout: 14 + 40 + 5 ends inside the second palette entry, and
    // 14 + 40 + 12 + 11 leaves the second row of 12 bytes one short. The huge size replaces width
    // and height together and claims 5,000,000,000 bytes of pixels where the file holds 16.
    const std::pair<const char*, std::string> cases[] = {
        {"empty", std::string()},
        {"only the signature", std::string("BM")},
        {"cut in the info header", good.substr(0, 30)},
        {"cut in the palette", good.substr(0, 14 + 40 + 5)},
        {"cut in the pixels", good.substr(0, good.size() - 1)},
        {"pixel offset past the end", patched(10, u32(1u << 30))},
        {"unknown header size", patched(14, u32(20))},
        {"zero width", patched(18, u32(0))},
        {"zero height", patched(22, u32(0))},
        {"negative width", patched(18, u32(std::uint32_t(-4)))},
        {"two planes", patched(26, "\x02")},
        {"7 bits per pixel", patched(28, "\x07")},
        {"1 bit", BuildBmp({4, 2, 1, {kBlack, kWhite}, alternate})},
        {"8 bits", BuildBmp({4, 2, 8, {kOlive, kNavy}, alternate})},
        {"16 bits", BuildBmp({3, 2, 16, {}, colours})},
        {"24 bits", BuildBmp({3, 2, 24, {}, colours})},
        {"32 bits, cut in the last row", BuildBmp({3, 2, 32, {}, colours}).substr(0, 14 + 40 + 12 + 11)},
        {"run-length compressed", patched(30, "\x02")},
        {"huge size claimed", patched(18, u32(100000) + u32(100000))},
        {"index outside palette", BuildBmp(wrongIndex)},
        {"text, not a bitmap", std::string("Kurswandler (V1.0) ist kein Bild")},
    };
    for (const auto& [what, bytes] : cases) {
        TBitmap bitmap;
        try {
            bitmap.LoadFromBytes(bytes);
            // Adds a failure without leaving the loop, so the other cases still run.
            ADD_FAILURE() << what << ": read";
        } catch (const EInvalidGraphic& e) {
            // rfind with position 0 can match only at the very start, so this checks that the
            // message begins with the prefix.
            EXPECT_EQ(e.Message().rfind("Ungültiges Bitmap: ", 0), 0u) << what << ": " << e.Message();
            EXPECT_STREQ(e.ClassName(), "EInvalidGraphic") << what;
        }
    }
}

// Bytes of a good bitmap with a few bytes overwritten, or cut short, in a fixed pseudo-random
// pattern: every one either loads or throws EInvalidGraphic (the sanitizers watch the reads).
TEST(Bitmaps, SurviveDamagedBytes) {
    const std::string good = BuildBmp(GlyphFixture(36, 18));
    // A fixed start value makes each run produce the same bytes, so a failing round can be
    // repeated by its number.
    std::uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short cycles, so they are dropped.
        return state >> 8;
    };
    for (int round = 0; round < 2000; ++round) {
        std::string bytes = good;
        const int edits = 1 + int(next() % 4);
        // 70 is where this fixture's pixels begin: 14 + 40 bytes of headers and four palette
        // entries of 4 bytes.
        for (int i = 0; i < edits; ++i) bytes[next() % 70] = char(next());  // headers and palette
        // Each fifth round is cut as well, to anything from no bytes at all to one byte short.
        if (round % 5 == 0) bytes.resize(next() % bytes.size());
        TBitmap bitmap;
        try {
            bitmap.LoadFromBytes(bytes);
            EXPECT_TRUE(bitmap.Width() > 0 && bitmap.Height() > 0) << "round " << round;
        } catch (const EInvalidGraphic&) {
            // A refused load must leave no half-read image behind.
            EXPECT_TRUE(bitmap.Empty()) << "round " << round;
        }
    }
}

TEST(Bitmaps, TheTransparentColourIsTheBottomLeftPixel) {
    // Bottom-left is meant in the picture, not in the file: the pixel lies in the first stored row
    // of a bottom-up file and in the last of a top-down one.
    for (bool topDown : {false, true}) {
        // Only the bottom-left pixel is red; the top-left is navy, the rest olive.
        BmpFixture f{3, 3, 4, {kOlive, kNavy, kRed}, [](int x, int y) -> std::uint32_t {
                         return x == 0 && y == 2 ? 2 : (x == 0 && y == 0 ? 1 : 0);
                     }, topDown};
        EXPECT_EQ(LoadBitmap(BuildBmp(f)).TransparentColor(), kRed) << topDown;
    }
    // With no pixels there is none to take the colour from, and the answer is 0.
    EXPECT_EQ(TBitmap().TransparentColor(), TPixel(0));
}

// ---- Glyphs --------------------------------------------------------------------------------

TEST(Glyphs, SplitIntoTwoImagesWithTheTransparentColourMaskedOut) {
    const TBitmap bitmap = LoadBitmap(BuildBmp(GlyphFixture(36, 18)));
    EXPECT_EQ(bitmap.TransparentColor(), kOlive);
    const TGlyphImages glyph = SplitGlyph(bitmap);
    // A 36 x 18 strip is two squares. The sizes are asserted, because the loops below read pixels
    // by them.
    ASSERT_EQ(glyph.normal.width, 18);
    ASSERT_EQ(glyph.normal.height, 18);
    ASSERT_EQ(glyph.disabled.width, 18);
    ASSERT_EQ(glyph.disabled.height, 18);
    for (int y = 0; y < 18; ++y) {
        for (int x = 0; x < 18; ++x) {
            // The fixture's diagonal is all that may stay opaque in either image.
            const bool line = x == y;
            EXPECT_EQ(AlphaPart(glyph.normal.PixelAt(x, y)), line ? 255u : 0u) << x << ", " << y;
            EXPECT_EQ(AlphaPart(glyph.disabled.PixelAt(x, y)), line ? 255u : 0u) << x << ", " << y;
            if (line) {
                EXPECT_EQ(glyph.normal.PixelAt(x, y), kNavy);
                EXPECT_EQ(glyph.disabled.PixelAt(x, y), kWhite);
            }
        }
    }
}

TEST(Glyphs, EachImageIsMaskedByItsOwnCorner) {
    // The disabled image's bottom-left pixel is silver: there silver is transparent, olive is not.
    const TGlyphImages glyph = SplitGlyph(LoadBitmap(BuildBmp(GlyphFixture(36, 18, 3))));
    // This is the strip's pixel (18, 17), the one given colour 3.
    EXPECT_EQ(AlphaPart(glyph.disabled.PixelAt(0, 17)), 0u);
    // A background pixel off the diagonal: olive stays opaque here, while the same place in the
    // normal image is transparent.
    EXPECT_EQ(glyph.disabled.PixelAt(5, 0), kOlive);
    EXPECT_EQ(AlphaPart(glyph.normal.PixelAt(5, 0)), 0u);

    // A strip as wide as it is high holds only the normal image; the disabled one is left null.
    const TGlyphImages single = LoadGlyphImages(BuildBmp(GlyphFixture(18, 18)));
    EXPECT_EQ(single.normal.width, 18);
    EXPECT_TRUE(single.disabled.IsNull());
}

// The window's own glyph bitmaps, from the resources folder of this source tree.
TEST(Glyphs, TheButtonGlyphsSplit) {
    for (const char* name : {"BBRETRY.bmp", "BBHELP.bmp", "BBCLOSE.bmp"}) {
        TBitmap bitmap;
        // KW_SOURCE_DIR is not defined in the code; the build has to supply it as a string.
        bitmap.LoadFromFile(std::string(KW_SOURCE_DIR) + "/resources/" + name);
        EXPECT_EQ(bitmap.Width(), 36) << name;
        EXPECT_EQ(bitmap.Height(), 18) << name;
        EXPECT_EQ(bitmap.TransparentColor(), kOlive) << name;
        const TGlyphImages glyph = SplitGlyph(bitmap);
        for (const TPixelBuffer* image : {&glyph.normal, &glyph.disabled}) {
            ASSERT_EQ(image->width, 18) << name;
            // The bottom-left corner gives the transparent colour, so it has to be masked itself.
            EXPECT_EQ(AlphaPart(image->PixelAt(0, 17)), 0u) << name;
            int opaque = 0;
            for (int y = 0; y < 18; ++y)
                for (int x = 0; x < 18; ++x) opaque += AlphaPart(image->PixelAt(x, y)) == 255;
            // The drawing is not known here, so the test asks only that some pixels are masked and
            // some remain.
            EXPECT_TRUE(opaque > 0 && opaque < 18 * 18) << name;
        }
    }
}

TEST(Glyphs, OtherShapesAreRefused) {
    // A strip must be one or two squares wide: 20 is neither 18 nor 36, 54 would be three squares,
    // and 18 x 36 is higher than wide.
    for (const TSize shape : {TSize{20, 18}, TSize{54, 18}, TSize{18, 36}}) {
        // Loaded outside the EXPECT_THROW, so the error can come only from SplitGlyph.
        const TBitmap bitmap = LoadBitmap(BuildBmp(GlyphFixture(shape.width, shape.height)));
        EXPECT_THROW(SplitGlyph(bitmap), EInvalidGraphic) << shape.width << " x " << shape.height;
    }
    EXPECT_THROW(SplitGlyph(TBitmap()), EInvalidGraphic);
}

// ---- Stretching ----------------------------------------------------------------------------

// Every pixel format the layer holds: the glyphs' 32 bits, the photograph's 24 bits, and its
// 8-bit colour indices on a palette display.
TEST(Stretching, DropsAndRepeatsColumnsInEveryFormat) {
    struct Case {
        const char* what;
        int sourceWidth, destWidth;
        // The source column expected in each destination column.
        std::vector<int> columns;
    };
    // Destination column x takes source column x * source / dest, rounded down. From 5 to 3 that
    // is 0, 1.67 and 3.33, so 0, 1 and 3; from 3 to 5 it is 0, 0.6, 1.2, 1.8 and 2.4, so 0, 0, 1,
    // 1 and 2.
    const Case cases[] = {
        {"same size", 3, 3, {0, 1, 2}},           {"halved", 4, 2, {0, 2}},
        {"5 to 3 drops 2 and 4", 5, 3, {0, 1, 3}}, {"3 to 5 repeats", 3, 5, {0, 0, 1, 1, 2}},
        {"doubled", 2, 4, {0, 0, 1, 1}},           {"to one column", 7, 1, {0}},
    };
    for (TPixelFormat format : {TPixelFormat::Argb32, TPixelFormat::Rgb24, TPixelFormat::Indexed8}) {
        for (const Case& c : cases) {
            const TPixelBuffer stretched = StretchNearest(ColumnCodedPixels(c.sourceWidth, format), {c.destWidth, 1});
            // Asserted, because the loop below reads that many columns.
            ASSERT_EQ(stretched.width, c.destWidth) << c.what;
            // The result stays in the source's format; 8-bit pixels are not turned into colours,
            // so the palette must come along for PixelAt.
            EXPECT_EQ(stretched.format, format) << c.what;
            for (int x = 0; x < c.destWidth; ++x)
                EXPECT_EQ(RedPart(stretched.PixelAt(x, 0)), unsigned(c.columns[size_t(x)] * 10))
                    << c.what << ", format " << int(format) << ", column " << x;
        }
    }
}

TEST(Stretching, ACheckerboardKeepsExactPixels) {
    // Shrinking a one-pixel checkerboard by half keeps every other row and column: all black,
    // no grey from averaging. Doubling it gives 2 x 2 blocks.
    const TPixelBuffer halved = StretchNearest(Checkerboard(4, 4), {2, 2});
    // Rows and columns 0 and 2 are kept, and their sums are even, which is black.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(halved.PixelAt(x, y), kBlack);
    const TPixelBuffer doubled = StretchNearest(Checkerboard(2, 2), {4, 4});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(doubled.PixelAt(x, y), (x / 2 + y / 2) % 2 ? kWhite : kBlack);
}

TEST(Stretching, DrawPaintsOnlyInsideTheDestination) {
    // The canvas starts out red, which marks the pixels nothing was drawn on.
    MemoryCanvas canvas(12, 12);
    TBitmap bitmap;
    bitmap.LoadFromBytes(
        BuildBmp({2, 2, 4, {kBlack, kWhite}, [](int x, int y) -> std::uint32_t { return std::uint32_t((x + y) % 2); }}));
    bitmap.Draw(canvas, {-2, 4, 8, 4});  // runs off the left edge
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            // The destination covers x from -2 to 5 and y from 4 to 7; the canvas cuts off the
            // first two columns.
            const bool inside = x < 6 && y >= 4 && y < 8;
            // Canvas column 0 is the third column of the destination, so source column 0 shows at
            // x = 0 and 1 and source column 1 from x = 2 on. The picture is clipped, not moved in.
            const int sx = (x + 2) / 4;  // 8 columns from 2: four each
            const int sy = (y - 4) / 2;
            EXPECT_EQ(canvas.At(x, y), !inside ? kRed : ((sx + sy) % 2 ? kWhite : kBlack)) << x << ", " << y;
        }
    }
}

TEST(Stretching, AHugeDestinationCostsOnlyWhatShows) {
    MemoryCanvas canvas(4, 4);
    DrawStretched(canvas, {0, 0, 2'000'000'000, 2'000'000'000}, Checkerboard(2, 2));
    DrawStretched(canvas, {50, 50, 10, 10}, Checkerboard(2, 2));  // off the canvas
    DrawStretched(canvas, {0, 0, 0, 4}, Checkerboard(2, 2));
    // Only the last two of 2,000,000,002 columns show, and both come from source column 2, whose
    // red is 20. The position times the source width is about 6,000,000,000, more than 32 bits
    // hold.
    DrawStretched(canvas, {-2'000'000'000, 0, 2'000'000'002, 4}, ColumnCodedPixels(3, TPixelFormat::Argb32));  // x = 0, 1
    // The first and the last call draw. The one off the canvas and the one of width 0 must not
    // reach it.
    EXPECT_EQ(canvas.draws, 2) << "nothing is drawn for what cannot be seen";
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)  // source (0, 0) of the checkerboard; the last column of the strip
            EXPECT_EQ(canvas.At(x, y), x < 2 ? OpaquePixel(20, 0, 0) : kBlack) << x << ", " << y;
}

// ---- Picture kinds -------------------------------------------------------------------------

TEST(PictureKinds, TheRegistryFindsRegisteredKinds) {
    // Holds only if the tests that ran before have unregistered the kind.
    EXPECT_EQ(FindPictureKind("TRecording"), nullptr);
    RegisterRecordingKind();
    const TPictureKind* kind = FindPictureKind("TRecording");
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->className, "TRecording");
    TPicture picture;
    picture.LoadFromLayout("TRecording", "abc");
    EXPECT_EQ(Recorded(picture), "abc");
    EXPECT_FALSE(picture.Empty());
    EXPECT_EQ(picture.Width(), 1);
    UnregisterPictureKind("TRecording");
    EXPECT_EQ(FindPictureKind("TRecording"), nullptr);
    UnregisterPictureKind("TRecording");  // twice is harmless
}

TEST(PictureKinds, AnUnregisteredKindLoadsEmptyWithoutError) {
    TPicture picture;
    RegisterRecordingKind();
    picture.LoadFromLayout("TRecording", "first");
    UnregisterPictureKind("TRecording");
    // "bad" would make RecordingGraphic throw, so the silence shows that the bytes were not handed
    // to any graphic. The graphic loaded before must go all the same.
    picture.LoadFromLayout("TRecording", "bad");
    EXPECT_TRUE(picture.Empty());
    EXPECT_EQ(picture.Graphic(), nullptr);
    EXPECT_EQ(picture.Width(), 0);
    EXPECT_EQ(picture.Height(), 0);
    // The length is given because the bytes contain a zero, at which a plain literal would end.
    picture.LoadFromLayout("TGIFImage", std::string("\xff\x00garbage", 9));
    EXPECT_TRUE(picture.Empty());
    // A registered kind whose factory returns null is treated like an unknown one.
    RegisterPictureKind("TNothing", [] { return std::unique_ptr<TGraphic>(); });
    picture.LoadFromLayout("TNothing", "bytes");
    EXPECT_TRUE(picture.Empty());
    UnregisterPictureKind("TNothing");
    MemoryCanvas canvas(4, 4);
    picture.Draw(canvas, {0, 0, 4, 4});  // an empty picture draws nothing, no crash
    EXPECT_EQ(canvas.draws, 0);
}

TEST(PictureKinds, UnreadableBytesOfARegisteredKindThrowAndKeepTheOldGraphic) {
    RegisterRecordingKind();
    TPicture picture;
    picture.LoadFromLayout("TRecording", "kept");
    // The new graphic has to be loaded before it replaces the old one; otherwise the throw would
    // leave the picture without "kept".
    EXPECT_THROW(picture.LoadFromLayout("TRecording", "bad"), EInvalidGraphic);
    EXPECT_EQ(Recorded(picture), "kept");
    UnregisterPictureKind("TRecording");
}

TEST(PictureKinds, StoredDataNamesItsClass) {
    RegisterRecordingKind();
    TPicture picture;
    // The data begins with one byte for the length of the class name, here 10 for "TRecording";
    // the rest after the name goes to the graphic.
    picture.LoadFromStoredData(std::string("\x0a") + "TRecording" + "payload");
    EXPECT_EQ(Recorded(picture), "payload");
    // A name with nothing after it is valid: the graphic is made and loaded with no bytes.
    picture.LoadFromStoredData(std::string("\x0a") + "TRecording");
    EXPECT_EQ(Recorded(picture), "");
    // Here not even the length byte is there; the next line promises a name of 32 characters and
    // has 4.
    EXPECT_THROW(picture.LoadFromStoredData(""), EInvalidGraphic);
    EXPECT_THROW(picture.LoadFromStoredData(std::string("\x20") + "TRec"), EInvalidGraphic);
    UnregisterPictureKind("TRecording");
    // The same data as above: once the kind is gone, it empties the picture instead of throwing.
    picture.LoadFromStoredData(std::string("\x0a") + "TRecording" + "payload");
    EXPECT_TRUE(picture.Empty());
}

TEST(PictureKinds, LoadFromAFileOrAResource) {
    const std::filesystem::path present = std::filesystem::temp_directory_path() / "kw_rules_picture.bin";
    { std::ofstream(present, std::ios::binary) << "from file"; }
    // Derived from the file just written, so that it names a neighbour nobody is expected to have
    // created.
    const std::string missing = present.string() + ".missing";

    TPicture picture;
    picture.LoadFromResource("TRecording", missing);  // kind not registered: not even opened
    EXPECT_TRUE(picture.Empty());
    RegisterRecordingKind();
    picture.LoadFromResource("TRecording", present.string());
    EXPECT_EQ(Recorded(picture), "from file");
    // The same name as in the first call, but now the kind is known, so the file is opened and the
    // failure is reported.
    EXPECT_THROW(picture.LoadFromResource("TRecording", missing), EInvalidGraphic);
    picture.LoadFromResource("TRecording", "res:BBHELP.bmp");  // the recording backend's resources folder
    // The signature of a BMP file: the resource's bytes arrive as they are stored.
    EXPECT_EQ(Recorded(picture).substr(0, 2), "BM");
    EXPECT_THROW(picture.LoadFromResource("TRecording", "res:nichtda.bmp"), EInvalidGraphic);
    RecordingGraphic graphic;
    // LoadFromFile belongs to the base class; it reads the file and passes the bytes to the
    // overridden LoadFromBytes.
    graphic.LoadFromFile(present.string());
    EXPECT_EQ(graphic.bytes, "from file");
    EXPECT_THROW(graphic.LoadFromFile(missing), EInvalidGraphic);
    UnregisterPictureKind("TRecording");
    std::filesystem::remove(present);
}

TEST(DisplayDepth, TheBackendsUnlessATestSetsItsOwn) {
    SetDisplayColorDepthSource([] { return 8; });
    EXPECT_EQ(DisplayColorDepth(), 8);
    // An empty function gives the question back to the backend. The source is global, so the 8
    // would otherwise stay for later tests.
    SetDisplayColorDepthSource({});
    EXPECT_EQ(DisplayColorDepth(), backend::ScreenColorDepth());
}

}  // namespace
}  // namespace vcl

// TJPEGImage: decoding with libjpeg, the 236-colour path, damaged data, the JPEG picture kind.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include <jpeglib.h>

#include "memory_canvas.h"
#include "vcl/jpeg.h"
#include "vcl/testing.h"

namespace vcl {
namespace {

// Checks the JPEG decoder by comparing it, pixel for pixel, with a plain libjpeg decode of the
// same bytes. The input is a small synthetic picture compressed in memory, and one photograph from
// disk is decoded at the end. The encoded bytes go down two paths, the tested DecodeJpeg or
// TJPEGImage and the reference decoder, and the flattened pixels must match exactly. Other tests
// cut or overwrite good bytes and expect EJPEG. Display depth and the picture kind registry
// outlive a single test, so tests that change them put them back before ending.
enum class FixtureKind { Colour444, Colour420, Grey, Progressive };

// A small picture with smooth gradients and hard edges, so that every decoding choice
// (inverse DCT, colour quantisation) shows in the pixels.
void FixturePixel(int x, int y, unsigned char rgb[3]) {
    // Squares of 8 x 8 pixels alternate like a chessboard, in step with JPEG's 8 x 8 blocks. Pixel
    // (0, 0) gives 0, which is even, so green is 40; pixel (8, 0) gives 1, so green follows y
    // instead.
    const bool edge = (x / 8 + y / 8) % 2 == 0;
    // The divisors 47 and 31 are the last column and row of a 48 x 32 picture, so the ramps end at
    // exactly 255. Larger coordinates would overflow the byte.
    rgb[0] = static_cast<unsigned char>((x * 255) / 47);
    rgb[1] = static_cast<unsigned char>(edge ? 40 : (y * 255) / 31);
    // The ramp wraps where x + y reaches 64, since 64 * 4 = 256 becomes 0; this adds a hard
    // diagonal edge.
    rgb[2] = static_cast<unsigned char>(((x + y) * 4) % 256);
}

// Encodes the fixture with libjpeg: 48 x 32 pixels, quality 90.
std::string EncodeFixture(FixtureKind kind) {
    const int width = 48, height = 32;
    const bool grey = kind == FixtureKind::Grey;
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg keeps the addresses of both variables and allocates the output itself. They hold the
    // final block and its length only after jpeg_finish_compress.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = grey ? 1 : 3;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults are derived from in_color_space and input_components, so those must be set
    // first. Quality, sampling and progression come afterwards, because this call would overwrite
    // them.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    // For RGB input the defaults store luma at 2x2 against chroma at 1x1, which is what Colour420
    // and Progressive keep. Setting all factors to 1 gives full resolution chroma.
    if (kind == FixtureKind::Colour444)
        for (int c = 0; c < 3; ++c) cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    if (kind == FixtureKind::Progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    // Sized for three bytes a pixel in every case; a grey picture fills and hands over only the
    // first 48 bytes.
    std::vector<unsigned char> row(std::size_t(width) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = int(cinfo.next_scanline);
        for (int x = 0; x < width; ++x) {
            unsigned char rgb[3];
            FixturePixel(x, y, rgb);
            // Qt's grey of a colour, as the fixture has always been made: (11 r + 16 g + 5 b) / 32.
            if (grey) row[x] = static_cast<unsigned char>((rgb[0] * 11 + rgb[1] * 16 + rgb[2] * 5) / 32);
            else std::copy(rgb, rgb + 3, row.begin() + x * 3);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // The bytes are copied out before the block is released. jpeg_destroy_compress does not free
    // the memory destination's buffer, so that is left to the caller, with free because libjpeg
    // used malloc.
    std::string bytes(reinterpret_cast<char*>(buffer), size);
    std::free(buffer);
    return bytes;
}

// libjpeg's own decode of good data, written the plain way: pixels as r, g, b bytes (or palette
// indices when colors > 0) and the colour map.
struct Reference {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
    std::vector<TPixel> colorMap;
};

// Only for intact data: the standard error manager ends the whole process on a fatal error, so
// damaged bytes must go to DecodeJpeg instead. With colors at 0 the result is RGB; above 0 it is
// one palette index per pixel plus the map.
Reference DecodeReference(const std::string& bytes, J_DCT_METHOD method, int colors = 0) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    // Decoding options belong between these two calls: jpeg_read_header resets them to defaults,
    // and jpeg_start_decompress fixes them. Asking for JCS_RGB makes a grey file come out as three
    // equal components too.
    cinfo.dct_method = method;
    cinfo.out_color_space = JCS_RGB;
    if (colors > 0) {
        cinfo.quantize_colors = TRUE;
        cinfo.desired_number_of_colors = colors;
    }
    jpeg_start_decompress(&cinfo);
    Reference ref;
    ref.width = int(cinfo.output_width);
    ref.height = int(cinfo.output_height);
    // output_components is known only after the start call: 3 for RGB, so 48 * 3 = 144 bytes a
    // row, or 1 when quantising, so 48 bytes.
    const std::size_t rowBytes = std::size_t(ref.width) * std::size_t(cinfo.output_components);
    ref.pixels.resize(rowBytes * std::size_t(ref.height));
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = ref.pixels.data() + cinfo.output_scanline * rowBytes;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    // The map belongs to the decompressor and is gone after jpeg_finish_decompress, so it is
    // copied first. It is indexed by component, then colour, and may hold fewer colours than were
    // asked for.
    for (int i = 0; colors > 0 && i < cinfo.actual_number_of_colors; ++i)
        ref.colorMap.push_back(OpaquePixel(cinfo.colormap[0][i], cinfo.colormap[1][i], cinfo.colormap[2][i]));
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return ref;
}

// The decoded rows as libjpeg writes them: three bytes a pixel, or one palette index.
std::vector<unsigned char> PixelBytes(const TPixelBuffer& image) {
    const int bytesPerPixel = image.format == TPixelFormat::Indexed8 ? 1 : 3;
    std::vector<unsigned char> out;
    for (int y = 0; y < image.height; ++y) {
        const unsigned char* line = image.Row(y);
        // Only the bytes that carry pixels are taken from a row, so anything a row might hold
        // beyond its width stays out of the comparison.
        out.insert(out.end(), line, line + std::size_t(image.width) * std::size_t(bytesPerPixel));
    }
    return out;
}

// The copy is one straight run, so it relies on 24-bit rows lying end to end in the buffer without
// gaps.
TPixelBuffer Reference24(const Reference& ref) {
    TPixelBuffer image = TPixelBuffer::Make(ref.width, ref.height, TPixelFormat::Rgb24);
    std::copy(ref.pixels.begin(), ref.pixels.end(), image.bytes.begin());
    return image;
}

// Sets the display depth for one test and puts the backend's back afterwards.
class DepthOverride {
public:
    // The depth is captured by value because the source is called long after the constructor's
    // parameter is gone.
    explicit DepthOverride(int depth) { SetDisplayColorDepthSource([depth] { return depth; }); }
    ~DepthOverride() { SetDisplayColorDepthSource({}); }
};

// Gives the position of the 0xff byte of the first match, or npos. The casts matter where char is
// signed: 0xff would otherwise read as -1 and never match. Writing i + 1 < size() also copes with
// empty input, where size() - 1 would wrap.
std::size_t FindMarker(const std::string& bytes, unsigned char marker) {
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
        if (static_cast<unsigned char>(bytes[i]) == 0xff && static_cast<unsigned char>(bytes[i + 1]) == marker) return i;
    return std::string::npos;
}

// Fills a canvas before drawing, so that pixels left untouched can be recognised.
constexpr TPixel kMagenta = OpaquePixel(255, 0, 255);

TEST(Jpeg, DecodesLikeLibjpegsAccurateIntegerDct) {
    const std::pair<const char*, FixtureKind> kinds[] = {{"colour, no subsampling", FixtureKind::Colour444},
                                                         {"colour, 2x2 chroma", FixtureKind::Colour420},
                                                         {"grey, given as RGB", FixtureKind::Grey},
                                                         {"progressive", FixtureKind::Progressive}};
    for (const auto& [what, kind] : kinds) {
        const std::string bytes = EncodeFixture(kind);
        const TPixelBuffer decoded = DecodeJpeg(bytes);
        EXPECT_EQ(decoded.format, TPixelFormat::Rgb24) << what;
        EXPECT_EQ(decoded.width, 48) << what;
        EXPECT_EQ(decoded.height, 32) << what;
        const Reference slow = DecodeReference(bytes, JDCT_ISLOW);
        EXPECT_TRUE(PixelBytes(decoded) == slow.pixels) << what;
        // The fast inverse DCT gives other pixels for this fixture: the comparison above can tell.
        EXPECT_TRUE(DecodeReference(bytes, JDCT_IFAST).pixels != slow.pixels) << what;
    }
}

TEST(Jpeg, DecodesToAPaletteOfAtMost236ColoursOnDisplaysOf8BitsOrFewer) {
    const std::string bytes = EncodeFixture(FixtureKind::Colour444);
    for (int depth : {1, 4, 8, 15, 16, 24, 32}) {
        // Must be in place before DIBNeeded, which picks the format by the depth. It ends with
        // each turn of the loop, including the turns left by continue.
        const DepthOverride screen(depth);
        TJPEGImage jpeg;
        jpeg.LoadFromBytes(bytes);
        jpeg.DIBNeeded();
        const TPixelBuffer& bitmap = jpeg.Bitmap();
        if (depth > 8) {
            EXPECT_EQ(bitmap.format, TPixelFormat::Rgb24) << depth;
            continue;
        }
        ASSERT_EQ(bitmap.format, TPixelFormat::Indexed8) << depth;
        EXPECT_LE(int(bitmap.palette.size()), TJPEGImage::kPaletteColors) << depth;
        const std::vector<unsigned char> indices = PixelBytes(bitmap);
        EXPECT_GT(std::set<unsigned char>(indices.begin(), indices.end()).size(), 64u)
            << depth << ": a real quantisation, not a handful of colours";
        const Reference ref = DecodeReference(bytes, JDCT_ISLOW, TJPEGImage::kPaletteColors);
        // Equal indices mean little without equal palettes, so both are compared. The match also
        // depends on the decoder keeping libjpeg's default dithering, as the reference does.
        EXPECT_TRUE(indices == ref.pixels) << depth;
        EXPECT_EQ(bitmap.palette, ref.colorMap) << depth;
    }
}

TEST(Jpeg, HoldsItsBytesUntilTheFirstDrawThenKeepsThePicture) {
    const std::string bytes = EncodeFixture(FixtureKind::Colour444);
    TJPEGImage jpeg;
    EXPECT_TRUE(jpeg.Empty());
    jpeg.LoadFromBytes(bytes);
    EXPECT_EQ(jpeg.Width(), 48);
    EXPECT_EQ(jpeg.Height(), 32);
    EXPECT_FALSE(jpeg.Empty());
    // The size above came from the header alone; no pixels have been decoded yet.
    EXPECT_TRUE(jpeg.Bitmap().IsNull());
    EXPECT_EQ(jpeg.Bytes(), bytes);

    // The first draw decodes for the depth of that moment; the picture is then kept.
    const DepthOverride lowDepth(8);
    MemoryCanvas canvas(48, 32);
    jpeg.Draw(canvas, {0, 0, 48, 32});
    EXPECT_EQ(jpeg.Bitmap().format, TPixelFormat::Indexed8);
    // The address of the pixel data serves as identity: if it is unchanged after the second draw,
    // the picture was not decoded again.
    const unsigned char* held = jpeg.Bitmap().bytes.data();
    // Replaces the source set by lowDepth, whose destructor still clears it at the end. A fresh
    // decode at depth 24 would give Rgb24, so the format check below would notice it.
    SetDisplayColorDepthSource([] { return 24; });
    jpeg.Draw(canvas, {0, 0, 48, 32});
    EXPECT_EQ(jpeg.Bitmap().bytes.data(), held);
    EXPECT_EQ(jpeg.Bitmap().format, TPixelFormat::Indexed8);

    // Loading new bytes drops the decoded picture.
    jpeg.LoadFromBytes(EncodeFixture(FixtureKind::Grey));
    EXPECT_TRUE(jpeg.Bitmap().IsNull());
}

// No depth is set here, so the comparison with a 24-bit reference relies on the default display
// depth being above 8.
TEST(Jpeg, DrawsTheDecodedPictureStretched) {
    const std::string bytes = EncodeFixture(FixtureKind::Colour444);
    const TPixelBuffer reference = Reference24(DecodeReference(bytes, JDCT_ISLOW));
    TJPEGImage jpeg;
    jpeg.LoadFromBytes(bytes);
    MemoryCanvas canvas(40, 40, kMagenta);
    jpeg.Draw(canvas, {4, 4, 36, 27});  // 48 x 32 shrunk by 3/4 across and 27/32 down
    const TPixelBuffer expected = StretchNearest(reference, {36, 27});
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            // The rectangle is left, top, width, height: rows 4 to 30 are inside, since 4 + 27 =
            // 31. Columns run from 4 to 4 + 36 = 40, the canvas edge, so x needs no upper bound.
            const bool inside = x >= 4 && y >= 4 && y < 31;
            EXPECT_EQ(canvas.At(x, y), inside ? expected.PixelAt(x - 4, y - 4) : kMagenta) << x << ", " << y;
        }
    }
}

TEST(Jpeg, RefusesDamagedData) {
    const std::string good = EncodeFixture(FixtureKind::Colour444);
    const std::size_t sof = FindMarker(good, 0xc0);
    const std::size_t sos = FindMarker(good, 0xda);
    ASSERT_TRUE(sof != std::string::npos && sos != std::string::npos);
    std::string zeroHeight = good;
    // In a frame header the marker takes 2 bytes, the length 2 and the sample precision 1, so the
    // height is the two bytes at offsets 5 and 6.
    zeroHeight[sof + 5] = zeroHeight[sof + 6] = '\0';
    std::string badMarker = good;
    badMarker[sos + 1] = '\x01';  // the scan's marker made into a reserved one
    struct Case {
        const char* what;
        std::string bytes;
        // Tells when the error must appear. Header reading runs up to the first scan marker, so
        // damage before or at it is refused on loading, while damage behind it shows only on
        // decoding.
        bool headerReadable;
    };
    const Case cases[] = {
        {"empty", std::string(), false},
        {"garbage", std::string("GIF89a, kein JPEG, nur Unsinn"), false},
        {"only the start marker", good.substr(0, 2), false},
        {"cut in the frame header", good.substr(0, sof + 4), false},
        {"zero height", zeroHeight, false},
        {"scan marker damaged", badMarker, false},
        {"cut in the middle of the scan", good.substr(0, (sos + good.size()) / 2), true},
        {"end marker missing", good.substr(0, good.size() - 2), true},
    };
    // In the last two cases libjpeg by itself would only warn about the early end and supply an
    // end marker, so they require DecodeJpeg to treat such a warning as an error.
    for (const Case& c : cases) {
        EXPECT_THROW(DecodeJpeg(c.bytes), EJPEG) << c.what;
        EXPECT_THROW(DecodeJpeg(c.bytes, TJPEGImage::kPaletteColors), EJPEG) << c.what;
        TJPEGImage jpeg;
        if (c.headerReadable) {
            jpeg.LoadFromBytes(c.bytes);
            EXPECT_THROW(jpeg.DIBNeeded(), EJPEG) << c.what;
            continue;
        }
        try {
            jpeg.LoadFromBytes(c.bytes);
            ADD_FAILURE() << c.what << ": the header was accepted";
        } catch (const EJPEG& e) {
            // rfind with start position 0 can match only at the beginning, so this is a prefix
            // test.
            EXPECT_EQ(e.Message().rfind("JPEG-Fehler", 0), 0u) << c.what << ": " << e.Message();
            EXPECT_STREQ(e.ClassName(), "EJPEG") << c.what;
        }
        // A refused load must leave no half-loaded picture behind.
        EXPECT_TRUE(jpeg.Empty()) << c.what;
    }
}

TEST(Jpeg, ADamagedScanFailsOnceThenDrawsNothing) {
    const std::string good = EncodeFixture(FixtureKind::Colour444);
    TJPEGImage jpeg;
    // Two thirds of the bytes keep the header whole, so loading succeeds and the failure waits for
    // the first draw.
    jpeg.LoadFromBytes(good.substr(0, good.size() * 2 / 3));
    MemoryCanvas canvas(8, 8, kMagenta);
    EXPECT_THROW(jpeg.Draw(canvas, {0, 0, 8, 8}), EJPEG);
    jpeg.Draw(canvas, {0, 0, 8, 8});  // every later paint: nothing, and no new error
    EXPECT_TRUE(jpeg.Bitmap().IsNull());
    // The point lies inside the target rectangle, so magenta here shows that neither draw painted
    // it.
    EXPECT_EQ(canvas.At(3, 3), kMagenta);
}

// Good JPEG bytes with a few bytes overwritten or cut short, in a fixed pseudo-random pattern:
// each either decodes or throws EJPEG, never anything else (the sanitizers watch libjpeg too).
TEST(Jpeg, SurvivesDamagedBytes) {
    const std::string good = EncodeFixture(FixtureKind::Colour444);
    std::uint32_t state = 2718;
    auto next = [&state] {
        // Unsigned arithmetic wraps at 32 bits, which keeps the sequence the same on every run.
        // The low bits of such a generator repeat quickly, the lowest simply alternating, so eight
        // are dropped.
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    int decoded = 0;
    for (int round = 0; round < 400; ++round) {
        std::string bytes = good;
        const int edits = 1 + int(next() % 3);
        // The right side of an assignment is evaluated first since C++17, so the new value is
        // drawn before the position and the sequence does not depend on the compiler.
        for (int i = 0; i < edits; ++i) bytes[next() % bytes.size()] = char(next());
        // Every seventh round is also shortened, possibly to nothing, so empty input can occur
        // here too.
        if (round % 7 == 0) bytes.resize(next() % bytes.size());
        try {
            // Odd rounds take the palette path and even rounds the 24-bit path. Any exception
            // other than EJPEG escapes the handler and fails the test.
            const TPixelBuffer image = DecodeJpeg(bytes, round % 2 ? TJPEGImage::kPaletteColors : 0);
            EXPECT_FALSE(image.IsNull()) << "round " << round;
            ++decoded;
        } catch (const EJPEG&) {
        }
    }
    EXPECT_LT(decoded, 400) << "the damage did reach libjpeg's checks";
}

// The steps depend on their order, because the registry is shared: the first check needs the kind
// to be unregistered, and the last part removes it again.
TEST(Jpeg, TheJpegPictureKind) {
    const std::string bytes = EncodeFixture(FixtureKind::Colour444);
    TPicture picture;
    picture.LoadFromLayout("TJPEGImage", bytes);
    EXPECT_TRUE(picture.Empty()) << "not registered yet: an empty picture, no error";

    RegisterJpegPictureKind();
    const TPictureKind* kind = FindPictureKind("TJPEGImage");
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->className, "TJPEGImage");
    picture.LoadFromLayout("TJPEGImage", bytes);
    EXPECT_NE(dynamic_cast<TJPEGImage*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Width(), 48);
    EXPECT_EQ(picture.Height(), 32);
    EXPECT_THROW(picture.LoadFromLayout("TJPEGImage", "kein JPEG"), EJPEG);

    UnregisterJpegPictureKind();
    EXPECT_EQ(FindPictureKind("TJPEGImage"), nullptr);
    // The picture was used for a JPEG before, so this also shows that an unknown class name leaves
    // no earlier graphic behind.
    picture.LoadFromLayout("TJPEGImage", bytes);
    EXPECT_TRUE(picture.Empty());
}

// The window's photograph, from the resources folder of this source tree.
TEST(Jpeg, DecodesThePhotograph) {
    // Binary mode keeps the bytes as they are; newline translation on Windows would corrupt the
    // JPEG.
    std::ifstream file(std::string(KW_SOURCE_DIR) + "/resources/geld.jpg", std::ios::binary);
    ASSERT_TRUE(file) << "resources/geld.jpg is missing";
    std::ostringstream content;
    content << file.rdbuf();
    TJPEGImage jpeg;
    jpeg.LoadFromBytes(content.str());
    EXPECT_EQ(jpeg.Width(), 181);
    EXPECT_EQ(jpeg.Height(), 135);
    // Up to here the size comes from the header; from here on it is checked on the decoded pixels.
    // Rgb24 again presumes a default depth above 8.
    jpeg.DIBNeeded();
    EXPECT_EQ(jpeg.Bitmap().width, 181);
    EXPECT_EQ(jpeg.Bitmap().height, 135);
    EXPECT_EQ(jpeg.Bitmap().format, TPixelFormat::Rgb24);
}

}  // namespace
}  // namespace vcl

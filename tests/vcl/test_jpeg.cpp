// TJPEGImage: decoding with libjpeg, the 236-colour path, damaged data, the JPEG picture kind.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSet>
#include <QtTest>

#include <cstdio>
#include <jpeglib.h>

#include "vcl/jpeg.h"
#include "vcl/qt/qt_backend.h"

using vcl::EJPEG;
using vcl::TJPEGImage;

namespace {

// Two of these kinds have no sampling branch of their own in EncodeFixture. Colour420 is simply
// what jpeg_set_defaults gives for RGB input, chroma halved in both directions, and Progressive
// keeps that same sampling.
enum class FixtureKind { Colour444, Colour420, Grey, Progressive };

// A small picture with smooth gradients and hard edges, so that every decoding choice
// (inverse DCT, colour quantisation) shows in the pixels.
QRgb FixturePixel(int x, int y) {
    // The green channel alternates in 8 x 8 cells that line up with the JPEG blocks: at (0, 0) the
    // sum is 0, so green is 40, while at (8, 0) it is 1, so green follows y and is 0. Blue adds a
    // hard jump where x + y reaches 64 and the value wraps from 252 to 0.
    const bool edge = (x / 8 + y / 8) % 2 == 0;
    return qRgb((x * 255) / 47, edge ? 40 : (y * 255) / 31, ((x + y) * 4) % 256);
}

// Encodes the fixture with libjpeg: 48 x 32 pixels, quality 90.
std::string EncodeFixture(FixtureKind kind) {
    // FixturePixel divides by 47 and 31, the last column and row, so these sizes and those
    // divisors must change together. The tests also spell out 48 and 32 themselves.
    const int width = 48, height = 32;
    const bool grey = kind == FixtureKind::Grey;
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    // The error manager has to be in place before jpeg_create_compress, which may already report
    // through it. The standard one ends the process on a fatal error, so this encoder suits only
    // input that is known to be valid.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0, libjpeg allocates the output itself and enlarges it as
    // needed. The caller then owns the memory and must free it.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = grey ? 1 : 3;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults are derived from in_color_space, so that field is set first. The call also
    // resets sampling factors and scan layout, which is why the adjustments for each kind come
    // after it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, TRUE);
    if (kind == FixtureKind::Colour444)
        for (int c = 0; c < 3; ++c) cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    if (kind == FixtureKind::Progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    // Sized for three bytes a pixel in all cases; a grey row fills only the first 48 of the 144
    // bytes.
    std::vector<unsigned char> row(std::size_t(width) * 3);
    // jpeg_write_scanlines advances next_scanline, so the loop needs no counter of its own.
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = int(cinfo.next_scanline);
        for (int x = 0; x < width; ++x) {
            const QRgb p = FixturePixel(x, y);
            if (grey) row[x] = static_cast<unsigned char>(qGray(p));
            else { row[x * 3] = qRed(p); row[x * 3 + 1] = qGreen(p); row[x * 3 + 2] = qBlue(p); }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // buffer and size are final only after jpeg_finish_compress has flushed the output. The length
    // is passed explicitly because JPEG data contains zero bytes.
    std::string bytes(reinterpret_cast<char*>(buffer), size);
    std::free(buffer);
    return bytes;
}

// libjpeg's own decode of good data, written the plain way: pixels as r, g, b bytes (or palette
// indices when colors > 0) and the colour map.
struct Reference {
    // Rows lie back to back without padding: 48 * 3 = 144 bytes each for colour, 48 for palette
    // indices.
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;
    std::vector<QRgb> colorMap;
};

// Uses the standard error manager, which ends the process on a fatal error, so pass it intact data
// only. The settings are made between jpeg_read_header, which fills in defaults, and
// jpeg_start_decompress, which acts on them.
Reference DecodeReference(const std::string& bytes, J_DCT_METHOD method, int colors = 0) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&cinfo, TRUE);
    cinfo.dct_method = method;
    cinfo.out_color_space = JCS_RGB;
    // Only the colour count is set here; dithering and the choice of quantiser stay at libjpeg's
    // defaults. A decoder has to use equivalent settings to match these indices.
    if (colors > 0) {
        cinfo.quantize_colors = TRUE;
        cinfo.desired_number_of_colors = colors;
    }
    jpeg_start_decompress(&cinfo);
    Reference ref;
    ref.width = int(cinfo.output_width);
    ref.height = int(cinfo.output_height);
    // output_components is known once decompression has started: 3 for RGB, 1 when quantising.
    // That lets one loop serve both forms.
    const std::size_t rowBytes = std::size_t(ref.width) * cinfo.output_components;
    ref.pixels.resize(rowBytes * ref.height);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = ref.pixels.data() + cinfo.output_scanline * rowBytes;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    // The map is stored by component first, then by entry. It belongs to cinfo and is released
    // when decompression finishes, so it is copied before that.
    for (int i = 0; colors > 0 && i < cinfo.actual_number_of_colors; ++i)
        ref.colorMap.push_back(qRgb(cinfo.colormap[0][i], cinfo.colormap[1][i], cinfo.colormap[2][i]));
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return ref;
}

// The image's pixels in the reference's form (r, g, b bytes or indices), row after row.
// The decoded rows as libjpeg writes them: three bytes a pixel, or one palette index.
std::vector<unsigned char> PixelBytes(const vcl::TPixelBuffer& image) {
    // Any format other than Indexed8 is taken to have three bytes a pixel. Only the visible part
    // of each row is copied, so bytes beyond the width never enter a comparison.
    const int bytesPerPixel = image.format == vcl::TPixelFormat::Indexed8 ? 1 : 3;
    std::vector<unsigned char> out;
    for (int y = 0; y < image.height; ++y) {
        const unsigned char* line = image.Row(y);
        out.insert(out.end(), line, line + std::size_t(image.width) * bytesPerPixel);
    }
    return out;
}

std::vector<QRgb> ColorTable(const QImage& image) {
    const QList<QRgb> table = image.colorTable();
    return {table.begin(), table.end()};
}

QImage Image(const vcl::TPixelBuffer& pixels) { return vcl::qt::ToQImage(pixels); }

vcl::TPixelBuffer Reference24(const Reference& ref) {
    vcl::TPixelBuffer image = vcl::TPixelBuffer::Make(ref.width, ref.height, vcl::TPixelFormat::Rgb24);
    // The copy is one continuous run, so it relies on image.bytes holding its rows back to back at
    // width * 3 bytes, as Reference does.
    std::copy(ref.pixels.begin(), ref.pixels.end(), image.bytes.begin());
    return image;
}


// Sets the display depth for one test and puts the real one back afterwards.
class DepthOverride {
public:
    // depth is captured by value because the source is called long after the constructor's
    // parameter is gone. The destructor installs an empty source instead of the previous one, so
    // overrides do not nest.
    explicit DepthOverride(int depth) { vcl::SetDisplayColorDepthSource([depth] { return depth; }); }
    ~DepthOverride() { vcl::SetDisplayColorDepthSource({}); }
};

// Returns the position of the 0xff byte, so the marker code itself sits at the result + 1. The
// casts matter where char is signed: 0xff would otherwise compare as -1. Writing the bound as i +
// 1 < size() keeps empty input from underflowing.
std::size_t FindMarker(const std::string& bytes, unsigned char marker) {
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
        if (static_cast<unsigned char>(bytes[i]) == 0xff && static_cast<unsigned char>(bytes[i + 1]) == marker) return i;
    return std::string::npos;
}

}  // namespace

// Lets both types travel through QTest::addColumn and QFETCH. The macro must stand outside any
// namespace.
Q_DECLARE_METATYPE(FixtureKind)
Q_DECLARE_METATYPE(std::string)

class JpegTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this after every test function and data row, including failed ones, so a depth
    // set by one test cannot reach the next.
    void cleanup() { vcl::SetDisplayColorDepthSource({}); }

    // Qt Test pairs a slot with its table by the _data suffix, so the two names must be changed
    // together.
    void decodesLikeLibjpegAccurateDct_data();
    void decodesLikeLibjpegAccurateDct();
    void decodesToPaletteOnLowDepthDisplays_data();
    void decodesToPaletteOnLowDepthDisplays();
    void holdsBytesUntilFirstDraw();
    void drawsStretchedDecodedPicture();
    void rejectsDamagedData_data();
    void rejectsDamagedData();
    void damagedScanFailsOnceThenDrawsNothing();
    void survivesDamagedJpegs();
    void registersJpegPictureKind();
    void decodesThePhotograph();
};

void JpegTest::decodesLikeLibjpegAccurateDct_data() {
    QTest::addColumn<FixtureKind>("kind");
    QTest::newRow("colour, no subsampling") << FixtureKind::Colour444;
    QTest::newRow("colour, 2x2 chroma") << FixtureKind::Colour420;
    QTest::newRow("grey, given as RGB") << FixtureKind::Grey;
    QTest::newRow("progressive") << FixtureKind::Progressive;
}

void JpegTest::decodesLikeLibjpegAccurateDct() {
    QFETCH(FixtureKind, kind);
    const std::string bytes = EncodeFixture(kind);
    const vcl::TPixelBuffer decoded = vcl::DecodeJpeg(bytes);
    // This holds for the grey fixture too: its single component has to come out as three equal
    // bytes, because the reference asks libjpeg for RGB.
    QVERIFY(decoded.format == vcl::TPixelFormat::Rgb24);
    QCOMPARE(QSize(decoded.width, decoded.height), QSize(48, 32));
    const Reference slow = DecodeReference(bytes, JDCT_ISLOW);
    QVERIFY(PixelBytes(decoded) == slow.pixels);
    // The fast inverse DCT gives other pixels for this fixture: the comparison above can tell.
    QVERIFY(DecodeReference(bytes, JDCT_IFAST).pixels != slow.pixels);
}

// The boundary lies between 8 and 15 bits, and both sides of it are covered.
void JpegTest::decodesToPaletteOnLowDepthDisplays_data() {
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("palette");
    QTest::newRow("1 bit") << 1 << true;
    QTest::newRow("4 bits") << 4 << true;
    QTest::newRow("8 bits") << 8 << true;
    QTest::newRow("15 bits") << 15 << false;
    QTest::newRow("16 bits") << 16 << false;
    QTest::newRow("24 bits") << 24 << false;
    QTest::newRow("32 bits") << 32 << false;
}

void JpegTest::decodesToPaletteOnLowDepthDisplays() {
    QFETCH(int, depth);
    QFETCH(bool, palette);
    // Must be in force before DIBNeeded, since the decode picks its format from the depth at that
    // moment.
    const DepthOverride screen(depth);
    const std::string bytes = EncodeFixture(FixtureKind::Colour444);
    TJPEGImage jpeg;
    jpeg.LoadFromBytes(bytes);
    jpeg.DIBNeeded();
    const vcl::TPixelBuffer& bitmap = jpeg.Bitmap();
    if (!palette) {
        QVERIFY(bitmap.format == vcl::TPixelFormat::Rgb24);
        return;
    }
    QVERIFY(bitmap.format == vcl::TPixelFormat::Indexed8);
    QVERIFY(int(bitmap.palette.size()) <= TJPEGImage::kPaletteColors);
    QSet<int> used;
    for (unsigned char index : PixelBytes(bitmap)) used.insert(index);
    QVERIFY(used.size() > 64);  // a real quantisation, not a handful of colours
    const Reference ref = DecodeReference(bytes, JDCT_ISLOW, TJPEGImage::kPaletteColors);
    // Equal indices mean little without an equal table, so both are compared. The table goes
    // through ToQImage, which also checks that the conversion keeps the entries, their order and
    // their number.
    QVERIFY(PixelBytes(bitmap) == ref.pixels);
    QVERIFY(ColorTable(Image(bitmap)) == ref.colorMap);
}

void JpegTest::holdsBytesUntilFirstDraw() {
    const std::string bytes = EncodeFixture(FixtureKind::Colour444);
    TJPEGImage jpeg;
    QVERIFY(jpeg.Empty());
    jpeg.LoadFromBytes(bytes);
    // The size is known right after loading although Bitmap() is still null, so it comes from the
    // header and not from decoded pixels.
    QCOMPARE(jpeg.Width(), 48);
    QCOMPARE(jpeg.Height(), 32);
    QVERIFY(!jpeg.Empty());
    QVERIFY(jpeg.Bitmap().IsNull());
    QCOMPARE(jpeg.Bytes(), bytes);

    // The first draw decodes for the depth of that moment; the picture is then kept.
    const DepthOverride lowDepth(8);
    QImage canvas(48, 32, QImage::Format_RGB32);
    QPainter painter(&canvas);
    vcl::qt::QtCanvas on(painter);
    jpeg.Draw(on, {0, 0, 48, 32});
    QVERIFY(jpeg.Bitmap().format == vcl::TPixelFormat::Indexed8);
    // The pixel storage's address serves as the identity of the decoded picture. The format check
    // below backs it up: a new decode at 24 bits would give Rgb24.
    const unsigned char* held = jpeg.Bitmap().bytes.data();
    vcl::SetDisplayColorDepthSource([] { return 24; });
    jpeg.Draw(on, {0, 0, 48, 32});
    QCOMPARE(jpeg.Bitmap().bytes.data(), held);
    QVERIFY(jpeg.Bitmap().format == vcl::TPixelFormat::Indexed8);

    // Loading new bytes drops the decoded picture.
    jpeg.LoadFromBytes(EncodeFixture(FixtureKind::Grey));
    QVERIFY(jpeg.Bitmap().IsNull());
}

void JpegTest::drawsStretchedDecodedPicture() {
    const std::string bytes = EncodeFixture(FixtureKind::Colour444);
    const vcl::TPixelBuffer reference = Reference24(DecodeReference(bytes, JDCT_ISLOW));
    TJPEGImage jpeg;
    jpeg.LoadFromBytes(bytes);
    QImage canvas(40, 40, QImage::Format_RGB32);
    // Magenta marks the pixels the draw must leave alone.
    canvas.fill(Qt::magenta);
    {
        // The inner block ends the painter before the canvas pixels are read.
        QPainter painter(&canvas);
        vcl::qt::QtCanvas on(painter);
        jpeg.Draw(on, {4, 4, 36, 27});  // 48 x 32 shrunk by 3/4 across and 27/32 down
    }
    const vcl::TPixelBuffer expected = vcl::StretchNearest(reference, {36, 27});
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            // The target is left 4, top 4, width 36, height 27. Rows therefore end before 4 + 27 =
            // 31, while columns run to 4 + 36 = 40, the canvas edge, so x needs no upper bound.
            // Canvas pixel (39, 30) maps to the last expected one, (35, 26).
            const bool inside = x >= 4 && y >= 4 && y < 31;
            const QRgb want = inside ? expected.PixelAt(x - 4, y - 4) : QColor(Qt::magenta).rgb();
            QVERIFY2(canvas.pixel(x, y) == want, qPrintable(QString("pixel %1, %2").arg(x).arg(y)));
        }
    }
}

void JpegTest::rejectsDamagedData_data() {
    QTest::addColumn<std::string>("bytes");
    QTest::addColumn<bool>("headerReadable");
    const std::string good = EncodeFixture(FixtureKind::Colour444);
    // 0xc0 is the baseline frame header, which this fixture has; a progressive file uses another
    // code, so the fixture kind cannot be swapped freely. 0xda starts the scan.
    const std::size_t sof = FindMarker(good, 0xc0);
    const std::size_t sos = FindMarker(good, 0xda);
    // A failure here returns before the offsets are used in the arithmetic below.
    QVERIFY(sof != std::string::npos && sos != std::string::npos);
    std::string zeroHeight = good;
    // After the marker come two length bytes and one precision byte, so the height occupies
    // offsets 5 and 6, high byte first.
    zeroHeight[sof + 5] = zeroHeight[sof + 6] = '\0';
    std::string badMarker = good;
    badMarker[sos + 1] = '\x01';  // the scan's marker made into a reserved one

    QTest::newRow("empty") << std::string() << false;
    QTest::newRow("garbage") << std::string("GIF89a, kein JPEG, nur Unsinn") << false;
    QTest::newRow("only the start marker") << good.substr(0, 2) << false;
    // Keeps the marker and its length field but nothing of the precision or size.
    QTest::newRow("cut in the frame header") << good.substr(0, sof + 4) << false;
    QTest::newRow("zero height") << zeroHeight << false;
    QTest::newRow("scan marker damaged") << badMarker << false;
    // Ends halfway between the scan marker and the end of the file: with the marker at 600 and
    // 2000 bytes in all, 1300 would remain. The headers stay whole, so loading succeeds and only
    // decoding fails.
    QTest::newRow("cut in the middle of the scan") << good.substr(0, (sos + good.size()) / 2) << true;
    // The last two bytes are the end marker. libjpeg only warns about its absence and carries on,
    // yet this row demands an EJPEG.
    QTest::newRow("end marker missing") << good.substr(0, good.size() - 2) << true;
}

void JpegTest::rejectsDamagedData() {
    QFETCH(std::string, bytes);
    QFETCH(bool, headerReadable);
    QVERIFY_THROWS_EXCEPTION(EJPEG, vcl::DecodeJpeg(bytes));
    QVERIFY_THROWS_EXCEPTION(EJPEG, vcl::DecodeJpeg(bytes, TJPEGImage::kPaletteColors));
    TJPEGImage jpeg;
    if (!headerReadable) {
        // A plain try block is used because the exception's text and class name are checked as
        // well. rfind with position 0 tests for a prefix.
        try {
            jpeg.LoadFromBytes(bytes);
            QFAIL("the header was accepted");
        } catch (const EJPEG& e) {
            QVERIFY(e.Message().rfind("JPEG-Fehler", 0) == 0);
            QCOMPARE(std::string(e.ClassName()), std::string("EJPEG"));
        }
        QVERIFY(jpeg.Empty());
        return;
    }
    // Loading must succeed here, as a readable header is all it asks for; the damage surfaces at
    // the decode.
    jpeg.LoadFromBytes(bytes);
    QVERIFY_THROWS_EXCEPTION(EJPEG, jpeg.DIBNeeded());
}

void JpegTest::damagedScanFailsOnceThenDrawsNothing() {
    const std::string good = EncodeFixture(FixtureKind::Colour444);
    TJPEGImage jpeg;
    // The cut has to fall behind the scan header, otherwise LoadFromBytes itself would throw and
    // the draw would never be reached.
    jpeg.LoadFromBytes(good.substr(0, good.size() * 2 / 3));
    QImage canvas(8, 8, QImage::Format_RGB32);
    canvas.fill(Qt::magenta);
    QPainter painter(&canvas);
    vcl::qt::QtCanvas on(painter);
    QVERIFY_THROWS_EXCEPTION(EJPEG, jpeg.Draw(on, {0, 0, 8, 8}));
    jpeg.Draw(on, {0, 0, 8, 8});  // every later paint: nothing, and no new error
    painter.end();
    QVERIFY(jpeg.Bitmap().IsNull());
    QCOMPARE(canvas.pixel(3, 3), QColor(Qt::magenta).rgb());
}

// Good JPEG bytes with a few bytes overwritten or cut short, in a fixed pseudo-random pattern:
// each either decodes or throws EJPEG, never anything else (the sanitizers watch libjpeg too).
void JpegTest::survivesDamagedJpegs() {
    const std::string good = EncodeFixture(FixtureKind::Colour444);
    std::uint32_t state = 2718;
    // A linear congruential generator with a fixed seed, so a failing round can be repeated.
    // Unsigned overflow wraps modulo 2^32 by definition, and the shift drops the low bits, which
    // have short periods.
    auto next = [&state] { state = state * 1664525u + 1013904223u; return state >> 8; };
    int decoded = 0;
    for (int round = 0; round < 400; ++round) {
        std::string bytes = good;
        const int edits = 1 + int(next() % 3);
        for (int i = 0; i < edits; ++i) bytes[next() % bytes.size()] = char(next());
        // Every seventh round, starting with 0, also shortens the data, to a length from 0 to size
        // - 1.
        if (round % 7 == 0) bytes.resize(next() % bytes.size());
        try {
            // Odd rounds take the palette path and even ones pass 0 for full colour. Any exception
            // other than EJPEG leaves the test and fails it.
            const QImage image = Image(vcl::DecodeJpeg(bytes, round % 2 ? TJPEGImage::kPaletteColors : 0));
            QVERIFY(!image.isNull());
            ++decoded;
        } catch (const EJPEG&) {
        }
    }
    QVERIFY(decoded < 400);  // the damage did reach libjpeg's checks
}

void JpegTest::registersJpegPictureKind() {
    const std::string bytes = EncodeFixture(FixtureKind::Colour444);
    vcl::TPicture picture;
    // Relies on nothing in this process having registered the kind earlier, so other tests here
    // must not leave it registered.
    picture.LoadFromLayout("TJPEGImage", bytes);
    QVERIFY(picture.Empty());  // not registered yet: an empty picture, no error

    vcl::RegisterJpegPictureKind();
    const vcl::TPictureKind* kind = vcl::FindPictureKind("TJPEGImage");
    QVERIFY(kind != nullptr);
    QCOMPARE(kind->className, std::string("TJPEGImage"));
    picture.LoadFromLayout("TJPEGImage", bytes);
    QVERIFY(dynamic_cast<TJPEGImage*>(picture.Graphic()) != nullptr);
    QCOMPARE(picture.Width(), 48);
    QCOMPARE(picture.Height(), 32);
    // Once the kind is registered, bad data is an error and no longer just an empty picture.
    QVERIFY_THROWS_EXCEPTION(EJPEG, picture.LoadFromLayout("TJPEGImage", "kein JPEG"));

    vcl::UnregisterJpegPictureKind();
    QVERIFY(vcl::FindPictureKind("TJPEGImage") == nullptr);
    // The picture still held an image from the earlier load, so this shows that an unknown kind
    // clears the old content.
    picture.LoadFromLayout("TJPEGImage", bytes);
    QVERIFY(picture.Empty());
}

// The path starts from the folder of __FILE__ and climbs two levels to the root of the tree, so
// moving this source file means adjusting it.
void JpegTest::decodesThePhotograph() {
    // The window's photograph, from the resources folder of this source tree.
    const QString path = QFileInfo(QStringLiteral(__FILE__)).dir().filePath("../../resources/geld.jpg");
    QFile file(path);
    QVERIFY2(file.exists(), qPrintable(path + " is missing"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    TJPEGImage jpeg;
    jpeg.LoadFromBytes(file.readAll().toStdString());
    // Checked before and after decoding: first the size from the header, then that of the decoded
    // bitmap.
    QCOMPARE(QSize(jpeg.Width(), jpeg.Height()), QSize(181, 135));
    jpeg.DIBNeeded();
    QCOMPARE(QSize(jpeg.Bitmap().width, jpeg.Bitmap().height), QSize(181, 135));
    // No DepthOverride is active, so the default depth source decides between Rgb24 and Indexed8.
    QVERIFY(jpeg.Bitmap().format == vcl::TPixelFormat::Rgb24);
}

// Supplies main() with a Qt application object. The moc include has to follow because a Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(JpegTest)
#include "test_jpeg.moc"

// The Qt canvas pictures are drawn on, and the screen depth the Qt backend reports (the
// picture rules themselves: tests/vcl/rules_graphics_test.cpp).
#include <QImage>
#include <QPainter>
#include <QtTest>

#include <cstring>

#include "vcl/graphics.h"
#include "vcl/qt/qt_backend.h"
#include "vcl/testing.h"

namespace {

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kRed = qRgb(255, 0, 0);

QImage Checkerboard(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, (x + y) % 2 ? kWhite : kBlack);
    return image;
}

// A QImage's pixels as the layer holds them (Argb32).
vcl::TPixelBuffer Pixels(const QImage& image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    vcl::TPixelBuffer pixels = vcl::TPixelBuffer::Make(argb.width(), argb.height(), vcl::TPixelFormat::Argb32);
    for (int y = 0; y < argb.height(); ++y) std::memcpy(pixels.Row(y), argb.constScanLine(y), pixels.Stride());
    return pixels;
}

}  // namespace

class GraphicsTest : public QObject {
    Q_OBJECT

private slots:
    // The painter may be moved or clipped; the pixels that show must still be the right ones.
    void drawStretchedFollowsTransformAndClip() {
        const QImage source = Checkerboard(4, 4);
        QImage canvas(16, 16, QImage::Format_RGB32);
        canvas.fill(kRed);
        {
            QPainter painter(&canvas);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, true);  // must not matter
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

    // The layer's pixel formats as Qt images: an 8-bit picture keeps its indices and colour table,
    // a 24-bit one its colours.
    void toQImageKeepsPixelsAndColourTable() {
        vcl::TPixelBuffer indexed = vcl::TPixelBuffer::Make(3, 2, vcl::TPixelFormat::Indexed8);
        indexed.palette = {qRgb(1, 2, 3), qRgb(200, 100, 50), qRgb(9, 8, 7)};
        for (int i = 0; i < 6; ++i) indexed.bytes[std::size_t(i)] = static_cast<uint8_t>(i % 3);
        const QImage eight = vcl::qt::ToQImage(indexed);
        QCOMPARE(eight.format(), QImage::Format_Indexed8);
        QCOMPARE(eight.colorTable(), QList<QRgb>(indexed.palette.begin(), indexed.palette.end()));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) QCOMPARE(eight.pixelIndex(x, y), (y * 3 + x) % 3);
        vcl::TPixelBuffer full = vcl::TPixelBuffer::Make(2, 1, vcl::TPixelFormat::Rgb24);
        full.bytes = {10, 20, 30, 40, 50, 60};
        const QImage rgb = vcl::qt::ToQImage(full);
        QCOMPARE(rgb.pixel(0, 0), qRgb(10, 20, 30));
        QCOMPARE(rgb.pixel(1, 0), qRgb(40, 50, 60));
    }

    void colorDepthSeam() {
        vcl::SetDisplayColorDepthSource([] { return 8; });
        QCOMPARE(vcl::DisplayColorDepth(), 8);
        vcl::SetDisplayColorDepthSource({});
        QVERIFY(vcl::DisplayColorDepth() > 8);  // the offscreen screen reports 32 bits
    }
};

QTEST_MAIN(GraphicsTest)
#include "test_graphics.moc"

// The Qt canvas pictures are drawn on, and the screen depth the Qt backend reports (the
// picture rules themselves: rules_graphics_test.cpp).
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

    void colorDepthSeam() {
        vcl::SetDisplayColorDepthSource([] { return 8; });
        QCOMPARE(vcl::DisplayColorDepth(), 8);
        vcl::SetDisplayColorDepthSource({});
        QVERIFY(vcl::DisplayColorDepth() > 8);  // the offscreen screen reports 32 bits
    }
};

QTEST_MAIN(GraphicsTest)
#include "test_graphics.moc"

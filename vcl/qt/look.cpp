// Style, palette, colours, fonts and pixel buffers as Qt types; the canvas; the way between a
// control and its widget.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleFactory>

#include "vcl/qt/peer.h"

namespace vcl::qt {

QStyle* WindowsStyle() {
    // Made on first use and kept for the program's life: widgets may still ask for their
    // style while they are being destroyed at the very end.
    static QStyle* style = QStyleFactory::create("Windows");
    return style;
}

QPalette WindowsPalette() { return WindowsStyle()->standardPalette(); }

QColor ToQColor(TColor color, const QPalette& system) {
    switch (color) {
    case clWindow: return system.color(QPalette::Base);
    case clWindowText: return system.color(QPalette::WindowText);
    case clBtnFace: return system.color(QPalette::Button);
    default: return QColor(static_cast<int>(RedOf(color)), static_cast<int>(GreenOf(color)), static_cast<int>(BlueOf(color)));
    }
}

namespace {

// Sets what differs only: every font or palette set makes Qt resolve and propagate it anew.
void SetFontOnce(QWidget& widget, const QFont& font) {
    if (!widget.testAttribute(Qt::WA_SetFont) || widget.font() != font) widget.setFont(font);
}

void SetPaletteOnce(QWidget& widget, const QPalette& palette) {
    if (!widget.testAttribute(Qt::WA_SetPalette) || widget.palette() != palette) widget.setPalette(palette);
}

}  // namespace

QFont ToQFont(const TFont& font) {
    QFont qfont(QString::fromStdString(font.name));
    qfont.setPixelSize(std::max(1, std::abs(font.height)));
    qfont.setBold(font.bold);
    // Always set, 100 where nothing is stretched: a font that leaves it unset takes it over
    // from the parent widget's font, which would stretch an Arial heading on a form whose own
    // font is a stretched stand-in.
    qfont.setStretch(font.stretch);
    return qfont;
}

void ApplyFont(QWidget& widget, const TFont& font) {
    SetFontOnce(widget, ToQFont(font));
    QPalette palette = widget.palette();
    QColor text = ToQColor(font.color, WindowsPalette());
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::ButtonText, text);
    SetPaletteOnce(widget, palette);
}

void ApplyColor(QWidget& widget, TColor color) {
    QPalette palette = widget.palette();
    QColor background = ToQColor(color, WindowsPalette());
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Base, background);
    SetPaletteOnce(widget, palette);
}

namespace {

// Full colour becomes 32-bit RGB, the format Qt paints windows in: drawn as it is, with no
// conversion per span (which Qt spreads over helper threads for a picture of a hundred rows).
QImage Rgb32Image(const TPixelBuffer& pixels) {
    QImage image(pixels.width, pixels.height, QImage::Format_RGB32);
    if (image.isNull()) return image;
    for (int y = 0; y < pixels.height; ++y) {
        const uint8_t* from = pixels.Row(y);
        auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < pixels.width; ++x, from += 3) to[x] = qRgb(from[0], from[1], from[2]);
    }
    return image;
}

}  // namespace

QImage ToQImage(const TPixelBuffer& pixels) {
    if (pixels.IsNull()) return {};
    if (pixels.format == TPixelFormat::Rgb24) return Rgb32Image(pixels);
    const QImage::Format format = pixels.format == TPixelFormat::Indexed8 ? QImage::Format_Indexed8 : QImage::Format_ARGB32;
    QImage image(pixels.width, pixels.height, format);
    if (image.isNull()) return image;
    for (int y = 0; y < pixels.height; ++y) std::memcpy(image.scanLine(y), pixels.Row(y), pixels.Stride());
    if (pixels.format == TPixelFormat::Indexed8) {
        image.setColorTable(QList<QRgb>(pixels.palette.begin(), pixels.palette.end()));
    }
    return image;
}

TRect QtCanvas::VisibleArea() const {
    bool invertible = false;
    const QTransform toUser = painter_.worldTransform().inverted(&invertible);
    if (!invertible) return {};
    QRect area = toUser.mapRect(painter_.window());
    if (painter_.hasClipping()) area &= painter_.clipBoundingRect().toAlignedRect();
    return {area.x(), area.y(), area.width(), area.height()};
}

void QtCanvas::DrawPixels(TPoint at, const TPixelBuffer& pixels) {
    const QImage image = ToQImage(pixels);
    if (image.isNull()) return;
    painter_.save();
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter_.drawImage(QPoint(at.x, at.y), image);
    painter_.restore();
}

QWidget* WidgetOfPeer(TControlPeer* peer) { return dynamic_cast<QWidget*>(peer); }

QWidget* WidgetOf(const TControl& control) { return WidgetOfPeer(&control.Peer()); }

TControl* ControlOf(const QObject* object) {
    const auto* link = dynamic_cast<const ControlLink*>(object);
    return link != nullptr ? &link->Control() : nullptr;
}

}  // namespace vcl::qt

namespace vcl::backend {

int LineHeight(const TFont& font) { return QFontMetrics(qt::ToQFont(font)).height(); }

}  // namespace vcl::backend

// Style, palette, colours, fonts and pixel buffers as Qt types; the canvas; the way between a
// control and its widget.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <QFontInfo>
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

// "MS Sans Serif" is a narrow face: at 15 pixels "Betrag in US-Dollar $:" is 128 pixels wide.
// The faces that stand in for it where it is missing are wider, so a stand-in is narrowed
// until that text has about its width again; the line height, and so the scaling, stay.
constexpr char kNarrowDesignFace[] = "MS Sans Serif";
constexpr char kWidthReference[] = "Betrag in US-Dollar $:";
constexpr int kReferenceWidth = 128;
constexpr int kReferencePixelSize = 15;

void NarrowStandIn(QFont& font) {
    if (font.family() != QLatin1String(kNarrowDesignFace)) return;
    if (QFontInfo(font).family().compare(font.family(), Qt::CaseInsensitive) == 0) return;
    QFont regular = font;
    regular.setBold(false);
    const int width = QFontMetrics(regular).horizontalAdvance(QLatin1String(kWidthReference));
    const int wanted = kReferenceWidth * font.pixelSize() / kReferencePixelSize;
    if (width <= wanted || width <= 0) return;
    font.setStretch(std::max(50, 100 * wanted / width));
}

}  // namespace

QFont ToQFont(const TFont& font) {
    QFont qfont(QString::fromStdString(font.name));
    qfont.setPixelSize(std::max(1, std::abs(font.height)));
    qfont.setBold(font.bold);
    NarrowStandIn(qfont);
    return qfont;
}

void ApplyFont(QWidget& widget, const TFont& font) {
    widget.setFont(ToQFont(font));
    QPalette palette = widget.palette();
    QColor text = ToQColor(font.color, WindowsPalette());
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::ButtonText, text);
    widget.setPalette(palette);
}

void ApplyColor(QWidget& widget, TColor color) {
    QPalette palette = widget.palette();
    QColor background = ToQColor(color, WindowsPalette());
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Base, background);
    widget.setPalette(palette);
}

QImage ToQImage(const TPixelBuffer& pixels) {
    if (pixels.IsNull()) return {};
    const QImage::Format format = pixels.format == TPixelFormat::Rgb24      ? QImage::Format_RGB888
                                  : pixels.format == TPixelFormat::Indexed8 ? QImage::Format_Indexed8
                                                                            : QImage::Format_ARGB32;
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

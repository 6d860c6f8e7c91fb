// The Qt backend's own helpers: the look (the classic Windows style and its palette), fonts and
// colours as Qt types, pixel buffers as QImage, the canvas the picture box paints on, and the
// way from a neutral control to its widget and back. Used by the backend's peers and by the
// tests, which drive the widgets with QtTest.
//
//   QWidget* edit = vcl::qt::WidgetOf(*Form1->EdtWidth);        // the QLineEdit peer
//   QLineEdit* line = vcl::qt::WidgetOf<QLineEdit>(*Form1->EdtWidth);
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPalette>
#include <QWidget>

#include "vcl/backend.h"

class QPainter;
class QStyle;

namespace vcl {
class TControl;
}

namespace vcl::qt {

// The classic three-dimensional look for every control inside a window, and its palette.
QStyle* WindowsStyle();
QPalette WindowsPalette();

QColor ToQColor(TColor color, const QPalette& system);
// The font as Qt draws it; a wider stand-in for "MS Sans Serif" is narrowed to its widths.
QFont ToQFont(const TFont& font);

// A deep copy: Argb32 -> ARGB32, Rgb24 -> RGB888, Indexed8 -> Indexed8 with its colour table.
QImage ToQImage(const TPixelBuffer& pixels);

// Draws on a QPainter, within what it can show.
class QtCanvas : public TCanvas {
public:
    explicit QtCanvas(QPainter& painter) : painter_(painter) {}
    TRect VisibleArea() const override;
    void DrawPixels(TPoint at, const TPixelBuffer& pixels) override;

private:
    QPainter& painter_;
};

// The widget that is the control's peer.
QWidget* WidgetOf(const TControl& control);
template <class W>
W* WidgetOf(const TControl& control) {
    return dynamic_cast<W*>(WidgetOf(control));
}
// The control whose peer a widget is, or nullptr.
TControl* ControlOf(const QObject* object);

}  // namespace vcl::qt

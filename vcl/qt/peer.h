// The common part of every Qt peer: a widget of class W that implements the peer interface P
// for one neutral control, and knows that control (ControlLink).
#pragma once

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QWidget>

#include "vcl/controls.h"
#include "vcl/qt/qt_backend.h"

namespace vcl::qt {

// What every peer widget answers: the neutral control it shows.
class ControlLink {
public:
    virtual ~ControlLink() = default;
    virtual TControl& Control() const = 0;
};

// A key event as the layer reads it.
TKeyPress KeyPressOf(const QKeyEvent& event);
// Why a widget got the focus: a left mouse press, Tab or Shift+Tab, or any other way.
TFocusReason FocusReasonOf(const QFocusEvent& event);

// The widget of a peer (every peer of this backend is one).
QWidget* WidgetOfPeer(TControlPeer* peer);

// The font and its colour, and the background colour, as the widget's palette shows them.
void ApplyFont(QWidget& widget, const TFont& font);
void ApplyColor(QWidget& widget, TColor color);

template <class W, class P>
class PeerWidget : public W, public P, public ControlLink {
public:
    explicit PeerWidget(TControl& control) : control_(control) {
        this->setStyle(WindowsStyle());
        this->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    TControl& Control() const override { return control_; }

    void SetParent(TControlPeer* parent) override { this->setParent(parent != nullptr ? WidgetOfPeer(parent) : nullptr); }
    void SetBounds(const TRect& r) override { this->setGeometry(r.left, r.top, r.width, r.height); }
    void SetVisible(bool visible) override { this->setVisible(visible); }
    void SetEnabled(bool enabled) override { this->setEnabled(enabled); }
    void SetFont(const TFont& font) override { ApplyFont(*this, font); }
    void SetColor(TColor color) override { ApplyColor(*this, color); }
    void Invalidate() override { this->update(); }
    void SetAccessibleName(const std::string& name) override { this->setAccessibleName(QString::fromStdString(name)); }
    TSize TextExtent(const std::string& text) const override {
        QFontMetrics metrics(this->font());
        return {metrics.horizontalAdvance(QString::fromStdString(text)), metrics.height()};
    }

private:
    TControl& control_;
};

// A windowed control's widget: it reports the focus arriving and leaving and the keys that
// reach it to its control, which decides what they do.
template <class W, class P>
class WinPeerWidget : public PeerWidget<W, P> {
public:
    explicit WinPeerWidget(TWinControl& control) : PeerWidget<W, P>(control), winControl_(control) {}

    void SetFocusMode(TFocusMode mode) override {
        this->setFocusPolicy(mode == TFocusMode::None    ? Qt::NoFocus
                             : mode == TFocusMode::Click ? Qt::ClickFocus
                                                         : Qt::StrongFocus);
    }
    void SetFocus() override { this->setFocus(Qt::OtherFocusReason); }
    bool Focused() const override { return this->hasFocus(); }

protected:
    void focusInEvent(QFocusEvent* event) override {
        W::focusInEvent(event);
        winControl_.FocusEntered(FocusReasonOf(*event));
    }
    void focusOutEvent(QFocusEvent* event) override {
        winControl_.FocusLeft();
        W::focusOutEvent(event);
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (winControl_.KeyDown(KeyPressOf(*event))) return event->accept();
        W::keyPressEvent(event);
    }
    void keyReleaseEvent(QKeyEvent* event) override {
        if (winControl_.KeyUp(KeyPressOf(*event))) return event->accept();
        W::keyReleaseEvent(event);
    }

private:
    TWinControl& winControl_;
};

}  // namespace vcl::qt

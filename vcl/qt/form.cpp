// The form's peer: a top-level window whose frame cannot be dragged to another size but which
// can be maximised, and which reports closing, activation, the focus of its controls and a
// frame that settles after the first showing to the neutral form.
#include <QApplication>
#include <QBasicTimer>
#include <QCloseEvent>
#include <QMetaObject>
#include <QTimerEvent>
#include <QWindow>

#include "vcl/forms.h"
#include "vcl/qt/application.h"
#include "vcl/qt/peer.h"
#include "vcl/qt/taskbar_entry.h"
#include "vcl/qt/x11.h"

namespace vcl::qt {

namespace {

class FormPeer : public WinPeerWidget<QWidget, TFormPeer>, public FormWindow {
public:
    explicit FormPeer(TCustomForm& form) : WinPeerWidget(form), form_(form) {
        setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                       Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
        setAutoFillBackground(true);
        setPalette(WindowsPalette());
        PrepareWindowManagerHints();
    }

    TCustomForm& Form() const override { return form_; }

    // A form stands where MoveTo puts it and is as large as its client size; it is shown by
    // Show and Hide, never by the visibility of a control.
    void SetParent(TControlPeer*) override {}
    void SetBounds(const TRect&) override {}
    void SetVisible(bool) override {}

    void SetCaption(const std::string& caption) override { setWindowTitle(QString::fromStdString(caption)); }
    void SetFixedClientSize(TSize size) override {
        clientSize_ = QSize(size.width, size.height);
        resize(clientSize_);
        TellWindowManager();
    }
    void CreateHandle() override { winId(); }
    TSize OuterSize() const override {
        const QSize outer = size().grownBy(FrameMargins());
        return {outer.width(), outer.height()};
    }
    void MoveTo(TPoint where) override {
        // The client area is placed so that the frame's top left lands there: window managers
        // do not all move a frame alike.
        const QMargins frame = FrameMargins();
        setGeometry(QRect(QPoint(where.x + frame.left(), where.y + frame.top()), size()));
    }
    void Show(TShowMode mode) override {
        if (!shownBefore_) WatchTheFrameSettle();
        shownBefore_ = true;
        TaskbarEntryShown(*this, mode == TShowMode::MinimizedNoActivate);
        if (mode == TShowMode::MinimizedNoActivate) {
            showMinimized();
            return;
        }
        if (mode == TShowMode::Maximized) setWindowState(Qt::WindowMaximized);
        show();
        raise();
        activateWindow();
    }
    void Hide() override { hide(); }
    bool ShownAndEnabled() const override { return isVisible() && isEnabled(); }
    void SetTabOrder(const std::vector<TWinControlPeer*>& order) override {
        QWidget* previous = nullptr;
        for (TWinControlPeer* peer : order) {
            QWidget* widget = WidgetOfPeer(peer);
            if (previous != nullptr) QWidget::setTabOrder(previous, widget);
            previous = widget;
        }
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        // The close box and Alt+F4 come here; the window stays until the event loop has ended.
        event->ignore();
        form_.CloseRequested();
    }

    bool event(QEvent* event) override {
        // Qt has just made the system window and told the window manager its own idea of it.
        if (event->type() == QEvent::WinIdChange) {
            TellWindowManager();
            HandTaskbarEntryTo(*this);
        }
        bool handled = QWidget::event(event);
        if (event->type() == QEvent::WindowActivate) form_.Activated();
        return handled;
    }

    void timerEvent(QTimerEvent* event) override {
        if (event->timerId() != frameWatch_.timerId()) return QWidget::timerEvent(event);
        if (--frameChecksLeft_ <= 0) frameWatch_.stop();
        const QSize outer = size().grownBy(FrameMargins());
        if (outer == watchedOuter_ || windowState() != Qt::WindowNoState) return;
        watchedOuter_ = outer;
        form_.FrameChanged();
        if (outer != size()) frameWatch_.stop();  // framed now: the frame has settled
    }

private:
    // The frame as the window manager reports it. While it reparents the window into its
    // frame, the window's place in the frame can be read half-way, as negative margins; those
    // count as no frame yet.
    QMargins FrameMargins() const {
        const QMargins frame = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
        const bool sane = frame.left() >= 0 && frame.top() >= 0 && frame.right() >= 0 && frame.bottom() >= 0;
        return sane ? frame : QMargins();
    }

    void TellWindowManager() {
        if (!clientSize_.isValid()) return;
        // bsSingle: the frame cannot be dragged to another size, but the window can be maximised.
        KeepSizeWhileDragged(*this, clientSize_);
        AskForFrameWithoutResizeHandles(*this);
        // The task-bar entry shows the application's title; the title bar keeps the caption.
        SetIconName(*this, QCoreApplication::applicationName().toStdString());
    }

    // The window manager adds its frame only once the window is up, and tells it when it is
    // ready, which may be after the window became active (seconds later on a busy machine):
    // until the window has a frame, for at most its first five seconds on the screen, the form
    // hears of every change of the outer size.
    void WatchTheFrameSettle() {
        watchedOuter_ = size().grownBy(FrameMargins());
        frameChecksLeft_ = kFrameChecks;
        frameWatch_.start(kFrameCheckInterval, this);
    }

    static constexpr int kFrameCheckInterval = 20;  // ms
    static constexpr int kFrameChecks = 250;
    TCustomForm& form_;
    QSize clientSize_;
    bool shownBefore_ = false;
    QBasicTimer frameWatch_;
    int frameChecksLeft_ = 0;
    QSize watchedOuter_;
};

}  // namespace

}  // namespace vcl::qt

namespace vcl::backend {

std::unique_ptr<TFormPeer> CreateFormPeer(TCustomForm& form) { return std::make_unique<qt::FormPeer>(form); }

}  // namespace vcl::backend

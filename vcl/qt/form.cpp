// The form's peer: a top-level window with a fixed size, which reports closing, activation and
// the focus of its controls to the neutral form.
#include <QApplication>
#include <QCloseEvent>
#include <QMetaObject>

#include "vcl/forms.h"
#include "vcl/qt/application.h"
#include "vcl/qt/peer.h"

namespace vcl::qt {

namespace {

class FormPeer : public WinPeerWidget<QWidget, TFormPeer>, public FormWindow {
public:
    explicit FormPeer(TCustomForm& form) : WinPeerWidget(form), form_(form) {
        setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                       Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
        setAutoFillBackground(true);
        setPalette(WindowsPalette());
        // The control that gets the focus is reported, so that the form can give the focus
        // back to it when the window becomes active again (after a message box, for example).
        focusTracking_ = QObject::connect(qApp, &QApplication::focusChanged, [this](QWidget*, QWidget* now) {
            if (now == nullptr || now == this || now->window() != this) return;
            if (auto* control = dynamic_cast<TWinControl*>(ControlOf(now))) control->FocusEntered();
        });
    }
    ~FormPeer() override { QObject::disconnect(focusTracking_); }

    TCustomForm& Form() const override { return form_; }

    // A form stands where MoveTo puts it and is as large as its client size; it is shown by
    // Show and Hide, never by the visibility of a control.
    void SetParent(TControlPeer*) override {}
    void SetBounds(const TRect&) override {}
    void SetVisible(bool) override {}

    void SetCaption(const std::string& caption) override { setWindowTitle(QString::fromStdString(caption)); }
    void SetFixedClientSize(TSize size) override { setFixedSize(size.width, size.height); }
    void CreateHandle() override { winId(); }
    TSize OuterSize() const override { return {frameGeometry().width(), frameGeometry().height()}; }
    void MoveTo(TPoint where) override { move(where.x, where.y); }
    void Show(TShowMode mode) override {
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
        bool handled = QWidget::event(event);
        if (event->type() == QEvent::WindowActivate) Guarded(&form_, [this] { form_.Activated(); });
        return handled;
    }

private:
    TCustomForm& form_;
    QMetaObject::Connection focusTracking_;
};

}  // namespace

}  // namespace vcl::qt

namespace vcl::backend {

std::unique_ptr<TFormPeer> CreateFormPeer(TCustomForm& form) { return std::make_unique<qt::FormPeer>(form); }

}  // namespace vcl::backend

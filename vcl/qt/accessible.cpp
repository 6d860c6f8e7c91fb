#include "vcl/qt/accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMetaObject>
#include <QPointer>

#include "vcl/accessibility.h"
#include "vcl/buttons.h"
#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/qt/application.h"
#include "vcl/qt/qt_backend.h"

namespace vcl::qt {

namespace {

// A panel's caption, read as a label.
class PanelAccessible : public QAccessibleWidget {
public:
    PanelAccessible(QWidget* widget, TPanel& panel) : QAccessibleWidget(widget, QAccessible::StaticText), panel_(panel) {}
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) return QString::fromStdString(AccessibleFactsOf(panel_).name);
        return QAccessibleWidget::text(kind);
    }

private:
    TPanel& panel_;
};

class ButtonAccessible : public QAccessibleWidget {
public:
    ButtonAccessible(QWidget* widget, TBitBtn& button) : QAccessibleWidget(widget, QAccessible::Button), button_(button) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) return QString::fromStdString(AccessibleFactsOf(button_).name);
        return QAccessibleWidget::text(kind);
    }
    QStringList actionNames() const override { return QStringList(pressAction()) + QAccessibleWidget::actionNames(); }
    void doAction(const QString& action) override {
        if (action != pressAction()) return QAccessibleWidget::doAction(action);
        // Pressed from the event loop, as a click would: the screen reader's request is
        // answered at once, not after the dialog the button may open has been closed.
        QPointer<QWidget> widget = this->widget();
        QMetaObject::invokeMethod(
            widget, [widget] {
                auto* button = widget ? dynamic_cast<TBitBtn*>(ControlOf(widget)) : nullptr;
                if (button != nullptr) Guarded(button, [button] { button->Click(); });
            },
            Qt::QueuedConnection);
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        const std::string shortcut = AccessibleFactsOf(button_).shortcut;
        if (action != pressAction() || shortcut.empty()) return {};
        return {QString::fromStdString(shortcut)};
    }

private:
    TBitBtn& button_;
};

// Forms are frames named by their caption (Qt's window title), pictures images named by their
// AccessibleName (the widget's); labels and edit fields are left to Qt.
QAccessibleInterface* Factory(const QString&, QObject* object) {
    if (object == nullptr || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (dynamic_cast<FormWindow*>(widget) != nullptr) return new QAccessibleWidget(widget, QAccessible::Window);
    TControl* control = ControlOf(widget);
    if (auto* button = dynamic_cast<TBitBtn*>(control)) return new ButtonAccessible(widget, *button);
    if (auto* panel = dynamic_cast<TPanel*>(control)) return new PanelAccessible(widget, *panel);
    if (dynamic_cast<TImage*>(control) != nullptr) return new QAccessibleWidget(widget, QAccessible::Graphic);
    return nullptr;
}

}  // namespace

void InstallAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(&Factory);
        return true;
    }();
    (void)installed;
}

}  // namespace vcl::qt

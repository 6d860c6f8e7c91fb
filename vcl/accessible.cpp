/*
 * Gives screen readers a role and a name for the program's widgets. Qt asks Factory for an
 * adapter, and Factory picks one by the widget's dynamic type; panel and button adapters then read
 * the caption from the control at each query, so they hold no copy that could grow stale. A
 * button's adapter also takes a press request, which travels through the event loop to
 * TBitBtn::Click.
 */
#include "vcl/accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMetaObject>
#include <QPointer>

#include "vcl/buttons.h"
#include "vcl/extctrls.h"
#include "vcl/forms.h"

namespace vcl {

namespace {

class FormAccessible : public QAccessibleWidget {
public:
    explicit FormAccessible(TCustomForm* form) : QAccessibleWidget(form, QAccessible::Window) {}
};

// A panel's caption, read as a label.
class PanelAccessible : public QAccessibleWidget {
public:
    explicit PanelAccessible(TPanel* panel) : QAccessibleWidget(panel, QAccessible::StaticText), panel_(panel) {}
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) return QString::fromStdString(panel_->Caption());
        return QAccessibleWidget::text(kind);
    }

private:
    TPanel* panel_;
};

// Only the role is set here; the name comes from the base class, which reads the widget's
// accessible name.
class ImageAccessible : public QAccessibleWidget {
public:
    explicit ImageAccessible(TImage* image) : QAccessibleWidget(image, QAccessible::Graphic) {}
};

class ButtonAccessible : public QAccessibleWidget {
public:
    explicit ButtonAccessible(TBitBtn* button) : QAccessibleWidget(button, QAccessible::Button), button_(button) {}

    QString text(QAccessible::Text kind) const override {
        // " $ &in €" is read as "$ in €": the mark goes first, then the blanks at both ends.
        if (kind == QAccessible::Name) return QString::fromStdString(CaptionWithoutMarks(button_->Caption())).trimmed();
        return QAccessibleWidget::text(kind);
    }
    QStringList actionNames() const override { return QStringList(pressAction()) + QAccessibleWidget::actionNames(); }
    void doAction(const QString& action) override {
        if (action != pressAction()) return QAccessibleWidget::doAction(action);
        // Pressed from the event loop, as a click would: the screen reader's request is
        // answered at once, not after the dialog the button may open has been closed.
        QPointer<QAbstractButton> button = button_;
        // The button is also the call's context object, so Qt discards the queued call if the
        // button is destroyed before it runs.
        QMetaObject::invokeMethod(
            button_, [button] {
                if (auto* target = dynamic_cast<TBitBtn*>(button.data())) Guarded(target, [target] { target->Click(); });
            },
            Qt::QueuedConnection);
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        if (action != pressAction() || KeyBinding().isEmpty()) return {};
        return {KeyBinding()};
    }

private:
    // "Alt+S" for "&Schließen": Alt and the accelerator character, which presses the button
    // whichever control has the focus, unless a button made before it takes that character
    // (" $ &in €" takes Alt+I from "&Information").
    QString KeyBinding() const {
        const std::string accelerator = AcceleratorOf(button_->Caption());
        if (accelerator.empty() || TakenBefore(accelerator)) return {};
        return QStringLiteral("Alt+") + QString::fromStdString(accelerator).toUpper();
    }

    // Walks the form's controls in order and stops at this button, so only earlier ones can take
    // the character. A button that cannot take the focus is passed over, since its DialogChar
    // would refuse the key as well.
    bool TakenBefore(const std::string& accelerator) const {
        TCustomForm* form = GetParentForm(button_);
        if (form == nullptr) return false;
        for (TControl* control : form->Controls()) {
            auto* other = dynamic_cast<TBitBtn*>(control);
            if (other == button_) return false;
            if (other != nullptr && other->CanFocus() && AcceleratorMatches(accelerator, AcceleratorOf(other->Caption())))
                return true;
        }
        return false;
    }

    TBitBtn* button_;
};

// Null leaves the object to Qt, which goes on to its other factories; controls of other types take
// that way. An adapter made here belongs to Qt from then on.
QAccessibleInterface* Factory(const QString&, QObject* object) {
    if (object == nullptr || !object->isWidgetType()) return nullptr;
    if (auto* form = dynamic_cast<TCustomForm*>(object)) return new FormAccessible(form);
    if (auto* button = dynamic_cast<TBitBtn*>(object)) return new ButtonAccessible(button);
    if (auto* panel = dynamic_cast<TPanel*>(object)) return new PanelAccessible(panel);
    if (auto* image = dynamic_cast<TImage*>(object)) return new ImageAccessible(image);
    return nullptr;
}

}  // namespace

// The static's initialiser runs once, so repeated calls do not register the factory again.
void InstallAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(&Factory);
        return true;
    }();
    (void)installed;
}

}  // namespace vcl

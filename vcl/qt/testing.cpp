/*
 * Lets a test find a message box, read what it shows and act on it while the box's own event loop
 * runs. WhenMessageBoxShown polls with a timer, asks ShownMessageBox at each tick and hands the
 * result to the test's action, which can pass it on to InspectMessageBox. A box is recognised by
 * its object name.
 */
#include "vcl/qt/testing.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "vcl/qt/message_box.h"

namespace vcl {

QDialog* ShownMessageBox() {
    auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (modal && modal->objectName() == QLatin1String(qt::kMessageBoxName)) return modal;
    // The active modal widget may be another dialog or none at all, so visible top-level dialogs
    // are searched as well.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(window);
        if (dialog && dialog->isVisible() && dialog->objectName() == QLatin1String(qt::kMessageBoxName)) return dialog;
    }
    return nullptr;
}

MessageBoxView InspectMessageBox(const QDialog& box) {
    MessageBoxView view;
    view.caption = box.windowTitle();
    view.icon = static_cast<MessageIcon>(box.property(qt::kMessageIconProperty).toInt());
    view.text = box.property(qt::kMessageTextProperty).toString();
    if (auto* icon = box.findChild<QLabel*>(QLatin1String(qt::kMessageIconName)))
        view.icon_size = icon->pixmap().deviceIndependentSize().toSize();
    if (auto* text = box.findChild<QWidget*>(QLatin1String(qt::kMessageTextName))) {
        view.lines = text->property(qt::kMessageLinesProperty).toStringList();
        view.text_geometry = text->geometry();
    }
    std::vector<QPushButton*> buttons;
    for (QPushButton* button : box.findChildren<QPushButton*>()) buttons.push_back(button);
    // Child order need not be screen order: buttons at x 200 and 90 are listed with the one at 90
    // first.
    std::sort(buttons.begin(), buttons.end(), [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
    for (QPushButton* button : buttons) view.buttons.append(button->text());
    view.geometry = box.geometry();
    view.frame_geometry = box.frameGeometry();
    return view;
}

void WhenMessageBoxShown(std::function<void(QDialog*)> action, int timeout_ms) {
    auto* timer = new QTimer(QCoreApplication::instance());
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, timeout_ms, action = std::move(action)] {
        QDialog* box = ShownMessageBox();
        const bool ready = box && QApplication::activeWindow() == box;
        // A box that is up but not active counts as not ready, so at the timeout the action gets
        // nullptr even then.
        if (!ready && clock->elapsed() < timeout_ms) return;
        // Stopped before the action, which may run an event loop where another tick would call it
        // twice. The timer is deleted later because its own slot is still running.
        timer->stop();
        timer->deleteLater();
        action(ready ? box : nullptr);
    });
    timer->start(5);
}

}  // namespace vcl

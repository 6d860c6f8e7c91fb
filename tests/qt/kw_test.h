// Shared by the layer's and the window's test programs: the program's own Qt application
// (keyboard handling, exception boundary), the widgets that are the controls' peers, and a
// watcher that answers modal dialogs.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include "vcl/application.h"
#include "vcl/dialogs.h"
#include "vcl/forms.h"
#include "vcl/qt/application.h"
#include "vcl/qt/testing.h"
#include "vcl/qt/qt_backend.h"
#include "vcl/testing.h"

class QLineEdit;

// The Qt widget a control shows itself as, to be driven and inspected with QtTest.
inline QWidget* Widget(const vcl::TControl* control) { return vcl::qt::WidgetOf(*control); }
inline QLineEdit* LineEdit(const vcl::TControl* control) { return vcl::qt::WidgetOf<QLineEdit>(*control); }
inline QAbstractButton* Button(const vcl::TControl* control) { return vcl::qt::WidgetOf<QAbstractButton>(*control); }

// What a modal dialog showed before the watcher closed it.
struct SeenDialog {
    QString title;
    QString text;  // the text as it was passed to the box
    bool mainWindowEnabled = true;
    QWidget* focusBefore = nullptr;
};

// Closes every modal dialog that comes up (by Escape, as a user would) and records it.
class DialogWatcher {
public:
    explicit DialogWatcher(QWidget* mainWindow = nullptr) : mainWindow_(mainWindow) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start();
    }
    const QList<SeenDialog>& Seen() const { return seen_; }

private:
    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || modal == current_) return;
        current_ = modal;
        SeenDialog dialog;
        dialog.title = modal->windowTitle();
        if (QDialog* box = vcl::ShownMessageBox()) dialog.text = vcl::InspectMessageBox(*box).text;
        if (mainWindow_ != nullptr) dialog.mainWindowEnabled = mainWindow_->isEnabled();
        seen_ << dialog;
        QTest::keyClick(modal, Qt::Key_Escape);
        if (modal->isVisible()) modal->close();
    }

    QTimer timer_;
    QPointer<QWidget> current_;
    QPointer<QWidget> mainWindow_;
    QList<SeenDialog> seen_;
};

#define KW_TEST_MAIN(TestClass)                      \
    int main(int argc, char** argv) {                \
        vcl::qt::QtApplication app(argc, argv);      \
        TestClass test;                              \
        return QTest::qExec(&test, argc, argv);      \
    }

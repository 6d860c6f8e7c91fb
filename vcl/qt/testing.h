// How a test sees the Qt backend's message boxes, in the library only the tests link
// (kw_vcl_qt_testing). It reads the names and properties the box publishes (vcl/qt/message_box.h).
#pragma once

#include <functional>

#include <QDialog>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include "vcl/backend.h"

namespace vcl {

// While a box is up it is QApplication::activeModalWidget(). A box is modal, so a test reaches it
// from a timer that runs inside the box's own event loop:
//
//     vcl::WhenMessageBoxShown([&](QDialog* box) {   // box == nullptr: none came up in time
//         if (!box) return;
//         seen = vcl::InspectMessageBox(*box);
//         QTest::keyClick(box->windowHandle(), Qt::Key_Escape);
//     });
//     vcl::MessageDlg(...);                          // returns once the box has closed
//     QCOMPARE(seen.caption, "Informationen");
using MessageIcon = TMessageIcon;

struct MessageBoxView {
    QString caption;
    QString text;       // the whole text as it was passed
    QStringList lines;  // the lines as shown, after wrapping and eliding
    MessageIcon icon = MessageIcon::None;
    QSize icon_size;
    QStringList buttons;   // texts of the buttons, left to right
    QRect geometry;        // the dialog's client area on the screen
    QRect frame_geometry;  // the same with the window's frame
    QRect text_geometry;   // the text area, in dialog coordinates
};

// The box that is up now, or nullptr.
QDialog* ShownMessageBox();

MessageBoxView InspectMessageBox(const QDialog& box);

// Calls `action` once, from the event loop, as soon as a box is up and active; with nullptr if
// none is within `timeout_ms`.
void WhenMessageBoxShown(std::function<void(QDialog*)> action, int timeout_ms = 5000);

}  // namespace vcl

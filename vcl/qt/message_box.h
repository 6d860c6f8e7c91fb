// The Qt backend's message box, seen from a test (the box itself is vcl/backend.h's
// ShowMessageBox, reached through vcl/dialogs.h).
#pragma once

#include <functional>

#include <QDialog>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include "vcl/backend.h"

namespace vcl {

// ---- Seeing the boxes from a test -------------------------------------------------------------
// While a box is up it is QApplication::activeModalWidget(), a top-level QDialog with the object
// name "MessageBox" and the whole text as passed in its property "kwText". Its children: the
// QLabel "MessageIcon" (absent for mtCustom), the QLabel "MessageText" with the lines as shown
// and the QPushButton "OK". A box is modal, so a test reaches it from a timer that runs inside
// the box's own event loop:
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
    QString text;          // the whole text as it was passed
    QStringList lines;     // the lines as shown, after wrapping and eliding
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

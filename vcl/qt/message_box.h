// The Qt backend's message box (vcl/backend.h's ShowMessageBox, reached through vcl/dialogs.h),
// and how a test sees it.
//
// Every box is a small fixed-size dialog with an icon left of the text and one "OK" button
// centred below it. OK is default and cancel button and the only control that takes the focus,
// so Enter, Escape, Space, a click, the close box and Alt+F4 all close the box through it. The
// text wraps at half the width of the primary screen; a text too long for half the height of
// the screen the box opens on ends in "…" after the last line that fits, so no box outgrows its
// screen. A box is centred (CentredTopLeft) on the screen of the window that was active when it
// was asked for, the primary screen when none was. It is made anew for each showing and deleted
// when it closes. Every box is modal to the whole program: each visible and enabled top-level
// window is disabled while it is up and enabled again afterwards, also when the box could not
// be shown; then the window that was active before is active again, with the focus back on its
// control. Without a QApplication (no display) the text goes to standard error as one line.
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

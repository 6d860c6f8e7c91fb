// The Qt backend's message box (vcl/backend.h's ShowMessageBox, reached through vcl/dialogs.h).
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

namespace vcl::qt {

// The names a box carries, for screen readers and for whoever looks at the box from outside
// (vcl/qt/testing.h): a top-level QDialog named kMessageBoxName with the whole text as passed
// in kMessageTextProperty and its icon (a TMessageIcon) in kMessageIconProperty; its QLabel
// kMessageIconName (absent for mtCustom), its text label kMessageTextName with the lines as
// shown in kMessageLinesProperty (a QStringList), and the QPushButton "OK".
inline constexpr char kMessageBoxName[] = "MessageBox";
inline constexpr char kMessageTextProperty[] = "kwText";
inline constexpr char kMessageIconProperty[] = "messageIcon";
inline constexpr char kMessageIconName[] = "MessageIcon";
inline constexpr char kMessageTextName[] = "MessageText";
inline constexpr char kMessageLinesProperty[] = "kwLines";

}  // namespace vcl::qt

// Message dialogs and error boxes.
//
//   MessageDlg("Zeile 1\rZeile 2", mtInformation, {mbOK}, 0)   -> mrOk, after the user closed it
//   ShowErrorBox("pkurswandler1", "'x' ist kein gültiger Gleitkommawert.")
//   ShowStartupErrorBox(StartupErrorText("EConvertError", address, "Fehler"))
//
// All texts are UTF-8. A carriage return starts a new line ("\r\r" leaves an empty line); so do
// "\r\n" and a lone "\n". Every box is a small fixed-size dialog with an icon left of the text and
// one "OK" button centred below it. OK is default and cancel button and the only control that
// takes the focus, so Enter, Escape, Space, a click, the close box and Alt+F4 all close the box
// through it. The text wraps at half the width of the primary screen; a text too long for half
// the height of the screen the box opens on ends in "…" after the last line that fits, so no
// box outgrows its screen.
// A box is centred on the screen of the window that was active when it was asked for (the
// primary screen when none was): left = (screen width − box width) / 2, top likewise, at least 0.
// A box is made anew for each showing and deleted when it closes. Every box is modal to the
// whole program: each visible and enabled top-level window is disabled while it is up and
// enabled again afterwards, also when the box could not be shown; then the window that was
// active before is active again, with the focus back on its control.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class QDialog;

namespace vcl {

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// The program only ever asks for OK, so that is the one button there is.
enum TMsgDlgBtn { mbOK };

class TMsgDlgButtons {
public:
    TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons);
    bool Contains(TMsgDlgBtn button) const { return (bits_ & Bit(button)) != 0; }

private:
    static unsigned Bit(TMsgDlgBtn button) { return 1u << static_cast<unsigned>(button); }
    unsigned bits_ = 0;
};

// Modal results. Every way of closing a box with only an OK button gives mrOk.
constexpr int mrNone = 0;
constexpr int mrOk = 1;

// Shows `text` in a modal dialog of the given type and returns when the user has closed it.
// Titles: "Warnung", "Fehler", "Informationen", "Bestätigung"; mtCustom takes the application's
// name and shows no icon. There is no help system, so `help_context` is not used.
int MessageDlg(const std::string& text_utf8, TMsgDlgType type, TMsgDlgButtons buttons,
               int help_context);

// The error box (error icon, one OK button) under `caption`. Without a QApplication (no
// display) the text goes to standard error as one line instead.
int ShowErrorBox(const std::string& caption, const std::string& text);

// The box for an exception during start-up: caption "Anwendungsfehler", no owner.
void ShowStartupErrorBox(const std::string& text);

// "Exception EConvertError in Modul pKurswandler1 bei 0001A2B4.\r\n<message>.\r\n":
// the module is the file (no directory) that holds `code_address`, the address is relative to
// that module's start, in eight upper-case hexadecimal digits (more only for a module beyond
// 4 GiB). An address in no module names the executable and is given as it is. "." follows the
// message unless it is empty or already ends in ".".
std::string StartupErrorText(const char* class_name, const void* code_address,
                             const std::string& message);

// Where a window of outer size `box_size` opens, centred on a screen with geometry `screen`
// (origin included), never left of or above it: the main window and every box.
//   ({1280,0 1280x1024}, 267x343) -> 1786,340     ({0,0 640x480}, 700x300) -> 0,90
QPoint CentredTopLeft(const QRect& screen, const QSize& box_size);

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
enum class MessageIcon { None, Information, Warning, Error, Question };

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

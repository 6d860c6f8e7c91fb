// Message dialogs and error boxes.
//
//   MessageDlg("Zeile 1\rZeile 2", mtInformation, {mbOK}, 0)   -> mrOk, after the user closed it
//   ShowErrorBox("pnotizen2", "'x' ist kein gültiger Gleitkommawert.")
//   ShowStartupErrorBox(StartupErrorText("EConvertError", address, "Fehler"))
//
// All texts are UTF-8. A carriage return starts a new line ("\r\r" leaves an empty line); so do
// "\r\n" and a lone "\n". Every box has an icon left of the text and one "OK" button, which is
// its default and cancel button (vcl/backend.h, TMessageBoxPeer). It is modal to the whole
// program (vcl/modal_scope.h) and centred on the whole screen of the window that was active,
// the primary screen when none was. Its text is wrapped to at most half the primary screen's
// width and cut only when it is taller than its screen (vcl/message_layout.h). Where no box can
// be shown, the text goes to standard error as one line.
#pragma once

#include <initializer_list>
#include <string>

#include "vcl/backend.h"

namespace vcl {

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// The program only ever asks for OK, so that is the one button there is.
enum TMsgDlgBtn { mbOK };
using TMsgDlgButtons = std::initializer_list<TMsgDlgBtn>;

// Modal results. Every way of closing a box with only an OK button gives mrOk.
constexpr int mrNone = 0;
constexpr int mrOk = 1;

// Shows `text` in a modal dialog of the given type and returns when the user has closed it.
// Titles: "Warnung", "Fehler", "Informationen", "Bestätigung"; mtCustom takes the application's
// name and shows no icon. There is no help system: help_context is taken and not used.
int MessageDlg(const std::string& text_utf8, TMsgDlgType type, TMsgDlgButtons buttons, int help_context);

// A box with that caption and icon; returns mrOk once the user has closed it.
int ShowMessageBox(const std::string& caption, const std::string& text, TMessageIcon icon);

// The error box (error icon, one OK button) under `caption`.
int ShowErrorBox(const std::string& caption, const std::string& text);

// The box for an exception during start-up: caption "Anwendungsfehler", no owner.
void ShowStartupErrorBox(const std::string& text);

// "Exception EConvertError in Modul pNotizen2 bei 0001A2B4.\r\n<message>.\r\n":
// the module is the file (no directory) that holds `code_address`, the address is relative to
// that module's start, in eight upper-case hexadecimal digits (more only for a module beyond
// 4 GiB). An address in no module names the executable and is given as it is. "." follows the
// message unless it is empty or already ends in ".".
std::string StartupErrorText(const char* class_name, const void* code_address, const std::string& message);

}  // namespace vcl

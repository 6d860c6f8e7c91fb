/*
 * Shows a caption and text in a modal box and composes the report text for start-up exceptions.
 * MessageDlg, ShowErrorBox and ShowStartupErrorBox all end in ShowMessageBox, which opens a modal
 * scope, creates the box peer, lays the text out with the box's own measurements, centres the box
 * and runs it. When the backend yields no peer, the text is printed and the result is still mrOk.
 */
#include "vcl/dialogs.h"

#include <cinttypes>
#include <cstdio>

#include "vcl/backend.h"
#include "vcl/message_layout.h"
#include "vcl/modal_scope.h"

namespace vcl {

namespace {

TMessageIcon IconOf(TMsgDlgType type) {
    switch (type) {
        case mtWarning: return TMessageIcon::Warning;
        case mtError: return TMessageIcon::Error;
        case mtInformation: return TMessageIcon::Information;
        case mtConfirmation: return TMessageIcon::Question;
        case mtCustom: break;
    }
    return TMessageIcon::None;
}

std::string CaptionOf(TMsgDlgType type) {
    switch (type) {
        case mtWarning: return "Warnung";
        case mtError: return "Fehler";
        case mtInformation: return "Informationen";
        case mtConfirmation: return "Bestätigung";
        case mtCustom: break;
    }
    return backend::ApplicationName();
}

// Without a box the text still reaches someone: one line on standard error.
void PrintInstead(const std::string& caption, const std::string& text) {
    std::string line;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const bool lineBreak = text[at] == '\r' || text[at] == '\n';
        // Steps from the carriage return onto its line feed, so the pair gives one blank: "a\r\nb"
        // prints as "a b", while "a\r\rb" keeps two.
        if (lineBreak && text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
        line += lineBreak ? ' ' : text[at];
    }
    const std::size_t first = line.find_first_not_of(" \t");
    const std::size_t last = line.find_last_not_of(" \t");
    // A text of nothing but blanks and line breaks has no character to keep, and npos as a start
    // would make substr throw.
    line = first == std::string::npos ? std::string() : line.substr(first, last - first + 1);
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), line.c_str());
}

std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Hex8(std::uintptr_t value) {
    // Two digits for each byte plus the terminating zero hold the widest value; 08 is only a
    // minimum width, so 0x1A2B4 becomes 0001A2B4.
    char digits[2 * sizeof value + 1];
    std::snprintf(digits, sizeof digits, "%08" PRIXPTR, value);
    return digits;
}

}  // namespace

int ShowMessageBox(const std::string& caption, const std::string& text, TMessageIcon icon) {
    // Declared before the box and therefore destroyed after it; its owner also decides the screen
    // used below.
    const TModalScope modal;
    std::unique_ptr<TMessageBoxPeer> box = backend::CreateMessageBoxPeer(caption, text, icon, modal.Owner());
    if (!box) {
        PrintInstead(caption, text);
        return mrOk;
    }
    const TRect screen = backend::ScreenOf(modal.Owner());
    const TMessageArea area = MessageArea(backend::PrimaryScreen(), screen, box->Chrome());
    box->SetLines(LayOutMessage(text, area, box->LineHeight(),
                                [&box](std::string_view line) { return box->TextWidth(line); }));
    box->CentreOn(screen);
    box->RunModal();
    return mrOk;
}

int MessageDlg(const std::string& text_utf8, TMsgDlgType type, TMsgDlgButtons, int) {
    return ShowMessageBox(CaptionOf(type), text_utf8, IconOf(type));
}

int ShowErrorBox(const std::string& caption, const std::string& text) {
    return ShowMessageBox(caption, text, TMessageIcon::Error);
}

void ShowStartupErrorBox(const std::string& text) { ShowErrorBox("Anwendungsfehler", text); }

std::string StartupErrorText(const char* class_name, const void* code_address, const std::string& message) {
    std::string module;
    std::uintptr_t offset = 0;
    if (!backend::LocateCode(code_address, module, offset)) {
        // Both results are replaced together, so the executable's name goes with the absolute
        // address.
        module = FileNameOf(backend::ExecutablePath());
        offset = reinterpret_cast<std::uintptr_t>(code_address);
    }
    std::string text = "Exception ";
    // A null pointer must not reach the string append; it counts as an empty name.
    text += class_name ? class_name : "";
    text += " in Modul " + module + " bei " + Hex8(offset) + ".\r\n";
    text += message;
    if (!message.empty() && message.back() != '.') text += '.';
    text += "\r\n";
    return text;
}

}  // namespace vcl

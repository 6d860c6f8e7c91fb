// The application object and the program's start and end.
//
//   int main(int argc, char** argv) { return vcl::StartProgram(argc, argv, kProgramInfo, Program); }
//   void Program() { Application->Initialize(); Application->CreateForm(Form1); Application->Run(); }
//
// StartProgram takes the program's information, reads the number settings, opens the toolkit (no display: one line on stderr,
// exit 1), makes the application object (its title from the executable's name) and registers
// the picture kinds; an exception out of the program body shows the start-up error box and
// exits 1; otherwise every window is hidden, the application with its forms is destroyed
// and the exit code is 0.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vcl/forms.h"

namespace vcl {

// The title from the executable's path: the name after the last "/" or "\", cut at its first
// ".", all but the first character in lower case.
//   "/usr/bin/pNotizen2.exe" -> "pnotizen2"   "C:\NOTIZEN.EXE" -> "Notizen"
std::string TitleFromExecutablePath(std::string_view path);

// The error display's text: one "." is appended when the message's last byte is above "."
// (letters, digits, ":", "?", every byte above 127).
//   "abc" -> "abc."   "Fertig." -> "Fertig."   "Halt!" -> "Halt!"   "" -> ""
std::string ErrorDisplayText(const std::string& message);

// What a program tells the layer about itself; the layer knows no program of its own.
struct TProgramInfo {
    std::string name;       // in the lines it writes to standard error: "Notizen: ..."
    std::string desktopId;  // the desktop entry the windows belong to (Wayland app_id), or ""
    // The window icon: an icon resource where the system keeps icons as resources (Win32),
    // else one 32-bit bitmap resource a size.
    std::string iconResource;
    std::vector<std::string> iconBitmaps;
};
// The program's information, from StartProgram (a test sets it before its application object).
void SetProgramInfo(TProgramInfo info);
const TProgramInfo& ProgramInfo();

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    void Initialize() {}
    template <class T>
    void CreateForm(T*& reference);
    // Shows the main window by the start-up show mode and runs the event loop until
    // Terminate's quit request is taken.
    void Run();
    // Posts the quit request; hides and destroys nothing.
    void Terminate();
    bool Terminated() const { return terminated_; }
    // The error display for the exception being handled: nothing for EAbort, otherwise the
    // message (ErrorDisplayText) in the error box captioned with the title.
    void HandleException(TObject* sender);
    // The number settings are read again (the desktop announced a change of settings).
    void SettingsChanged();
    // The system announced its regional format as assignments ("LANG=de_DE.UTF-8"): the
    // separator is read again by conversion::GetFormatSettingsAnnounced. Locale names are POSIX
    // ones; Windows announces a change of its regional settings as a settings change.
#ifndef _WIN32
    void RegionalFormatAnnounced(const std::vector<std::string>& assignments);
#endif

    const std::string& Title() const { return title_; }
    TCustomForm* MainForm() const { return mainForm_; }

private:
    void AddForm(TCustomForm* form);

    std::string title_;
    TCustomForm* mainForm_ = nullptr;
    bool terminated_ = false;
    bool running_ = false;
    // Requests posted to the event loop hold it weakly: they are dropped once this is gone.
    std::shared_ptr<TApplication*> self_;
};

extern TApplication* Application;

template <class T>
void TApplication::CreateForm(T*& reference) {
    reference = nullptr;
    T* form = new T(this);  // a failure propagates; nothing is left behind
    reference = form;
    AddForm(form);
}

int StartProgram(int argc, char** argv, const TProgramInfo& info, void (*program)());
// The part after the toolkit is open (the tests' application already is).
int RunProgram(void (*program)());

}  // namespace vcl

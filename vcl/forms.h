// The application object, forms, and the program's start and end.
//
//   int main(int argc, char** argv) { return vcl::StartProgram(argc, argv, Program); }
//   void Program() { Application->Initialize(); Application->CreateForm(Form1); Application->Run(); }
//
// StartProgram reads the number settings, opens the display (none: one line on stderr, exit
// 1), makes the application object (its title from the executable's name) and registers the
// picture kinds; an exception out of the program body shows the start-up error box and
// exits 1; otherwise every window is hidden, the application with its forms is destroyed
// and the exit code is 0.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QApplication>
#include <QBasicTimer>
#include <QPointer>
#include <QWidget>

#include "vcl/controls.h"

class QKeyEvent;

namespace vcl {

// The title from the executable's path: the name after the last "/", cut at its first ".",
// all but the first character in lower case.
//   "/usr/bin/pKurswandler1.exe" -> "pkurswandler1"   "KURSWANDLER.EXE" -> "Kurswandler"
std::string TitleFromExecutablePath(std::string_view path);

// The error display's text: one "." is appended when the message's last byte is above "."
// (letters, digits, ":", "?", every byte above 127).
//   "abc" -> "abc."   "Fertig." -> "Fertig."   "Halt!" -> "Halt!"   "" -> ""
std::string ErrorDisplayText(const std::string& message);

// Seams for the tests: the start-up show mode (10 unless set: Linux passes none) and the
// measurement of H, the height of "0" in the window's font (by default its line height).
void SetStartupShowMode(int mode);
int StartupShowMode();
void SetTextHeightProbe(std::function<int(const QFont&)> probe);  // empty: the real font

enum class TBorderStyle { bsSingle };
enum class TPosition { poDesigned, poScreenCenter };
enum class TCloseAction { caNone, caHide, caFree, caMinimize };

class TCustomForm : public TWinControl, public QWidget {
public:
    explicit TCustomForm(TComponent* owner);
    ~TCustomForm() override;
    QWidget* Widget() override { return this; }

    const std::string& Caption() const { return caption_; }
    int ClientWidth() const { return width(); }
    int ClientHeight() const { return height(); }
    TBorderStyle BorderStyle() const { return TBorderStyle::bsSingle; }
    TPosition Position() const { return position_; }
    // The control that has, or last had, the focus in this window.
    TWinControl* ActiveControl() const;

    // Asks, takes the close action caHide, and ends the program instead when this is the
    // main window (the window stays up until the event loop has ended).
    void Close();
    // Shows the window: centred at its first showing, activated.
    void Show();
    // What the first showing does before the window appears: placement and first focus.
    void PrepareFirstShowing();

    // The keyboard handling a key press is offered before it goes to the focused control:
    // the accelerator characters. True when the form took the key.
    bool PreviewKey(QKeyEvent* event);
    // Offers a character to the controls in creation order; true when one took it.
    bool OfferCharacter(const std::string& character);

protected:
    // Reads the form's layout; its root must be of class className.
    void ReadFormLayout(std::string_view layout, const std::string& className);
    void SetProperty(const TLayoutProperty& property) override;
    // Scales to the screen, sets the client size, lets labels and fields size themselves,
    // and hands the tab order to Qt.
    void Loaded() override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void ScaleToScreen();
    void PlaceOnScreen();
    // The outer top left that centres the window, frame included, on the primary screen.
    QPoint CentredPosition() const;
    void FocusFirstControl();
    void TellWindowManager();
    void NameFieldsByTheirRows();

    std::string caption_;
    QPoint designPosition_;  // used only with poDesigned
    int clientWidth_ = 0;
    int clientHeight_ = 0;
    int designTextHeight_ = 13;
    TPosition position_ = TPosition::poDesigned;
    bool shownBefore_ = false;
    bool placementPending_ = false;
    static constexpr int kFrameCheckInterval = 20;  // ms
    static constexpr int kFrameChecks = 50;
    QBasicTimer frameWatch_;
    int frameChecksLeft_ = 0;
    QPointer<QWidget> activeControl_;
    QMetaObject::Connection focusTracking_;
};

class TForm : public TCustomForm {
public:
    using TCustomForm::TCustomForm;
};

// The form that holds a control, or nullptr.
TCustomForm* GetParentForm(TControl* control);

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
    // The system announced its regional format as assignments ("LANG=de_DE.UTF-8",
    // "LC_NUMERIC=en_US.UTF-8"): the separator is read again from the announced LC_NUMERIC,
    // else LANG; LC_ALL in the environment overrides both, and a list naming neither leaves
    // the environment's rule.
    void RegionalFormatAnnounced(const std::vector<std::string>& assignments);

    const std::string& Title() const { return title_; }
    TCustomForm* MainForm() const { return mainForm_; }

private:
    void AddForm(TCustomForm* form);

    std::string title_;
    TCustomForm* mainForm_ = nullptr;
    bool terminated_ = false;
    bool running_ = false;
    QObject requests_;  // context of the queued quit request
};

extern TApplication* Application;

template <class T>
void TApplication::CreateForm(T*& reference) {
    reference = nullptr;
    T* form = new T(this);  // a failure propagates; nothing is left behind
    reference = form;
    AddForm(form);
}

// The Qt application: every event is first offered to the layer's keyboard handling, no
// exception gets past it into Qt, and a change of the locale settings reaches the
// application object.
class Locale1Listener;

class QtApplication : public QApplication {
public:
    QtApplication(int& argc, char** argv);
    ~QtApplication() override;
    bool notify(QObject* receiver, QEvent* event) override;

protected:
    bool event(QEvent* event) override;

private:
    std::unique_ptr<Locale1Listener> locale1_;  // the system's announcements of a new format
};

int StartProgram(int argc, char** argv, void (*program)());
// The part after the display is open (the tests' QtApplication already is).
int RunProgram(void (*program)());

}  // namespace vcl

// Forms: the window a layout describes, its scaling to the screen, its placement, the
// accelerator keys and closing.
//
//   class TForm1 : public TForm { ... TForm1(owner) : TForm(owner) { ReadFormLayout(text, "TForm1"); } };
//
// Building: the layout is read, the form scales itself when the height H of "0" in its font
// differs from the layout's TextHeight (every control by H / TextHeight, MulDiv), sets its
// client size and lets labels and edit fields size themselves. At the first showing it is
// centred on the primary screen (poScreenCenter) and the first tab stop takes the focus.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "vcl/controls.h"

namespace vcl {

enum class TBorderStyle { bsSingle };
enum class TPosition { poDesigned, poScreenCenter };
enum class TCloseAction { caNone, caHide, caFree, caMinimize };

class TCustomForm : public TWinControl {
public:
    explicit TCustomForm(TComponent* owner);
    ~TCustomForm() override;

    TFormPeer& FormPeer() const { return *formPeer_; }

    const std::string& Caption() const { return caption_; }
    int ClientWidth() const { return clientWidth_; }
    int ClientHeight() const { return clientHeight_; }
    TBorderStyle BorderStyle() const { return TBorderStyle::bsSingle; }
    TPosition Position() const { return position_; }
    // The control that has, or last had, the focus in this window.
    TWinControl* ActiveControl() const { return activeControl_; }
    void SetActiveControl(TWinControl* control) { activeControl_ = control; }

    // Asks, takes the close action caHide, and ends the program instead when this is the
    // main window (the window stays up until the event loop has ended).
    void Close();
    // Shows the window: centred at its first showing, activated.
    void Show(TShowMode mode = TShowMode::Normal);
    // What the first showing does before the window appears: placement and first focus.
    void PrepareFirstShowing();
    // The system window exists from now on, still invisible.
    void CreateHandle();

    // Reported by the backend: a key reaching this window, before the control it is aimed at
    // (target: that control, or the form) sees it. Tab and Shift+Tab move the focus (taken);
    // Alt+Space is the window menu's; a typed character (AcceleratorCharacter) is offered to
    // the controls when typed with Alt (then taken whoever takes it) or when the focused
    // control does not take characters itself (taken when a control took it).
    TKeyResult KeyPreview(TWinControl* target, const TKeyPress& key);
    // The window became active: the focus goes back to the control that had it last.
    void Activated();
    // The window manager framed the window anew soon after its first showing: a window
    // centred there is centred again by its real outer size.
    void FrameChanged();
    // The close box or Alt+F4.
    void CloseRequested();

    // Moves the focus from `current` to the next (or previous) tab stop that can take it, along
    // the tab list and round its end: Tab, and the arrow keys on a button.
    void SelectNext(TWinControl* current, bool forward);

    // Offers a character to the controls in creation order; true when one took it.
    bool OfferCharacter(const std::string& character);

protected:
    // Reads the form's layout; its root must be of class className.
    void ReadFormLayout(std::string_view layout, const std::string& className);
    void SetProperty(const TLayoutProperty& property) override;
    // Scales to the screen, sets the client size, lets labels and fields size themselves,
    // and hands the tab order to the backend.
    void Loaded() override;
    void ControlRemoved(TControl* control) override;

private:
    TKeyResult PreviewKey(TWinControl* focused, const TKeyPress& key);
    void ScaleToScreen();
    void FitStandInFaces();
    void PlaceOnScreen();
    void NameFieldsByTheirRows();
    void FocusFirstControl();
    void ApplyTabOrder();

    TFormPeer* formPeer_ = nullptr;
    std::string caption_;
    TPoint designPosition_;  // used only with poDesigned
    int clientWidth_ = 0;
    int clientHeight_ = 0;
    int designTextHeight_ = 13;
    TPosition position_ = TPosition::poDesigned;
    bool shownBefore_ = false;
    bool placementPending_ = false;
    bool centredAtFirstShowing_ = false;
    TSize placedOuter_;
    TWinControl* activeControl_ = nullptr;
};

class TForm : public TCustomForm {
public:
    using TCustomForm::TCustomForm;
};

// The character a key offers to the accelerator rule: its text, unless that is a control
// character; else, for a letter key (Alt held often types none), the key's letter, upper case
// with Shift.
//   {A, "a"} -> "a"   {A, "\x01", ctrl} -> "a"   {Enter, "\r"} -> ""   {None, "ß"} -> "ß"
std::string AcceleratorCharacter(const TKeyPress& key);

// The form that holds a control, or nullptr.
TCustomForm* GetParentForm(TControl* control);

}  // namespace vcl

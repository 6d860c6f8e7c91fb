// The seam between the neutral layer and a toolkit backend (vcl/qt/ on Linux, vcl/win32/ on
// Windows). CMake compiles exactly one backend folder; it defines every function declared in
// namespace vcl::backend below and implements the peer interfaces.
//
// Each windowed or painted control owns one peer, its native handle, made by the backend from
// the control's properties:
//
//   TEdit::TEdit(owner)  ->  peer_ = backend::CreateEditPeer(*this)   // a QLineEdit, an EDIT HWND
//   edit.SetText("9,75") ->  neutral state changes, then peer_->SetText("9,75")
//
// The neutral control keeps the truth (bounds, font, colour, caption, tab order); a peer only
// creates, moves, paints and reports. A backend reports what happened as data and the neutral
// side decides what it means. These are all the calls a backend makes into the neutral side,
// from the one place where it receives its toolkit's events (QApplication::notify and the
// widgets' event handlers, the window procedures and the message loop):
//
//   a key reaching a window, before any control   -> TCustomForm::KeyPreview(target, TKeyPress)
//                                                    (Tab, Alt+Space, accelerators)
//   a key pressed / released in a control         -> TWinControl::KeyDown / KeyUp(TKeyPress)
//                                                    (Space, Enter, arrows on a button)
//   a mouse press / move / release on a button    -> TBitBtn::MousePressed / MouseMoved /
//                                                    MouseReleased (left button?, over it?)
//   a screen reader's press action on a button    -> TBitBtn::Click()
//   a control got / lost the keyboard focus       -> TWinControl::FocusEntered(TFocusReason)
//                                                    / FocusLeft()
//   a form became active                          -> TCustomForm::Activated()
//   the frame of a form changed after showing     -> TCustomForm::FrameChanged()
//   close box, Alt+F4                             -> TCustomForm::CloseRequested()
//   a picture box must be painted                 -> TImage::Paint(TCanvas&)
//   the regional settings changed                 -> TApplication::SettingsChanged()
//   the system announced a regional format        -> TApplication::RegionalFormatAnnounced()
//   the session ends                              -> TApplication::Terminate()
//   an exception out of any other event           -> HandleEventException(sender)
//
// Every one of them but Paint and Click keeps its exceptions to itself (they go to the error
// display), so a backend needs no guard of its own around them.
//
// A peer is created without a parent; SetParent follows when the layout reader inserts the
// control into its form. A backend whose handles need their parent at creation (CreateWindowEx)
// may create the handle then, from the properties the peer has been given so far.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vcl/message_layout.h"
#include "vcl/types.h"

namespace vcl {

class TBevel;
class TBitBtn;
class TCustomForm;
class TEdit;
class TImage;
class TLabel;
class TPanel;
struct TFont;
struct TProgramInfo;

// A surface the neutral code draws pictures on while a peer paints.
class TCanvas {
public:
    virtual ~TCanvas() = default;
    // The part of the surface that can be seen, in the coordinates drawn with; pixels outside
    // it need not be computed.
    virtual TRect VisibleArea() const = 0;
    // Copies pixels 1:1 with their top left at `at` (Argb32 alpha is honoured).
    virtual void DrawPixels(TPoint at, const TPixelBuffer& pixels) = 0;
};

// The keys the layer tells apart; their values are the Windows virtual-key codes.
enum class TKeyCode : int {
    None = 0,
    Tab = 0x09,
    Enter = 0x0D,
    Space = 0x20,
    Left = 0x25,
    Up = 0x26,
    Right = 0x27,
    Down = 0x28,
    A = 'A',  // the letters A to Z follow each other
    Z = 'Z',
};
constexpr TKeyCode LetterKey(char upper) { return static_cast<TKeyCode>(upper); }

// A key as a backend reports it: what it is, what it types and the modifiers held. A backend
// that learns the key and its text apart (Win32: WM_KEYDOWN, then WM_CHAR) reports each alone.
struct TKeyPress {
    TKeyCode code = TKeyCode::None;
    std::string text;  // what the key types (UTF-8), control characters included; "" for none
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool repeat = false;  // held down: the keyboard's auto-repeat
};

// What the window does with a key it previewed.
enum class TKeyResult {
    Pass,        // on to the focused control and the toolkit
    Taken,       // nothing else sees it
    WindowMenu,  // the system's window menu (Alt+Space); no control sees it
};

// Why a control got the keyboard focus: a left mouse press on it places an edit field's caret;
// any other way in (Tab, the program, the window becoming active) selects the field's text.
enum class TFocusReason { LeftPress, Tab, Other };

// How a control takes the keyboard focus.
enum class TFocusMode { None, Click, Tab };  // never / by a click or the program / also by Tab

class TControlPeer {
public:
    virtual ~TControlPeer() = default;
    // parent is the peer of the enclosing windowed control, or nullptr.
    virtual void SetParent(TControlPeer* parent) = 0;
    virtual void SetBounds(const TRect& bounds) = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual void SetFont(const TFont& font) = 0;
    virtual void SetColor(TColor color) = 0;
    // Paints again soon (a caption or a picture changed).
    virtual void Invalidate() = 0;
    // The width of one line of text and the line height (ascent plus descent), in pixels, in
    // the font this peer draws with (label auto-size, edit auto-height).
    virtual TSize TextExtent(const std::string& text) const = 0;
    // What a screen reader calls the control (a picture's description, a field's labels);
    // a backend without such a service ignores it.
    virtual void SetAccessibleName(const std::string&) {}
};

class TWinControlPeer : public TControlPeer {
public:
    virtual void SetFocusMode(TFocusMode mode) = 0;
    virtual void SetFocus() = 0;
    virtual bool Focused() const = 0;
};

class TCaptionPeer : public TWinControlPeer {  // panels and buttons
public:
    virtual void SetCaption(const std::string& caption) = 0;
};

class TLabelPeer : public TControlPeer {
public:
    virtual void SetCaption(const std::string& caption) = 0;
    // The field this label names for a screen reader (never a shortcut); a backend whose
    // screen reader pairs labels and fields by itself ignores it.
    virtual void SetLabelledControl(TWinControlPeer*) {}
};

class TEditPeer : public TWinControlPeer {
public:
    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual void SetReadOnly(bool readOnly) = 0;
    virtual void SelectAll() = 0;
};

class TButtonPeer : public TCaptionPeer {
public:
    // Drawn held down (pressed by Space or the pointer) or up.
    virtual void SetDown(bool down) = 0;
    // The normal image of the glyph (Argb32, transparent pixels with alpha 0), or null.
    virtual void SetGlyph(const TPixelBuffer* glyph) = 0;
};

enum class TShowMode { Normal, Maximized, MinimizedNoActivate };

class TFormPeer : public TWinControlPeer {
public:
    virtual void SetCaption(const std::string& caption) = 0;
    // The client size; the frame cannot be dragged to another size (bsSingle).
    virtual void SetFixedClientSize(TSize size) = 0;
    // The system window exists from now on, still invisible.
    virtual void CreateHandle() = 0;
    // The outer size, frame and title bar included, as far as it is known.
    virtual TSize OuterSize() const = 0;
    // Moves the window so that its outer top left is at `where`.
    virtual void MoveTo(TPoint where) = 0;
    virtual void Show(TShowMode mode) = 0;
    virtual void Hide() = 0;
    // Shown, and not disabled by a modal box.
    virtual bool ShownAndEnabled() const = 0;
    // The focus order for where the toolkit moves the focus on its own (a window activated with
    // no control focused): the peers in tab order, those that take no focus left out. Tab and
    // the arrow keys are the layer's own (TCustomForm::SelectNext).
    virtual void SetTabOrder(const std::vector<TWinControlPeer*>& order) = 0;
};

enum class TMessageIcon { None, Information, Warning, Error, Question };

// A box with an icon left of its text and one "OK" button centred below, which is default and
// cancel button and the only control that takes the focus: Enter, Escape, Space, a click, the
// close box and Alt+F4 all close the box. Fixed in size, no minimise or maximise box; it stays
// above the window it blocks (`owner`, or none) and comes to the front when that is activated.
class TMessageBoxPeer {
public:
    virtual ~TMessageBoxPeer() = default;
    // The size of everything but the text: frame, icon, margins, the button row.
    virtual TSize Chrome() const = 0;
    virtual int LineHeight() const = 0;
    virtual int TextWidth(std::string_view line) const = 0;
    // The box is sized to these lines from now on.
    virtual void SetLines(const TMessageLayout& layout) = 0;
    // Centred on `screen`, frame included, also should the frame turn out different once it is up.
    virtual void CentreOn(const TRect& screen) = 0;
    // Shows the box and returns when it has closed.
    virtual void RunModal() = 0;
};

namespace backend {

// ---- Peers -----------------------------------------------------------------------------------
std::unique_ptr<TFormPeer> CreateFormPeer(TCustomForm& form);
std::unique_ptr<TLabelPeer> CreateLabelPeer(TLabel& label);
std::unique_ptr<TEditPeer> CreateEditPeer(TEdit& edit);
std::unique_ptr<TButtonPeer> CreateButtonPeer(TBitBtn& button);
std::unique_ptr<TCaptionPeer> CreatePanelPeer(TPanel& panel);
std::unique_ptr<TControlPeer> CreateBevelPeer(TBevel& bevel);
std::unique_ptr<TControlPeer> CreateImagePeer(TImage& image);

// ---- Text metrics --------------------------------------------------------------------------
// The line height (ascent plus descent), in pixels, of a font as the backend makes it from
// its properties alone (H, the height of "0" in the form's font, for scaling).
int LineHeight(const TFont& font);

// ---- The screen ------------------------------------------------------------------------------
int ScreenPixelsPerInch();   // logical dots per inch of the primary screen
int ScreenColorDepth();      // bits per pixel of the primary screen
TRect PrimaryScreen();       // the whole primary display

// ---- The program -----------------------------------------------------------------------------
// Opens the toolkit (display, application object) for the program, runs body and returns its
// result; when no display can be opened, one line on standard error, named by the program, and 1.
int RunToolkit(int argc, char** argv, const TProgramInfo& program, const std::function<int()>& body);
// How the program was asked to show its main window (1 normal, 3 maximised, 7 minimised
// without activating, 10 the default: what Windows passes at the start; elsewhere 10).
int StartupShowMode();
// Called once the application object exists: the task-bar title and the program's icon.
void ApplicationCreated(const std::string& title, const TProgramInfo& program);
// The name the toolkit gives the program (the title, once the application object set it).
std::string ApplicationName();
// Hides every top-level window of the program (the end of the program).
void HideAllWindows();
// Runs the event loop until Quit; returns at once if there is none to run.
void RunEventLoop();
// Queues `request` to run from the event loop's next pass (dropped when the loop is gone).
void Post(std::function<void()> request);
void Quit();
// Lets go of a mouse button the toolkit still holds (before an error box comes up).
void ReleaseMouse();

// ---- Modal boxes -----------------------------------------------------------------------------
// What a box (vcl/dialogs.cpp) asks of the toolkit: the windows it disables and gives back
// (vcl/modal_scope.h), the screen it is centred on, and the box itself, whose text the neutral
// side lays out (vcl/message_layout.h) and which it places.
using TWindowId = std::uintptr_t;  // a top-level window of the program; 0 is none

struct TFocusPlace {
    TWindowId window = 0;   // the active window
    TWindowId control = 0;  // the control in it that has the focus, or 0
};

// The program's top-level windows that are visible and enabled.
std::vector<TWindowId> ShownEnabledWindows();
// Each of these ignores a window that has gone meanwhile.
void SetWindowEnabled(TWindowId window, bool enabled);
TFocusPlace FocusPlace();
void GiveFocusBack(const TFocusPlace& place);  // the window active again, the focus on its control
// The whole screen the window stands on; the primary screen for 0.
TRect ScreenOf(TWindowId window);

// The box of a message, to be laid out and placed (vcl/dialogs.cpp); nullptr where no box
// can be shown (no display).
std::unique_ptr<TMessageBoxPeer> CreateMessageBoxPeer(const std::string& caption, const std::string& text,
                                                      TMessageIcon icon, TWindowId owner);

// The bytes of a resource compiled into the program, by its name, the file name it was made
// from ("BBHELP.bmp", "photo.jpg"); false when there is none.
bool ReadResource(const std::string& name, std::string& bytes);
// The executable's full path.
std::string ExecutablePath();
// The file name (no directory) of the module that holds `address`, and the address relative
// to that module's start; false when no module holds it.
bool LocateCode(const void* address, std::string& module, uintptr_t& offset);

}  // namespace backend
}  // namespace vcl

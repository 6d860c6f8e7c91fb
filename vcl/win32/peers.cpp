// The peers of the Win32 backend: forms and panels are windows of classes of their own, edit
// fields and glyph buttons are the system's EDIT and owner-drawn BUTTON windows, and labels,
// bevels and pictures are painted by the window they lie on, in creation order.
#include "vcl/application.h"
#include "vcl/buttons.h"
#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/stdctrls.h"
#include "vcl/win32/accessible.h"
#include "vcl/win32/painting.h"
#include "vcl/win32/peers.h"
#include "vcl/win32/text.h"

#include <algorithm>
#include <unordered_map>

namespace vcl::win32 {
namespace {

// Maps each window to its peer without owning it: Attach adds the entry and the destructor of
// WindowPeer removes it. As a static inside a function, the map exists from its first use on.
std::unordered_map<HWND, WindowPeer*>& Peers() {
    static std::unordered_map<HWND, WindowPeer*> peers;
    return peers;
}

// Every message of a peer's window: a screen reader's request is answered here, the rest goes
// to the peer. Like every window procedure of the backend, it lets no exception out into the
// system's frames.
LRESULT PeerMessage(WindowPeer& peer, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT answer = 0;
    if (message == WM_GETOBJECT && AnswerAccessibleObjectRequest(hwnd, wParam, lParam, answer)) return answer;
    return Protected(&peer.Control(), 0, [&] { return peer.Handle(message, wParam, lParam); });
}

// Forms and panels share one window procedure; the peer comes with WM_NCCREATE.
LRESULT CALLBACK OwnClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* peer = static_cast<WindowPeer*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        peer->Attach(hwnd);
    }
    WindowPeer* peer = PeerOf(hwnd);
    if (peer == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
    return PeerMessage(*peer, hwnd, message, wParam, lParam);
}

// The system's controls are subclassed: their messages pass through the peer first.
LRESULT CALLBACK SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowPeer* peer = PeerOf(hwnd);
    if (peer == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
    return PeerMessage(*peer, hwnd, message, wParam, lParam);
}

// The window a control with that focus mode is given: tab stops get WS_TABSTOP.
DWORD TabStopStyle(TFocusMode mode) { return mode == TFocusMode::Tab ? WS_TABSTOP : 0; }

// Used for creating the window and for computing its outer size, which must agree. Without a
// sizing border the user cannot drag the form to another size.
constexpr DWORD kFormStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kFormExStyle = 0;

}  // namespace

EOutOfResources::EOutOfResources(std::string message) : Exception(std::move(message)) {}

// Null for a window that has no peer here; callers test for it.
WindowPeer* PeerOf(HWND hwnd) {
    auto found = Peers().find(hwnd);
    return found == Peers().end() ? nullptr : found->second;
}

// Climbs to the top-level window, so it works from a control at any depth and from the form
// itself. The result is null when that window is not a form of this backend.
FormPeer* FormOf(HWND hwnd) {
    if (hwnd == nullptr) return nullptr;
    return dynamic_cast<FormPeer*>(PeerOf(GetAncestor(hwnd, GA_ROOT)));
}

// ---- Painted children ---------------------------------------------------------------------------

PaintedPeer::~PaintedPeer() { Detach(); }

void PaintedPeer::Detach() {
    if (container_ == nullptr) return;
    auto& list = container_->painted_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // The vacated area is repainted, so this comes before the container is let go. A second Detach
    // returns at once.
    container_->InvalidateArea(bounds_);
    container_ = nullptr;
}

void PaintedPeer::MoveTo(WindowPeer* container) {
    Detach();
    container_ = container;
    if (container_ == nullptr) return;
    // Joins at the end of the list, so a child moved here is painted over those already present.
    container_->painted_.push_back(this);
    container_->InvalidateArea(bounds_);
}

void PaintedPeer::Repaint() {
    // Only marks the area; the drawing happens at the container's next WM_PAINT.
    if (container_ != nullptr) container_->InvalidateArea(bounds_);
}

void WindowPeer::PaintChildren(HDC dc, const RECT& update) {
    for (PaintedPeer* child : painted_) {
        if (!child->visible_) continue;
        const TRect& b = child->bounds_;
        RECT area{b.left, b.top, b.Right(), b.Bottom()};
        RECT overlap;
        // Right and bottom edges are exclusive: a child spanning 10 to 50 is skipped for an update
        // from 50 to 80. A child of zero width or height is skipped as well.
        if (!IntersectRect(&overlap, &area, &update)) continue;
        child->PaintOn(dc);
    }
}

// ---- Windows ------------------------------------------------------------------------------------

WindowPeer::WindowPeer(TWinControl& control) : control_(control) {}

WindowPeer::~WindowPeer() {
    // The painted children may live longer than their container. With the pointer cleared, their
    // own Detach does not reach back into this list.
    for (PaintedPeer* child : painted_) child->container_ = nullptr;
    // Done while hwnd_ is still set, since the form is found through it. Otherwise the form could
    // later give the focus to a peer that is gone.
    if (FormPeer* form = FormOf(hwnd_); form != nullptr && form != this) form->Forget(this);
    if (hwnd_ != nullptr) {
        HWND hwnd = hwnd_;
        // Removed from the map before DestroyWindow, so the messages sent during destruction find
        // no peer and do not reach a half-destroyed object.
        Peers().erase(hwnd);
        hwnd_ = nullptr;
        DestroyWindow(hwnd);
    }
}

// For forms and panels this runs inside CreateWindowExW, which is why their creators ignore its
// return value and look at hwnd_.
void WindowPeer::Attach(HWND hwnd) {
    hwnd_ = hwnd;
    Peers()[hwnd] = this;
}

// Needs Attach first, as hwnd_ names the window and SubclassProc finds the peer through the map.
void WindowPeer::Subclass() {
    original_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SubclassProc)));
}

LRESULT WindowPeer::Default(UINT message, WPARAM wParam, LPARAM lParam) {
    // CallWindowProcW is required here: what SetWindowLongPtrW returned may be a special handle
    // and not a plain function address.
    if (original_ != nullptr) return CallWindowProcW(original_, hwnd_, message, wParam, lParam);
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

LRESULT WindowPeer::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SETFOCUS: {
        const TFocusReason reason = FocusReason();
        LRESULT result = Default(message, wParam, lParam);
        control_.FocusEntered(reason);
        return result;
    }
    case WM_KILLFOCUS:
        control_.FocusLeft();
        break;
    case WM_KEYDOWN:
        if (control_.KeyDown(KeyDownOf(wParam, lParam))) return 0;
        break;
    case WM_KEYUP:
        if (control_.KeyUp(KeyDownOf(wParam, 0))) return 0;
        break;
    default:
        break;
    }
    return Default(message, wParam, lParam);
}

void WindowPeer::InvalidateArea(const TRect& area) {
    if (hwnd_ == nullptr) return;
    RECT r{area.left, area.top, area.Right(), area.Bottom()};
    // TRUE asks for the background to be erased too, so a label that moved or vanished leaves no
    // trace.
    InvalidateRect(hwnd_, &r, TRUE);
}

// Child windows are created late, at the first parent that has a window. With a parent that is
// null or has none, nothing is created and an existing window stays where it was. Later calls only
// move the window to the new parent.
void WindowPeer::PlaceInParent(TControlPeer* parent) {
    auto* container = dynamic_cast<WindowPeer*>(parent);
    parentHwnd_ = container != nullptr ? container->hwnd_ : nullptr;
    if (parentHwnd_ == nullptr) return;
    if (hwnd_ == nullptr) {
        MakeHandle(parentHwnd_);
        // MakeHandle reports failure by leaving hwnd_ null.
        if (hwnd_ == nullptr) throw EOutOfResources("Fehler beim Erzeugen eines Fensters");
        ApplyAll();
    } else {
        ::SetParent(hwnd_, parentHwnd_);
    }
}

// A window is made visible and enabled as its control is (CreationStyle); the rest follows.
void WindowPeer::ApplyAll() {
    PlaceWindow(FALSE);
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle(font_)), FALSE);
}

DWORD WindowPeer::CreationStyle() const {
    return WS_CHILD | WS_CLIPSIBLINGS | (visible_ ? WS_VISIBLE : 0) | (enabled_ ? 0 : WS_DISABLED) | TabStopStyle(focusMode_);
}

void WindowPeer::ApplyBounds(const TRect& bounds) {
    bounds_ = bounds;
    if (hwnd_ != nullptr) PlaceWindow(TRUE);
}

// While its form is being laid out, a window is placed once, when the form's size is known:
// each move of a window is a round trip to the window server and a handful of messages, and
// the layout moves every control several times (left, top, width, height, the scaling).
void WindowPeer::PlaceWindow(BOOL repaint) {
    FormPeer* form = FormOf(hwnd_);
    if (form != nullptr && form != this && form->PlaceLater(this)) return;
    MoveWindow(hwnd_, bounds_.left, bounds_.top, bounds_.width, bounds_.height, repaint);
}

void WindowPeer::ApplyVisible(bool visible) {
    visible_ = visible;
    // SW_SHOWNA shows the window without activating it.
    if (hwnd_ != nullptr) ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE);
}

void WindowPeer::ApplyEnabled(bool enabled) {
    enabled_ = enabled;
    if (hwnd_ != nullptr) EnableWindow(hwnd_, enabled);
}

void WindowPeer::ApplyFont(const TFont& font) {
    font_ = font;
    if (hwnd_ != nullptr) SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle(font)), TRUE);
}

void WindowPeer::ApplyColor(TColor color) {
    color_ = color;
    if (hwnd_ != nullptr) InvalidateRect(hwnd_, nullptr, TRUE);
}

void WindowPeer::ApplyFocusMode(TFocusMode mode) {
    focusMode_ = mode;
    if (hwnd_ == nullptr) return;
    LONG_PTR style = GetWindowLongPtrW(hwnd_, GWL_STYLE);
    // Exchanges only the tab stop bit and keeps the rest of the style.
    style = (style & ~static_cast<LONG_PTR>(WS_TABSTOP)) | TabStopStyle(mode);
    SetWindowLongPtrW(hwnd_, GWL_STYLE, style);
}

void WindowPeer::TakeFocus() {
    if (hwnd_ == nullptr || focusMode_ == TFocusMode::None) return;
    FormPeer* form = FormOf(hwnd_);
    // The form keeps one such peer, the last to ask, and OnActivate calls TakeFocus again for it.
    if (form != nullptr && form != this && !IsWindowVisible(form->Hwnd())) {
        form->FocusWhenActive(this);  // a window that is not up yet cannot take the focus
        return;
    }
    ::SetFocus(hwnd_);
}

bool WindowPeer::HasFocus() const { return hwnd_ != nullptr && GetFocus() == hwnd_; }

// ---- The form -----------------------------------------------------------------------------------

FormPeer::FormPeer(TCustomForm& form) : Windowed(form), form_(form) {
    RegisterWindowClass({L"TForm", OwnClassProc, ProgramIcon(ProgramInfo())});
    color_ = clBtnFace;
    CreateWindowExW(kFormExStyle, L"TForm", L"", kFormStyle, 0, 0, 0, 0, ApplicationWindow(), nullptr, Instance(), static_cast<WindowPeer*>(this));
    if (hwnd_ == nullptr) throw EOutOfResources("Fehler beim Erzeugen eines Fensters");
}

void FormPeer::SetCaption(const std::string& caption) { SetWindowTextW(hwnd_, Widen(caption).c_str()); }

void FormPeer::SetFixedClientSize(TSize size) {
    RECT r{0, 0, size.width, size.height};
    AdjustWindowRectEx(&r, kFormStyle, FALSE, kFormExStyle);
    SetWindowPos(hwnd_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    PlaceChildren();  // the layout is done
}

// A maximised window keeps the size and place it comes back to when restored: that is the
// window the layer places, not the maximised one.
TSize FormPeer::OuterSize() const {
    RECT r;
    if (IsZoomed(hwnd_)) {
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        GetWindowPlacement(hwnd_, &placement);
        r = placement.rcNormalPosition;
    } else {
        GetWindowRect(hwnd_, &r);
    }
    return {r.right - r.left, r.bottom - r.top};
}

void FormPeer::MoveTo(TPoint where) {
    if (IsZoomed(hwnd_)) {
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        GetWindowPlacement(hwnd_, &placement);
        RECT& normal = placement.rcNormalPosition;
        // Shifts the restored rectangle and keeps its size: from (100, 50) to (30, 80) is an
        // offset of -70 and +30. The show state is written back as it was read, so the window
        // stays maximised.
        OffsetRect(&normal, where.x - normal.left, where.y - normal.top);
        SetWindowPlacement(hwnd_, &placement);
        return;
    }
    SetWindowPos(hwnd_, nullptr, where.x, where.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormPeer::Show(TShowMode mode) {
    PlaceChildren();
    ShowApplicationWindow();
    switch (mode) {
    case TShowMode::MinimizedNoActivate:
        MinimizeApplication(false);
        return;
    case TShowMode::Maximized:
        ShowWindow(hwnd_, SW_SHOWMAXIMIZED);
        break;
    case TShowMode::Normal:
        ShowWindow(hwnd_, SW_SHOWNORMAL);
        break;
    }
    SetForegroundWindow(hwnd_);
}

void FormPeer::Hide() { ShowWindow(hwnd_, SW_HIDE); }

bool FormPeer::ShownAndEnabled() const { return IsWindowVisible(hwnd_) && IsWindowEnabled(hwnd_); }

// Tab and the arrow keys move the focus by the layer's own walk along its tab list.
void FormPeer::SetTabOrder(const std::vector<TWinControlPeer*>&) {}

bool FormPeer::PlaceLater(WindowPeer* peer) {
    if (!layingOut_) return false;
    if (std::find(unplaced_.begin(), unplaced_.end(), peer) == unplaced_.end()) unplaced_.push_back(peer);
    return true;
}

void FormPeer::PlaceChildren() {
    layingOut_ = false;
    for (WindowPeer* peer : unplaced_) peer->PlaceWindow(FALSE);
    unplaced_.clear();
}

void FormPeer::Forget(WindowPeer* peer) {
    unplaced_.erase(std::remove(unplaced_.begin(), unplaced_.end(), peer), unplaced_.end());
    if (pendingFocus_ == peer) pendingFocus_ = nullptr;
}

void FormPeer::FocusWhenActive(WindowPeer* peer) { pendingFocus_ = peer; }

LRESULT FormPeer::OnActivate(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == WA_INACTIVE || HIWORD(wParam) != 0) return Default(WM_ACTIVATE, wParam, lParam);
    if (pendingFocus_ != nullptr) {
        WindowPeer* pending = pendingFocus_;
        pendingFocus_ = nullptr;
        pending->TakeFocus();
    }
    form_.Activated();
    HWND focus = GetFocus();
    if (focus == nullptr || (focus != hwnd_ && !IsChild(hwnd_, focus))) ::SetFocus(hwnd_);
    return 0;
}

LRESULT FormPeer::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND: {
        RECT r;
        GetClientRect(hwnd_, &r);
        FillRect(reinterpret_cast<HDC>(wParam), &r, SolidBrush(color_));
        return 1;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd_, &paint);
        PaintChildren(dc, paint.rcPaint);
        EndPaint(hwnd_, &paint);
        return 0;
    }
    case WM_DRAWITEM: {
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        if (auto* button = dynamic_cast<ButtonPeer*>(PeerOf(item->hwndItem))) {
            button->Draw(*item);
            return TRUE;
        }
        break;
    }
    case WM_COMMAND:
        return 0;  // the buttons report their presses themselves
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
        if (WindowPeer* child = PeerOf(reinterpret_cast<HWND>(lParam))) {
            auto dc = reinterpret_cast<HDC>(wParam);
            SetTextColor(dc, ColorRef(child->Font().color));
            SetBkColor(dc, ColorRef(child->Color()));
            return reinterpret_cast<LRESULT>(SolidBrush(child->Color()));
        }
        break;
    case WM_ACTIVATE:
        return OnActivate(wParam, lParam);
    case WM_CLOSE:
        form_.CloseRequested();
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_MINIMIZE && IsMainForm()) {
            MinimizeApplication(true);
            return 0;
        }
        break;
    case WM_QUERYENDSESSION:
        return TRUE;
    default:
        break;
    }
    return Default(message, wParam, lParam);
}

bool FormPeer::IsMainForm() const { return Application != nullptr && Application->MainForm() == &form_; }

// ---- Panels -------------------------------------------------------------------------------------

PanelPeer::PanelPeer(TPanel& panel) : Windowed(panel) { RegisterWindowClass({L"TPanel", OwnClassProc}); }

void PanelPeer::MakeHandle(HWND parent) {
    CreateWindowExW(0, L"TPanel", L"", CreationStyle() & ~WS_TABSTOP, 0, 0, 0, 0, parent, nullptr, Instance(), static_cast<WindowPeer*>(this));
}

void PanelPeer::SetCaption(const std::string& caption) {
    caption_ = Widen(caption);
    if (hwnd_ != nullptr) InvalidateRect(hwnd_, nullptr, TRUE);
}

LRESULT PanelPeer::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        return 1;  // WM_PAINT fills the whole face
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd_, &paint);
        RECT r;
        GetClientRect(hwnd_, &r);
        // Draws the face over the whole client area, then the children on top; BeginPaint has
        // already clipped the output to the area that needs it.
        DrawPanel(dc, r, color_, font_, caption_);
        PaintChildren(dc, paint.rcPaint);
        EndPaint(hwnd_, &paint);
        return 0;
    }
    case WM_MOUSEACTIVATE:
        // Answered here, so the question does not go on to the parent window. The click activates
        // the form and is still delivered to the panel.
        return MA_ACTIVATE;
    default:
        return WindowPeer::Handle(message, wParam, lParam);
    }
}

// ---- Edit fields --------------------------------------------------------------------------------

EditPeer::EditPeer(TEdit& edit) : Windowed(edit) { color_ = clWindow; }

void EditPeer::MakeHandle(HWND parent) {
    const DWORD style = CreationStyle() | ES_LEFT | ES_AUTOHSCROLL | (readOnly_ ? ES_READONLY : 0);
    HWND hwnd = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", text_.c_str(), style, 0, 0, 0, 0, parent, nullptr, Instance(), nullptr);
    if (hwnd == nullptr) return;
    Attach(hwnd);
    Subclass();
    SendMessageW(hwnd, EM_SETLIMITTEXT, 0, 0);  // 0: the largest length the control allows
    text_.clear();
}

std::string EditPeer::Text() const {
    if (hwnd_ == nullptr) return Narrow(text_);
    const int length = GetWindowTextLengthW(hwnd_);
    // One more character for the terminator. For "Hello" the buffer has 6, 5 are copied and the
    // string is cut to 5, since the reported length may be more than what is copied.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(hwnd_, text.data(), length + 1);
    text.resize(static_cast<size_t>(std::max(0, copied)));
    return Narrow(text);
}

void EditPeer::SetText(const std::string& text) {
    if (hwnd_ == nullptr) {
        text_ = Widen(text);
        return;
    }
    SetWindowTextW(hwnd_, Widen(text).c_str());
}

void EditPeer::SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    if (hwnd_ != nullptr) SendMessageW(hwnd_, EM_SETREADONLY, readOnly, 0);
}

void EditPeer::SelectAll() {
    if (hwnd_ != nullptr) SendMessageW(hwnd_, EM_SETSEL, 0, -1);
}

LRESULT EditPeer::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_LBUTTONDOWN) return WindowPeer::Handle(message, wParam, lParam);
    // The system's field takes the focus inside its handling of the press.
    pressing_ = true;
    LRESULT result = Default(message, wParam, lParam);
    pressing_ = false;
    return result;
}

// ---- Glyph buttons ------------------------------------------------------------------------------

ButtonPeer::ButtonPeer(TBitBtn& button) : Windowed(button), button_(button) {}

void ButtonPeer::MakeHandle(HWND parent) {
    const DWORD style = CreationStyle() | BS_OWNERDRAW;
    HWND hwnd = CreateWindowExW(0, L"BUTTON", caption_.c_str(), style, 0, 0, 0, 0, parent, nullptr, Instance(), nullptr);
    if (hwnd == nullptr) return;
    Attach(hwnd);
    Subclass();
}

void ButtonPeer::SetCaption(const std::string& caption) {
    caption_ = Widen(caption);
    if (hwnd_ == nullptr) return;
    // Draw paints caption_; the window's own text is kept the same.
    SetWindowTextW(hwnd_, caption_.c_str());
    InvalidateRect(hwnd_, nullptr, TRUE);
}

void ButtonPeer::SetGlyph(const TPixelBuffer* glyph) {
    // Only the pointer is kept, so the buffer must live until another glyph is set or the peer is
    // gone. Null means no glyph.
    glyph_ = glyph;
    if (hwnd_ != nullptr) InvalidateRect(hwnd_, nullptr, TRUE);
}

void ButtonPeer::SetDown(bool down) {
    if (hwnd_ != nullptr) SendMessageW(hwnd_, BM_SETSTATE, down, 0);
}

void ButtonPeer::Draw(const DRAWITEMSTRUCT& item) {
    DrawGlyphButton(item.hDC, item.rcItem, (item.itemState & ODS_SELECTED) != 0, (item.itemState & ODS_FOCUS) != 0,
                    font_, caption_, glyph_);
}

// Whether a mouse message's point (client coordinates, negative while captured) is on the button.
bool ButtonPeer::Over(LPARAM lParam) const {
    const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    RECT client;
    GetClientRect(hwnd_, &client);
    return PtInRect(&client, point) != FALSE;
}

// The left button's press, moves and release go to the neutral button, which follows the
// pointer and decides whether they click; the system's button only draws.
LRESULT ButtonPeer::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:  // the second press of a double click is a press of its own
        ::SetFocus(hwnd_);
        SetCapture(hwnd_);
        button_.MousePressed(true, Over(lParam));
        return 0;
    case WM_MOUSEMOVE:
        if (GetCapture() == hwnd_ && button_.MouseMoved(Over(lParam))) return 0;
        break;
    case WM_LBUTTONUP: {
        const bool over = Over(lParam);
        if (GetCapture() == hwnd_) ReleaseCapture();
        button_.MouseReleased(true, over);
        return 0;
    }
    case WM_KILLFOCUS:
        if (GetCapture() == hwnd_) ReleaseCapture();
        break;
    default:
        break;
    }
    return WindowPeer::Handle(message, wParam, lParam);
}

// ---- Labels, the bevel and the picture box ------------------------------------------------------

void LabelPeer::SetCaption(const std::string& caption) {
    caption_ = Widen(caption);
    Repaint();
}

void LabelPeer::PaintOn(HDC dc) { DrawLabel(dc, bounds_, color_, font_, caption_); }

void BevelPeer::PaintOn(HDC dc) { DrawLoweredBox(dc, bounds_); }

void ImagePeer::PaintOn(HDC dc) {
    // A failing picture is caught here, after PaintPicture has restored the device context, so its
    // remaining siblings are still painted and the container reaches EndPaint.
    Protected(&image_, 0, [&] {
        PaintPicture(dc, bounds_, [&](TCanvas& canvas) { image_.Paint(canvas); });
        return LRESULT{0};
    });
}

}  // namespace vcl::win32

// ---- The factory functions the layer calls --------------------------------------------------------

namespace vcl::backend {

// Only the form comes with a window; edit fields, buttons and panels get theirs in PlaceInParent.
// Labels and bevels take no control because they report nothing back.
std::unique_ptr<TFormPeer> CreateFormPeer(TCustomForm& form) { return std::make_unique<win32::FormPeer>(form); }
std::unique_ptr<TLabelPeer> CreateLabelPeer(TLabel&) { return std::make_unique<win32::LabelPeer>(); }
std::unique_ptr<TEditPeer> CreateEditPeer(TEdit& edit) { return std::make_unique<win32::EditPeer>(edit); }
std::unique_ptr<TButtonPeer> CreateButtonPeer(TBitBtn& button) { return std::make_unique<win32::ButtonPeer>(button); }
std::unique_ptr<TCaptionPeer> CreatePanelPeer(TPanel& panel) { return std::make_unique<win32::PanelPeer>(panel); }
std::unique_ptr<TControlPeer> CreateBevelPeer(TBevel&) { return std::make_unique<win32::BevelPeer>(); }
std::unique_ptr<TControlPeer> CreateImagePeer(TImage& image) { return std::make_unique<win32::ImagePeer>(image); }

}  // namespace vcl::backend

// The program's boxes on Win32: a dialog of the layer's own with the icon, the text as the
// neutral side laid it out, and one "OK" button. The information dialog is of the class
// "TMessageForm"; every other box, the error boxes among them, is of the system's dialog
// class, as the system's message boxes are. Also what a modal scope asks of the windows.
#include "vcl/application.h"
#include "vcl/win32/accessible.h"
#include "vcl/win32/peers.h"
#include "vcl/win32/text.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace vcl::win32 {
namespace {

constexpr int kMargin = 12;  // around the icon, the text and the button, at 96 dpi
constexpr int kIconSize = 32;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr DWORD kBoxStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | DS_MODALFRAME;
constexpr DWORD kBoxExStyle = WS_EX_DLGMODALFRAME;
const wchar_t* const kInformationClass = L"TMessageForm";

int Scaled(int pixels) { return MulDiv(pixels, backend::ScreenPixelsPerInch(), 96); }

HFONT MessageFont() {
    static const HFONT font = [] {
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
            return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
        }
        return CreateFontIndirectW(&metrics.lfMessageFont);
    }();
    return font;
}

const wchar_t* IconResource(TMessageIcon icon) {
    switch (icon) {
    case TMessageIcon::Information: return IDI_ASTERISK;
    case TMessageIcon::Warning: return IDI_EXCLAMATION;
    case TMessageIcon::Error: return IDI_HAND;
    case TMessageIcon::Question: return IDI_QUESTION;
    case TMessageIcon::None: break;
    }
    return nullptr;
}

UINT SoundOf(TMessageIcon icon) {
    switch (icon) {
    case TMessageIcon::Information: return MB_ICONINFORMATION;
    case TMessageIcon::Warning: return MB_ICONWARNING;
    case TMessageIcon::Error: return MB_ICONERROR;
    case TMessageIcon::Question: return MB_ICONQUESTION;
    case TMessageIcon::None: break;
    }
    return MB_OK;
}

// The dialog manager answers Enter, Escape and Space on OK, and the close box, with IDOK or
// IDCANCEL: either closes the box.
INT_PTR HandleBoxMessage(HWND hwnd, UINT message, WPARAM wParam) {
    switch (message) {
    case WM_INITDIALOG: return FALSE;  // the box sets the focus itself
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) DestroyWindow(hwnd);
        return TRUE;
    case WM_CTLCOLORSTATIC:
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
    default: return FALSE;
    }
}

// A screen reader reads the box as a dialog with its text and its button.
INT_PTR CALLBACK BoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT answer = 0;
    if (message == WM_GETOBJECT && AnswerBoxAccessibleObjectRequest(hwnd, wParam, lParam, answer)) {
        SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, answer);
        return TRUE;
    }
    return Protected(Application, FALSE, [&] { return HandleBoxMessage(hwnd, message, wParam); });
}

// A dialog class: the dialog manager's window procedure and the room it keeps in the window.
void RegisterInformationClass() {
    RegisterWindowClass({kInformationClass, DefDlgProcW, nullptr, GetSysColorBrush(COLOR_BTNFACE), DLGWINDOWEXTRA});
}

// An empty dialog of `className` (nullptr: the system's dialog class), from a template in memory:
// DLGTEMPLATE, then the menu, the class and the title as strings, each ending in 0.
HWND MakeEmptyDialog(HWND owner, const wchar_t* className, const std::wstring& caption) {
    std::vector<WORD> bytes(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
    auto* head = reinterpret_cast<DLGTEMPLATE*>(bytes.data());
    head->style = kBoxStyle;
    head->dwExtendedStyle = kBoxExStyle;
    bytes.push_back(0);  // no menu
    for (const wchar_t* c = className; c != nullptr && *c != 0; ++c) bytes.push_back(static_cast<WORD>(*c));
    bytes.push_back(0);
    for (wchar_t c : caption) bytes.push_back(static_cast<WORD>(c));
    bytes.push_back(0);
    head = reinterpret_cast<DLGTEMPLATE*>(bytes.data());
    HWND dialog = CreateDialogIndirectParamW(Instance(), head, owner, BoxProc, 0);
    if (dialog == nullptr) throw EOutOfResources("Fehler beim Erzeugen eines Fensters");
    return dialog;
}

HWND Child(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, RECT r, int id) {
    HWND hwnd = CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                                r.bottom - r.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Instance(), nullptr);
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(MessageFont()), FALSE);
    return hwnd;
}

TSize FrameSize() {
    RECT outer{0, 0, 0, 0};
    AdjustWindowRectEx(&outer, kBoxStyle, FALSE, kBoxExStyle);
    return {outer.right - outer.left, outer.bottom - outer.top};
}

// Measures in the message font the way the box's text control draws a line (tabs expanded).
class MessageFontDc {
public:
    MessageFontDc() : dc_(GetDC(nullptr)), old_(SelectObject(dc_, MessageFont())) {}
    ~MessageFontDc() {
        SelectObject(dc_, old_);
        ReleaseDC(nullptr, dc_);
    }
    MessageFontDc(const MessageFontDc&) = delete;
    MessageFontDc& operator=(const MessageFontDc&) = delete;

    int LineHeight() const {
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc_, &metrics);
        return metrics.tmHeight;
    }
    int Width(std::string_view line) const {
        const std::wstring text = Widen(line);
        RECT r{0, 0, 0, 0};
        DrawTextW(dc_, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
        return r.right - r.left;
    }

private:
    HDC dc_;
    HGDIOBJ old_;
};

class MessageBoxPeer : public TMessageBoxPeer {
public:
    MessageBoxPeer(const std::string& caption, TMessageIcon icon, HWND owner) : icon_(icon), captionWidth_(CaptionWidth(Widen(caption))) {
        const wchar_t* className = nullptr;
        systemClass_ = icon != TMessageIcon::Information;
        if (!systemClass_) {
            RegisterInformationClass();
            className = kInformationClass;
        }
        dialog_ = MakeEmptyDialog(owner, className, Widen(caption));
    }
    ~MessageBoxPeer() override {
        if (IsWindow(dialog_)) DestroyWindow(dialog_);
    }
    MessageBoxPeer(const MessageBoxPeer&) = delete;
    MessageBoxPeer& operator=(const MessageBoxPeer&) = delete;

    TSize Chrome() const override {
        const TSize frame = FrameSize();
        return {3 * Scaled(kMargin) + IconWidth() + frame.width, 3 * Scaled(kMargin) + Scaled(kButtonHeight) + frame.height};
    }
    int LineHeight() const override { return dc_.LineHeight(); }
    int TextWidth(std::string_view line) const override { return dc_.Width(line); }

    // The icon, the lines in a text control that wraps nothing itself, and OK centred below.
    void SetLines(const TMessageLayout& layout) override {
        const int margin = Scaled(kMargin);
        const int icon = IconWidth();
        const int buttonWidth = Scaled(kButtonWidth);
        const int buttonHeight = Scaled(kButtonHeight);
        const int textLeft = icon > 0 ? margin + icon + margin : margin;
        client_.width = std::max({textLeft + layout.size.width + margin, margin + buttonWidth + margin, captionWidth_});
        const int bodyHeight = std::max(icon, layout.size.height);
        client_.height = margin + bodyHeight + margin + buttonHeight + margin;
        if (icon > 0) {
            HWND iconWindow = Child(dialog_, L"STATIC", L"", SS_ICON, RECT{margin, margin, margin + icon, margin + icon}, -1);
            SendMessageW(iconWindow, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, IconResource(icon_))), 0);
        }
        std::wstring shown;
        for (const TMessageLine& line : layout.lines) shown += (&line == &layout.lines.front() ? L"" : L"\r\n") + Widen(line.text);
        const auto addText = [&] {
            Child(dialog_, L"STATIC", shown.c_str(), SS_LEFTNOWORDWRAP | SS_NOPREFIX,
                  RECT{textLeft, margin, textLeft + layout.size.width, margin + layout.size.height}, -1);
        };
        // A screen reader reads the children in the order they were made: the information
        // dialog its text before OK, a box of the system's class OK before its text, as the
        // system's own message box has them.
        if (systemClass_) AddOk();
        addText();
        if (!systemClass_) AddOk();
    }

    void CentreOn(const TRect& screen) override {
        const TSize frame = FrameSize();
        const TSize outer{client_.width + frame.width, client_.height + frame.height};
        const TPoint at = CentredTopLeft(screen, outer);
        SetWindowPos(dialog_, nullptr, at.x, at.y, outer.width, outer.height, SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // The box's own loop: the dialog manager gives Enter, Escape and Space to OK.
    void RunModal() override {
        if (icon_ != TMessageIcon::None) MessageBeep(SoundOf(icon_));
        ShowWindow(dialog_, SW_SHOW);
        SetForegroundWindow(dialog_);
        SetFocus(ok_);
        MSG message;
        while (IsWindow(dialog_)) {
            const BOOL got = GetMessageW(&message, nullptr, 0, 0);
            if (got <= 0) {
                PostQuitMessage(static_cast<int>(message.wParam));  // the outer loop ends as well
                return;
            }
            if (IsDialogMessageW(dialog_, &message)) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }

private:
    void AddOk() {
        const int margin = Scaled(kMargin);
        const int buttonWidth = Scaled(kButtonWidth);
        const int buttonHeight = Scaled(kButtonHeight);
        const int buttonLeft = (client_.width - buttonWidth) / 2;
        const int buttonTop = client_.height - margin - buttonHeight;
        ok_ = Child(dialog_, L"BUTTON", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP,
                    RECT{buttonLeft, buttonTop, buttonLeft + buttonWidth, buttonTop + buttonHeight}, IDOK);
    }

    int IconWidth() const { return icon_ != TMessageIcon::None ? Scaled(kIconSize) : 0; }

    // The client width a title bar needs for the whole caption beside its icon and close box.
    static int CaptionWidth(const std::wstring& caption) {
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return 0;
        HFONT font = CreateFontIndirectW(&metrics.lfCaptionFont);
        HDC dc = GetDC(nullptr);
        HGDIOBJ old = SelectObject(dc, font);
        RECT r{0, 0, 0, 0};
        DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
        DeleteObject(font);
        return (r.right - r.left) + GetSystemMetrics(SM_CXSMICON) + 2 * GetSystemMetrics(SM_CXSIZE) + Scaled(kMargin);
    }

    TMessageIcon icon_;
    int captionWidth_;
    bool systemClass_ = true;
    HWND dialog_ = nullptr;
    HWND ok_ = nullptr;
    TSize client_;
    MessageFontDc dc_;
};

BOOL CALLBACK CollectEnabledWindow(HWND hwnd, LPARAM list) {
    if (IsWindowVisible(hwnd) && IsWindowEnabled(hwnd)) {
        reinterpret_cast<std::vector<backend::TWindowId>*>(list)->push_back(reinterpret_cast<backend::TWindowId>(hwnd));
    }
    return TRUE;
}

HWND HwndOf(backend::TWindowId id) {
    HWND hwnd = reinterpret_cast<HWND>(id);
    return id != 0 && IsWindow(hwnd) ? hwnd : nullptr;
}

}  // namespace
}  // namespace vcl::win32

namespace vcl::backend {

std::vector<TWindowId> ShownEnabledWindows() {
    std::vector<TWindowId> windows;
    EnumThreadWindows(GetCurrentThreadId(), win32::CollectEnabledWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

void SetWindowEnabled(TWindowId window, bool enabled) {
    if (HWND hwnd = win32::HwndOf(window)) EnableWindow(hwnd, enabled ? TRUE : FALSE);
}

TFocusPlace FocusPlace() {
    return {reinterpret_cast<TWindowId>(GetActiveWindow()), reinterpret_cast<TWindowId>(GetFocus())};
}

// A form that becomes active gives the focus to the control that had it by itself; the focus
// is set here as well for a window that does not.
void GiveFocusBack(const TFocusPlace& place) {
    HWND window = win32::HwndOf(place.window);
    if (window == nullptr) return;
    SetActiveWindow(window);
    HWND control = win32::HwndOf(place.control);
    if (control != nullptr && (control == window || IsChild(window, control))) SetFocus(control);
}

TRect ScreenOf(TWindowId window) {
    HWND hwnd = win32::HwndOf(window);
    HMONITOR monitor = hwnd != nullptr ? MonitorFromWindow(hwnd, MONITOR_DEFAULTTOPRIMARY)
                                       : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info)) return PrimaryScreen();
    const RECT& r = info.rcMonitor;
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// The text is laid out on the neutral side and comes as lines (SetLines).
std::unique_ptr<TMessageBoxPeer> CreateMessageBoxPeer(const std::string& caption, const std::string&,
                                                      TMessageIcon icon, TWindowId owner) {
    return std::make_unique<win32::MessageBoxPeer>(caption, icon, win32::HwndOf(owner));
}

}  // namespace vcl::backend

// The program's boxes: the system's message box for errors, and the information dialog, a
// modal window of the layer's own with the icon, the text and one "OK" button.
#include "vcl/win32/peers.h"
#include "vcl/win32/text.h"

#include <algorithm>

namespace vcl::win32 {
namespace {

constexpr int kMargin = 12;     // around the icon, the text and the button, at 96 dpi
constexpr int kIconSize = 32;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kDialogExStyle = WS_EX_DLGMODALFRAME;

int Scaled(int pixels) { return MulDiv(pixels, backend::ScreenPixelsPerInch(), 96); }

UINT IconFlag(TMessageIcon icon) {
    switch (icon) {
    case TMessageIcon::Information: return MB_ICONINFORMATION;
    case TMessageIcon::Warning: return MB_ICONWARNING;
    case TMessageIcon::Error: return MB_ICONERROR;
    case TMessageIcon::Question: return MB_ICONQUESTION;
    case TMessageIcon::None: break;
    }
    return 0;
}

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

SIZE WrappedTextSize(const std::wstring& text, int maxWidth) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, MessageFont());
    RECT r{0, 0, maxWidth, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return {std::min<LONG>(r.right - r.left, maxWidth), r.bottom - r.top};
}

LRESULT CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case DM_GETDEFID:
        return MAKELRESULT(IDOK, DC_HASDEFID);
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) DestroyWindow(hwnd);
        return 0;
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_CTLCOLORSTATIC:
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

void RegisterDialogClass() {
    WNDCLASSEXW info{};
    if (GetClassInfoExW(Instance(), L"TMessageForm", &info)) return;
    info.cbSize = sizeof info;
    info.lpfnWndProc = DialogProc;
    info.hInstance = Instance();
    info.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    info.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    info.lpszClassName = L"TMessageForm";
    if (RegisterClassExW(&info) == 0) throw EOutOfResources("Fehler beim Erzeugen einer Fensterklasse");
}

HWND Child(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, RECT r, int id) {
    HWND hwnd = CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                                r.bottom - r.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Instance(), nullptr);
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(MessageFont()), FALSE);
    return hwnd;
}

// Builds the dialog, centred on the primary screen, and returns it shown, with the focus on OK.
HWND MakeInformationDialog(HWND owner, const std::wstring& caption, const std::wstring& text) {
    RegisterDialogClass();
    const TRect screen = backend::PrimaryScreen();
    const int margin = Scaled(kMargin);
    const int icon = Scaled(kIconSize);
    const SIZE textSize = WrappedTextSize(text, std::max(1, screen.width / 2));
    const int buttonWidth = Scaled(kButtonWidth);
    const int buttonHeight = Scaled(kButtonHeight);
    const int clientWidth = std::max<int>(margin + icon + margin + textSize.cx + margin, margin + buttonWidth + margin);
    const int bodyHeight = std::max<int>(icon, textSize.cy);
    const int clientHeight = margin + bodyHeight + margin + buttonHeight + margin;

    RECT outer{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&outer, kDialogStyle, FALSE, kDialogExStyle);
    const TSize outerSize{outer.right - outer.left, outer.bottom - outer.top};
    const TPoint at = CentredTopLeft(screen, outerSize);
    HWND dialog = CreateWindowExW(kDialogExStyle, L"TMessageForm", caption.c_str(), kDialogStyle, at.x, at.y, outerSize.width,
                                  outerSize.height, owner, nullptr, Instance(), nullptr);
    if (dialog == nullptr) throw EOutOfResources("Fehler beim Erzeugen eines Fensters");

    HWND iconWindow = Child(dialog, L"STATIC", L"", SS_ICON, RECT{margin, margin, margin + icon, margin + icon}, -1);
    SendMessageW(iconWindow, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_ASTERISK))), 0);
    const int textLeft = margin + icon + margin;
    Child(dialog, L"STATIC", text.c_str(), SS_LEFT | SS_NOPREFIX,
          RECT{textLeft, margin, textLeft + textSize.cx, margin + textSize.cy}, -1);
    const int buttonLeft = (clientWidth - buttonWidth) / 2;
    const int buttonTop = margin + bodyHeight + margin;
    HWND ok = Child(dialog, L"BUTTON", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP,
                    RECT{buttonLeft, buttonTop, buttonLeft + buttonWidth, buttonTop + buttonHeight}, IDOK);
    ShowWindow(dialog, SW_SHOW);
    SetForegroundWindow(dialog);
    SetFocus(ok);
    return dialog;
}

// The dialog's own loop: the dialog manager gives Enter, Escape and Space to OK.
void RunModal(HWND dialog) {
    MSG message;
    while (IsWindow(dialog)) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            PostQuitMessage(static_cast<int>(message.wParam));  // the outer loop ends as well
            DestroyWindow(dialog);
            return;
        }
        if (IsDialogMessageW(dialog, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

BOOL CALLBACK CollectEnabledWindow(HWND hwnd, LPARAM list) {
    if (IsWindowVisible(hwnd) && IsWindowEnabled(hwnd)) reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
    return TRUE;
}

}  // namespace

ModalScope::ModalScope() : active_(GetActiveWindow()) {
    EnumThreadWindows(GetCurrentThreadId(), CollectEnabledWindow, reinterpret_cast<LPARAM>(&disabled_));
    for (HWND hwnd : disabled_) EnableWindow(hwnd, FALSE);
}

ModalScope::~ModalScope() {
    for (HWND hwnd : disabled_) {
        if (IsWindow(hwnd)) EnableWindow(hwnd, TRUE);
    }
    if (active_ != nullptr && IsWindow(active_)) SetActiveWindow(active_);
}

void ShowInformationDialog(const std::string& caption, const std::string& text) {
    ModalScope modal;
    HWND owner = modal.Active() != nullptr ? modal.Active() : nullptr;
    RunModal(MakeInformationDialog(owner, Widen(caption), WithWindowsLineBreaks(Widen(text))));
}

}  // namespace vcl::win32

namespace vcl::backend {

int ShowMessageBox(const std::string& caption, const std::string& text, TMessageIcon icon) {
    constexpr int kOk = 1;  // every way of closing a box with only OK gives mrOk
    if (icon == TMessageIcon::Information) {
        win32::ShowInformationDialog(caption, text);
        return kOk;
    }
    win32::ModalScope modal;
    UINT flags = MB_OK | win32::IconFlag(icon);
    if (modal.Active() == nullptr) flags |= MB_TASKMODAL;  // the start-up box has no owner
    MessageBoxW(modal.Active(), win32::WithWindowsLineBreaks(win32::Widen(text)).c_str(), win32::Widen(caption).c_str(), flags);
    return kOk;
}

}  // namespace vcl::backend

// The program's boxes: the system's message box for errors, and the information dialog, a
// modal window of the layer's own with the icon, the text and one "OK" button.
#include "vcl/application.h"
#include "vcl/win32/accessible.h"
#include "vcl/win32/peers.h"
#include "vcl/win32/text.h"

#include <algorithm>
#include <string_view>
#include <vector>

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

// The text as the box shows it: each line wrapped at a blank (or anywhere, in a word longer
// than a line) to `widthShare` of the screen's width, and no more lines than half its height
// holds; what is cut off ends in "…". The system's message box then never outgrows the
// screen, and a megabyte of text costs it no more than a screenful.
class BoxText {
public:
    explicit BoxText(double widthShare) : dc_(GetDC(nullptr)), old_(SelectObject(dc_, MessageFont())) {
        const TRect screen = backend::PrimaryScreen();
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc_, &metrics);
        maxWidth_ = std::max(1, static_cast<int>(screen.width * widthShare));
        maxLines_ = static_cast<size_t>(std::max(1, (screen.height / 2) / std::max<int>(1, metrics.tmHeight)));
    }
    ~BoxText() {
        SelectObject(dc_, old_);
        ReleaseDC(nullptr, dc_);
    }
    BoxText(const BoxText&) = delete;
    BoxText& operator=(const BoxText&) = delete;

    std::wstring Wrap(const std::wstring& text) {
        std::vector<std::wstring> lines;
        bool more = false;
        size_t start = 0;
        while (start <= text.size() && !more) {
            size_t end = text.find(L"\r\n", start);
            if (end == std::wstring::npos) end = text.size();
            more = WrapParagraph(std::wstring_view(text).substr(start, end - start), lines);
            start = end + 2;
            more = more || (lines.size() == maxLines_ && start <= text.size());
        }
        if (more) lines.back() = Fit(lines.back() + L"\u2026", true);
        std::wstring result;
        for (size_t i = 0; i < lines.size(); ++i) result += (i > 0 ? L"\r\n" : L"") + lines[i];
        return result;
    }

private:
    // Appends the paragraph's lines until there are maxLines_; true when some did not fit.
    bool WrapParagraph(std::wstring_view paragraph, std::vector<std::wstring>& lines) {
        if (lines.size() == maxLines_) return true;
        if (paragraph.empty()) {
            lines.emplace_back();
            return false;
        }
        while (!paragraph.empty()) {
            if (lines.size() == maxLines_) return true;
            size_t fit = FitCount(paragraph);
            if (fit < paragraph.size()) {
                const size_t blank = paragraph.substr(0, fit + 1).find_last_of(L' ');
                if (blank != std::wstring_view::npos && blank > 0) fit = blank;
            }
            lines.emplace_back(paragraph.substr(0, fit));
            paragraph.remove_prefix(fit);
            while (!paragraph.empty() && paragraph.front() == L' ') paragraph.remove_prefix(1);
        }
        return false;
    }
    // How many characters from the start fit into a line (at least one whole character).
    size_t FitCount(std::wstring_view text) const {
        const int length = static_cast<int>(std::min<size_t>(text.size(), static_cast<size_t>(maxWidth_) + 1));
        int fit = 0;
        SIZE size{};
        GetTextExtentExPointW(dc_, text.data(), length, maxWidth_, &fit, nullptr, &size);
        size_t count = static_cast<size_t>(std::max(1, fit));
        if (count < text.size() && IS_HIGH_SURROGATE(text[count - 1])) count = count > 1 ? count - 1 : count + 1;
        return count;
    }
    // The line cut from its end until it fits, keeping the ellipsis when it ends in one.
    std::wstring Fit(std::wstring line, bool ellipsis) const {
        const size_t keep = ellipsis ? 1 : 0;
        while (line.size() > keep + 1 && FitCount(line) < line.size()) line.erase(line.size() - keep - 1, 1);
        return line;
    }

    HDC dc_;
    HGDIOBJ old_;
    int maxWidth_ = 1;
    size_t maxLines_ = 1;
};

// The information dialog wraps to half the screen's width; the system's message box wraps
// again at a narrower width of its own (Wine: less than a quarter of the screen), so its lines
// are made to fit a fifth.
constexpr double kDialogWidthShare = 0.5;
constexpr double kMessageBoxWidthShare = 1.0 / 5;

SIZE WrappedTextSize(const std::wstring& text, int maxWidth) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, MessageFont());
    RECT r{0, 0, maxWidth, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return {std::min<LONG>(r.right - r.left, maxWidth), r.bottom - r.top};
}

LRESULT HandleDialogMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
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

LRESULT CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT answer = 0;
    if (message == WM_GETOBJECT && AnswerBoxAccessibleObjectRequest(hwnd, wParam, lParam, answer)) return answer;
    return Protected(Application, 0, [&] { return HandleDialogMessage(hwnd, message, wParam, lParam); });
}

HWND Child(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, RECT r, int id) {
    HWND hwnd = CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                                r.bottom - r.top, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Instance(), nullptr);
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(MessageFont()), FALSE);
    return hwnd;
}

// Builds the dialog, centred on the primary screen, and returns it shown, with the focus on OK.
HWND MakeInformationDialog(HWND owner, const std::wstring& caption, const std::wstring& text) {
    RegisterWindowClass({L"TMessageForm", DialogProc, nullptr, GetSysColorBrush(COLOR_BTNFACE)});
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
    RunModal(MakeInformationDialog(owner, Widen(caption), BoxText(kDialogWidthShare).Wrap(WithWindowsLineBreaks(Widen(text)))));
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
    const std::wstring shown = win32::BoxText(win32::kMessageBoxWidthShare).Wrap(win32::WithWindowsLineBreaks(win32::Widen(text)));
    const win32::ReadableSystemBoxes readable;
    MessageBoxW(modal.Active(), shown.c_str(), win32::Widen(caption).c_str(), flags);
    return kOk;
}

}  // namespace vcl::backend

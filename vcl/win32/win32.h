// What the Win32 backend's files share: the module and its window classes, the application
// window, fonts, colours, the exception boundary of every window procedure, and the keyboard
// step of the message loops.
#pragma once

// The layer's headers come first: <windows.h> defines macros (RGB) that would rewrite them.
#include "vcl/backend.h"
#include "vcl/controls.h"

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace vcl::win32 {

HINSTANCE Instance();
// The program's icon (TProgramInfo::iconResource), or nullptr.
HICON ProgramIcon(const TProgramInfo& program);

// A window class of the module: registered on its first use, found registered afterwards.
struct WindowClass {
    const wchar_t* name;
    WNDPROC procedure;
    HICON icon = nullptr;
    HBRUSH background = nullptr;
    int windowExtra = 0;  // bytes kept in each window (DLGWINDOWEXTRA for a dialog class)
};
void RegisterWindowClass(const WindowClass& windowClass);

// The hidden 0 x 0 window that owns every form and carries the task-bar entry; made on first use.
HWND ApplicationWindow();
void ShowApplicationWindow();
// Minimising the main window minimises the application: only the task-bar entry stays.
void MinimizeApplication(bool activate);

// A font made once for each name, height, style and stretch, kept for the program's life.
HFONT FontHandle(const TFont& font);
// How much wider (> 1) or narrower the advances of text painted in the font are drawn than
// the font's own, for the part of its stretch the font itself cannot take; 1 for most fonts.
double TextSpacing(const TFont& font);
// The advance of each UTF-16 unit of text in the font selected into dc, spaced by TextSpacing
// and each blank by the font's blank spacing, for ExtTextOut; they add up to the width
// MeasureText gives.
std::vector<int> SpacedAdvances(HDC dc, const TFont& font, std::wstring_view text);
COLORREF ColorRef(TColor color);
// One line of text in the font: its width (blanks spaced as SpacedAdvances spaces them) and the
// font's line height (ascent plus descent).
TSize MeasureText(const TFont& font, const std::string& text);
HBRUSH SolidBrush(TColor color);  // kept for the program's life, like the fonts

// The exception boundary of a window procedure: whatever `handle` throws goes to the
// application's error display with `sender`, and `fallback` is returned.
template <class F>
LRESULT Protected(TObject* sender, LRESULT fallback, F&& handle) {
    try {
        return handle();
    } catch (...) {
        HandleEventException(sender);
        return fallback;
    }
}

// Whether the key is held down now, as the thread's keyboard state says.
inline bool KeyHeld(int key) { return GetKeyState(key) < 0; }

// A WM_KEYDOWN or WM_KEYUP's key as the layer reads it (no text: WM_CHAR brings that).
TKeyPress KeyDownOf(WPARAM key, LPARAM flags);

// The keyboard step of every message loop: a key message for a form is first offered to the
// layer's window rules (Tab, Alt+Space, accelerator characters). True when taken.
bool PreTranslateKey(const MSG& message);
// One message through the loop's steps: the keyboard step, then translated and dispatched.
void ProcessMessage(const MSG& message);

}  // namespace vcl::win32

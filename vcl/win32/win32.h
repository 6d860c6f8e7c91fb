// What the Win32 backend's files share: the module and its window classes, the application
// window, fonts, colours, the exception boundary of every window procedure, and the keyboard
// step of the message loops.
#pragma once

// The layer's headers come first: <windows.h> defines macros (RGB) that would rewrite them.
#include "vcl/backend.h"
#include "vcl/controls.h"

#include <windows.h>

#include <string>
#include <vector>

namespace vcl::win32 {

HINSTANCE Instance();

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

// A font made once for each name, height and style, kept for the program's life.
HFONT FontHandle(const TFont& font);
COLORREF ColorRef(TColor color);
// One line of text in the font: its width and the font's line height (ascent plus descent).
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

// The keyboard step of every message loop: a key message for a form is first offered to the
// layer (accelerator characters) and to the form's own navigation (Tab). True when taken.
bool PreTranslateKey(const MSG& message);
// One message through the loop's steps: the keyboard step, then translated and dispatched.
void ProcessMessage(const MSG& message);

}  // namespace vcl::win32

// H, the height of "0" in the main window's font as this system draws it ("MS Sans Serif",
// bold, 11 pixels at 96 dpi, scaled to the logical dpi): what the tests expect the window's
// scaling from, measured here with the system's own calls rather than assumed to be 13.
#pragma once

#include <windows.h>

inline int MeasuredTextHeight() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    HFONT font = CreateFontW(MulDiv(-11, dpi, 96), 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"MS Sans Serif");
    HGDIOBJ old = SelectObject(screen, font);
    SIZE size{};
    GetTextExtentPoint32W(screen, L"0", 1, &size);
    SelectObject(screen, old);
    DeleteObject(font);
    ReleaseDC(nullptr, screen);
    return size.cy;
}

// Prints H, the height of "0" in the main window's font as this system draws it ("MS Sans
// Serif", bold, 11 pixels at 96 dpi, scaled to the logical dpi), so that a test can expect the
// window's size without assuming 13.
#include <windows.h>

#include <cstdio>

int main() {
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
    std::printf("%ld\n", size.cy);
    return 0;
}

// The start-up benchmark's baseline on Windows: a bare Win32 window with the window program's
// thirteen controls made of the system's own (static texts, edit fields, push buttons, an
// etched frame and a bitmap drawn in code), at the same places and in the same fonts, and
// nothing else: no layout to read, no resources, no JPEG.
#include <windows.h>

namespace {

// Callers pass negative heights, which GDI matches against the character height without internal
// leading; a positive value would mean the height of the whole cell and give smaller letters.
HFONT Font(int height, bool bold, const wchar_t* face) {
    return CreateFontW(height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

// r holds left, top, width and height, not two corners: {192, 66, 65, 27} is a field 65 wide and
// 27 high that ends at x = 257.
HWND Child(HWND parent, const wchar_t* kind, const wchar_t* text, DWORD style, RECT r, HFONT font, DWORD exStyle = 0) {
    HWND hwnd = CreateWindowExW(exStyle, kind, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right, r.bottom, parent,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
    // Without this message a control draws in the system font. FALSE asks for no immediate redraw,
    // as the parent is still hidden.
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return hwnd;
}

// A picture of the photograph's size, a colour gradient made in memory.
HBITMAP Picture(int width, int height) {
    BITMAPINFO info{};
    // The negative height makes the rows run from top to bottom, and at 32 bits a pixel they need
    // no padding, so pixel (x, y) lies at index y * width + x.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* pixels = static_cast<DWORD*>(bits);
    // x stays below width, so each colour value fits a byte: at width 136 the last column gives
    // 135 * 255 / 136 = 253.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels[y * width + x] = RGB(x * 255 / width, y * 255 / height, 128);
    return bitmap;
}

// Closing the window destroys it by default handling; the quit message posted here then ends the
// loop in wWinMain.
LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = L"BareWindow";
    RegisterClassExW(&windowClass);
    // Used for both the size calculation and the creation, which must agree. Without WS_VISIBLE
    // the window stays hidden until ShowWindow, when all its controls exist.
    constexpr DWORD kStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CLIPCHILDREN;
    RECT outer{0, 0, 265, 322};
    // Grows the 265 x 322 client area by the borders and caption. Left and top become negative, so
    // the outer size has to be taken as differences.
    AdjustWindowRectEx(&outer, kStyle, FALSE, 0);
    HWND window = CreateWindowExW(0, L"BareWindow", L"Bare window", kStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                  outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr, instance, nullptr);
    const HFONT text = Font(-15, false, L"MS Sans Serif");
    const HFONT heading = Font(-21, true, L"Arial");
    const HFONT buttons = Font(-11, true, L"MS Sans Serif");
    Child(window, L"STATIC", L"Kurswandler", SS_CENTER | SS_CENTERIMAGE | WS_BORDER, {8, 8, 249, 41}, heading);
    Child(window, L"STATIC", L"Betrag in US-Dollar $:", SS_LEFT, {8, 70, 128, 16}, text);
    Child(window, L"STATIC", L"Betrag in Euro \u20AC:", SS_LEFT, {8, 105, 97, 16}, text);
    Child(window, L"EDIT", L"", ES_AUTOHSCROLL | WS_TABSTOP, {192, 66, 65, 27}, text, WS_EX_CLIENTEDGE);
    Child(window, L"EDIT", L"", ES_AUTOHSCROLL | ES_READONLY | WS_TABSTOP, {192, 100, 65, 27}, text, WS_EX_CLIENTEDGE);
    HWND picture = Child(window, L"STATIC", nullptr, SS_BITMAP, {8, 152, 136, 101}, text);
    SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(Picture(136, 101)));
    Child(window, L"BUTTON", L" $ &in \u20AC", BS_PUSHBUTTON | WS_TABSTOP, {157, 152, 100, 28}, buttons);
    Child(window, L"BUTTON", L"&Information", BS_PUSHBUTTON | WS_TABSTOP, {157, 188, 100, 28}, buttons);
    Child(window, L"BUTTON", L"&Schlie\u00DFen", BS_PUSHBUTTON | WS_TABSTOP, {157, 225, 100, 28}, buttons);
    Child(window, L"STATIC", L"", SS_ETCHEDFRAME, {8, 273, 249, 41}, text);
    Child(window, L"STATIC", L"Kurs:    1 US-Dollar  =", SS_LEFT, {26, 286, 123, 16}, text);
    Child(window, L"EDIT", L"0,78", ES_AUTOHSCROLL | ES_READONLY | WS_TABSTOP, {158, 283, 44, 22}, text, WS_EX_CLIENTEDGE);
    Child(window, L"STATIC", L"Euro", SS_LEFT, {211, 286, 28, 16}, text);
    ShowWindow(window, show);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Gives Tab and the Alt mnemonics their effect among the controls. A message handled here
        // must not be dispatched a second time.
        if (IsDialogMessageW(window, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // The start-up benchmark accepts a run only if the program exits with code 0 after WM_CLOSE.
    return 0;
}

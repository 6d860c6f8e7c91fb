// The program on Win32: the application window, the message loop and its requests, fonts and
// colours, text metrics, the screen, resources and the executable's path.
#include "vcl/application.h"
#include "vcl/win32/peers.h"
#include "vcl/win32/text.h"

#include <algorithm>
#include <deque>
#include <map>
#include <tuple>

namespace vcl::win32 {
namespace {

constexpr UINT kRunRequest = WM_APP + 1;
constexpr int kDefaultShowMode = 10;  // SW_SHOWDEFAULT: nobody said how to show the program

// Work queued by Post, oldest first. Each Post adds one entry and posts one kRunRequest, so one
// message runs one entry.
std::deque<std::function<void()>>& Requests() {
    static std::deque<std::function<void()>> requests;
    return requests;
}

// The number is assigned at run time, so it can't be a case label and is compared before the
// switch.
UINT TaskbarCreatedMessage() {
    static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}

// Gives nullptr without an application, without a main form, or when the form's peer is of another
// type; callers test for it.
FormPeer* MainFormPeer() {
    TCustomForm* form = Application != nullptr ? Application->MainForm() : nullptr;
    return form != nullptr ? dynamic_cast<FormPeer*>(&form->FormPeer()) : nullptr;
}

void RunOneRequest() {
    if (Requests().empty()) return;
    // The request leaves the queue before it runs. If it pumps messages itself, a nested
    // kRunRequest then takes the next entry and doesn't start this one again.
    std::function<void()> request = std::move(Requests().front());
    Requests().pop_front();
    Protected(Application, 0, [&] {
        request();
        return LRESULT{0};
    });
}

// Reverses MinimizeApplication, which hid the main form: the task-bar window comes back first,
// then the form is shown and brought to the front.
void RestoreApplication() {
    ShowWindow(ApplicationWindow(), SW_RESTORE);
    if (FormPeer* main = MainFormPeer()) {
        ShowWindow(main->Hwnd(), SW_SHOW);
        SetForegroundWindow(main->Hwnd());
    }
}

LRESULT CloseMainForm() {
    if (FormPeer* main = MainFormPeer()) {
        Protected(&main->Form(), 0, [&] {
            main->Form().CloseRequested();
            return LRESULT{0};
        });
    }
    return 0;
}

// The thread takes the user's locale again before the number settings are read anew.
LRESULT SettingsChanged() {
    SetThreadLocale(GetUserDefaultLCID());
    if (Application != nullptr) Application->SettingsChanged();
    return 0;
}

LRESULT OnSystemCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    // The system uses the low four bits of wParam itself, so they are masked off: 0xF063 still
    // compares equal to SC_CLOSE, 0xF060.
    switch (wParam & 0xFFF0) {
    case SC_RESTORE:
        // A window that isn't minimized leaves the switch here and gets the system's default
        // handling.
        if (!IsIconic(hwnd)) break;
        RestoreApplication();
        return 0;
    case SC_MINIMIZE:
        MinimizeApplication(true);
        return 0;
    case SC_CLOSE:
        return CloseMainForm();
    default:
        break;
    }
    return DefWindowProcW(hwnd, WM_SYSCOMMAND, wParam, lParam);
}

LRESULT HandleApplicationMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kRunRequest) {
        RunOneRequest();
        return 0;
    }
    // WM_SETTINGCHANGE is also the old WM_WININICHANGE; a new task bar announces itself too.
    if (message == WM_SETTINGCHANGE || message == TaskbarCreatedMessage()) return SettingsChanged();
    switch (message) {
    case WM_SYSCOMMAND:
        return OnSystemCommand(hwnd, wParam, lParam);
    case WM_CLOSE:
        return CloseMainForm();
    case WM_ACTIVATE:
        // The task-bar entry was activated: the main window takes over, unless a box holds it.
        if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(hwnd)) {
            FormPeer* main = MainFormPeer();
            if (main != nullptr && main->ShownAndEnabled()) SetActiveWindow(main->Hwnd());
        }
        // Returns without DefWindowProcW, which would give the keyboard focus to this window.
        return 0;
    case WM_QUERYENDSESSION:
        return TRUE;
    // A nonzero wParam means the session really is ending; zero means that it was called off after
    // the query, and the program goes on.
    case WM_ENDSESSION:
        if (wParam != 0 && Application != nullptr) Application->Terminate();
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

LRESULT CALLBACK ApplicationProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return Protected(Application, 0, [&] { return HandleApplicationMessage(hwnd, message, wParam, lParam); });
}

HWND MakeApplicationWindow() {
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    info.lpfnWndProc = ApplicationProc;
    info.hInstance = Instance();
    info.hIcon = ProgramIcon(ProgramInfo());
    info.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    info.lpszClassName = L"TApplication";
    if (RegisterClassExW(&info) == 0) throw EOutOfResources("Fehler beim Erzeugen einer Fensterklasse");
    const int x = GetSystemMetrics(SM_CXSCREEN) / 2;
    const int y = GetSystemMetrics(SM_CYSCREEN) / 2;
    HWND hwnd = CreateWindowExW(0, L"TApplication", L"", WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                                x, y, 0, 0, nullptr, nullptr, Instance(), nullptr);
    if (hwnd == nullptr) throw EOutOfResources("Fehler beim Erzeugen eines Fensters");
    return hwnd;
}

// A screen device context for measuring, with the font selected.
class MeasuringContext {
public:
    explicit MeasuringContext(const TFont& font) : dc_(GetDC(nullptr)), old_(SelectObject(dc_, FontHandle(font))) {}
    ~MeasuringContext() {
        SelectObject(dc_, old_);
        ReleaseDC(nullptr, dc_);
    }
    MeasuringContext(const MeasuringContext&) = delete;
    MeasuringContext& operator=(const MeasuringContext&) = delete;
    HDC Dc() const { return dc_; }

private:
    // Must stay declared before old_: members are initialised in this order, and old_ comes from
    // selecting the font into dc_.
    HDC dc_;
    HGDIOBJ old_;
};

int ScreenCaps(int index) {
    HDC dc = GetDC(nullptr);
    const int value = GetDeviceCaps(dc, index);
    ReleaseDC(nullptr, dc);
    return value;
}

BOOL CALLBACK HideWindow(HWND hwnd, LPARAM) {
    if (IsWindowVisible(hwnd)) ShowWindow(hwnd, SW_HIDE);
    // TRUE keeps the enumeration going to the next window.
    return TRUE;
}

// A width of 0 lets the system choose the width that suits the height. The caller owns the handle,
// which is null on failure.
HFONT CreateFontOf(const TFont& font, bool bold, int width) {
    return CreateFontW(font.height, width, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, Widen(font.name).c_str());
}

struct FontFacts {
    std::wstring face;  // the face the system chose
    int averageWidth = 0;
    int referenceWidth = 0;  // of the layer's width reference text
};

// Selects the font only for the measuring and puts the old one back, so that the caller may delete
// the handle afterwards.
FontFacts FactsOf(HFONT handle) {
    FontFacts facts;
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, handle);
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    facts.face = face;
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    facts.averageWidth = metrics.tmAveCharWidth;
    const std::wstring reference = Widen(kStandInWidthReference);
    SIZE size{};
    GetTextExtentPoint32W(dc, reference.c_str(), static_cast<int>(reference.size()), &size);
    facts.referenceWidth = size.cx;
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return facts;
}

// The font by name, height and style; a face that stands in for a missing one is narrowed by
// the layer's rule, through the average character width the system scales the face to.
HFONT MakeFont(const TFont& font) {
    HFONT handle = CreateFontOf(font, font.bold, 0);
    if (handle == nullptr || !NarrowedWhereMissing(font)) return handle;
    const FontFacts facts = FactsOf(handle);
    // Names are compared without regard to case. Equal names mean that the wanted face is
    // installed, and the font stays as it is.
    if (CompareStringOrdinal(facts.face.c_str(), -1, Widen(font.name).c_str(), -1, TRUE) == CSTR_EQUAL) return handle;
    // The stretch is worked out from the regular weight even for a bold font, so a second font is
    // made just for measuring. If that fails, 100 percent leaves the first font unchanged.
    HFONT regular = CreateFontOf(font, false, 0);
    const int stretch = regular != nullptr ? StandInStretch(font, FactsOf(regular).referenceWidth) : 100;
    if (regular != nullptr) DeleteObject(regular);
    if (stretch >= 100) return handle;
    // An average width of 8 at a stretch of 85 gives 680 / 100, so 6. The lower limit of 1 matters
    // because 0 would ask for the default width again.
    HFONT narrowed = CreateFontOf(font, font.bold, std::max(1, facts.averageWidth * stretch / 100));
    if (narrowed == nullptr) return handle;
    // The first font is deleted only now that its replacement exists; until here it is the result
    // to fall back on.
    DeleteObject(handle);
    return narrowed;
}

// A typed character as the layer reads it; AltGr (Ctrl+Alt) types into the field.
TKeyPress CharacterOf(const MSG& message) {
    TKeyPress key;
    const auto unit = static_cast<wchar_t>(message.wParam);
    key.text = Narrow(std::wstring_view(&unit, 1));
    key.alt = message.message == WM_SYSCHAR;
    key.ctrl = !key.alt && KeyHeld(VK_CONTROL);
    key.shift = KeyHeld(VK_SHIFT);
    return key;
}

// The keys the layer's rules name; letters come as the characters they type (WM_CHAR).
bool IsLayerKey(WPARAM key) {
    return key == VK_TAB || key == VK_RETURN || key == VK_SPACE || (key >= VK_LEFT && key <= VK_DOWN);
}

}  // namespace

HINSTANCE Instance() { return GetModuleHandleW(nullptr); }

HICON ProgramIcon(const TProgramInfo& program) {
    if (program.iconResource.empty()) return nullptr;
    return LoadIconW(Instance(), Widen(program.iconResource).c_str());
}

// Made at the first call and kept. Its messages go to the thread that made it, so the first call
// belongs on the thread that runs the event loop.
HWND ApplicationWindow() {
    static const HWND window = MakeApplicationWindow();
    return window;
}

void ShowApplicationWindow() {
    if (!IsWindowVisible(ApplicationWindow())) ShowWindow(ApplicationWindow(), SW_SHOWNOACTIVATE);
}

// SW_MINIMIZE passes the activation on to another window, while SW_SHOWMINNOACTIVE leaves it where
// it is. The main form is hidden first; RestoreApplication shows it again.
void MinimizeApplication(bool activate) {
    if (FormPeer* main = MainFormPeer()) ShowWindow(main->Hwnd(), SW_HIDE);
    ShowWindow(ApplicationWindow(), activate ? SW_MINIMIZE : SW_SHOWMINNOACTIVE);
}

// Handles are shared and kept in the map by name, height and weight, so callers must not delete
// them. The fallback font is stored as well, which means a failed font is not tried again.
HFONT FontHandle(const TFont& font) {
    static std::map<std::tuple<std::string, int, bool>, HFONT> fonts;
    auto key = std::make_tuple(font.name, font.height, font.bold);
    auto found = fonts.find(key);
    if (found != fonts.end()) return found->second;
    HFONT handle = MakeFont(font);
    if (handle == nullptr) handle = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    fonts.emplace(key, handle);
    return handle;
}

COLORREF ColorRef(TColor color) {
    // For a system colour the low byte is the index to look up; other colours pass through with
    // their low 24 bits.
    if (IsSystemColor(color)) return GetSysColor(static_cast<int>(color & 0xFF));
    return static_cast<COLORREF>(color & 0xFFFFFF);
}

// Brushes are shared through the map, so callers must not delete them.
HBRUSH SolidBrush(TColor color) {
    static std::map<TColor, HBRUSH> brushes;
    auto found = brushes.find(color);
    if (found != brushes.end()) return found->second;
    HBRUSH brush = CreateSolidBrush(ColorRef(color));
    brushes.emplace(color, brush);
    return brush;
}

TSize MeasureText(const TFont& font, const std::string& text) {
    MeasuringContext context(font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(context.Dc(), &metrics);
    const std::wstring wide = Widen(text);
    SIZE size{0, 0};
    if (!wide.empty()) GetTextExtentPoint32W(context.Dc(), wide.c_str(), static_cast<int>(wide.size()), &size);
    // The height comes from the font and not from the text, so an empty text has width 0 but a
    // full line height. LineHeight relies on that.
    return {size.cx, metrics.tmAscent + metrics.tmDescent};
}

TKeyPress KeyDownOf(WPARAM key, LPARAM flags) {
    TKeyPress press;
    press.code = IsLayerKey(key) ? static_cast<TKeyCode>(key) : TKeyCode::None;
    press.shift = KeyHeld(VK_SHIFT);
    press.ctrl = KeyHeld(VK_CONTROL);
    press.alt = KeyHeld(VK_MENU);
    press.repeat = (flags & (1 << 30)) != 0;  // the key was down before
    return press;
}

bool PreTranslateKey(const MSG& message) {
    const UINT kind = message.message;
    if (kind != WM_KEYDOWN && kind != WM_CHAR && kind != WM_SYSCHAR) return false;
    FormPeer* form = FormOf(message.hwnd);
    if (form == nullptr) return false;
    WindowPeer* target = PeerOf(message.hwnd);
    const TKeyPress key = kind == WM_KEYDOWN ? KeyDownOf(message.wParam, message.lParam) : CharacterOf(message);
    // The window menu's Alt+Space goes on to the system, which opens it.
    return form->Form().KeyPreview(target != nullptr ? &target->Control() : nullptr, key) == TKeyResult::Taken;
}

void ProcessMessage(const MSG& message) {
    if (PreTranslateKey(message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

}  // namespace vcl::win32

namespace vcl::backend {

using namespace vcl::win32;

int LineHeight(const TFont& font) { return MeasureText(font, "").height; }

int ScreenPixelsPerInch() { return ScreenCaps(LOGPIXELSY); }
// Bits per pixel times planes, for example 32 * 1 = 32.
int ScreenColorDepth() { return ScreenCaps(BITSPIXEL) * ScreenCaps(PLANES); }
TRect PrimaryScreen() { return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

int RunToolkit(int, char**, const TProgramInfo&, const std::function<int()>& body) { return body(); }

int StartupShowMode() {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    return (startup.dwFlags & STARTF_USESHOWWINDOW) != 0 ? startup.wShowWindow : kDefaultShowMode;
}

void ApplicationCreated(const std::string& title, const TProgramInfo& program) {
    SetWindowTextW(ApplicationWindow(), Widen(title).c_str());
    if (HICON icon = ProgramIcon(program)) {
        SetClassLongPtrW(ApplicationWindow(), GCLP_HICON, reinterpret_cast<LONG_PTR>(icon));
    }
}

std::string ApplicationName() {
    const HWND window = ApplicationWindow();
    // One extra character makes room for the terminating null: a title of 5 characters needs 6.
    // GetWindowTextW returns 5, and the resize drops the spare one.
    std::wstring title(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    title.resize(static_cast<size_t>(std::max(0, GetWindowTextW(window, title.data(), static_cast<int>(title.size())))));
    return Narrow(title);
}

// Reaches the top-level windows of the calling thread; child windows disappear along with their
// parents.
void HideAllWindows() { EnumThreadWindows(GetCurrentThreadId(), HideWindow, 0); }

void RunEventLoop() {
    MSG message;
    // GetMessageW returns 0 for WM_QUIT and -1 for an error, and both end the loop.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // The try block sits inside the loop, so an exception costs one message, and the loop
        // continues once HandleEventException returns.
        try {
            ProcessMessage(message);
        } catch (...) {
            HandleEventException(Application);
        }
    }
}

// The request runs later from the message loop, even when called on the same thread. The queue has
// no lock, so Post belongs to the loop's thread.
void Post(std::function<void()> request) {
    Requests().push_back(std::move(request));
    PostMessageW(ApplicationWindow(), kRunRequest, 0, 0);
}

// WM_QUIT is delivered only when no posted messages are left, so requests posted earlier still get
// their turn.
void Quit() { PostQuitMessage(0); }

void ReleaseMouse() {
    // The window holding the mouse is told first, while it still has the capture, so that it can
    // end a drag or similar mode.
    if (HWND capture = GetCapture()) SendMessageW(capture, WM_CANCELMODE, 0, 0);
    ReleaseCapture();
}

bool ReadResource(const std::string& file, std::string& bytes) {
    // "BBHELP.bmp" is the bitmap resource BBHELP, "geld.jpg" the data GELD (resources/win32).
    const size_t dot = file.rfind('.');
    std::string stem = file.substr(0, dot);
    std::string extension = dot == std::string::npos ? std::string() : file.substr(dot + 1);
    for (char& c : stem) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    const bool bitmap = extension == "bmp" || extension == "BMP";
    HRSRC resource = FindResourceW(nullptr, Widen(stem).c_str(), bitmap ? MAKEINTRESOURCEW(2) : MAKEINTRESOURCEW(10));
    if (resource == nullptr) return false;
    HGLOBAL loaded = LoadResource(nullptr, resource);
    const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (data == nullptr) return false;
    bytes.assign(static_cast<const char*>(data), SizeofResource(nullptr, resource));
    return true;
}

std::string ExecutablePath() {
    // Room for the longest path Windows allows; a failed call returns length 0 and gives an empty
    // string.
    std::wstring path(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length);
    return Narrow(path);
}

bool LocateCode(const void* address, std::string& module, uintptr_t& offset) {
    HMODULE handle = nullptr;
    // The first flag makes the call read its second argument as an address inside a module, not as
    // a name. The other leaves the reference count alone, so the handle must not be freed.
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCWSTR>(address), &handle)) {
        return false;
    }
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(handle, path.data(), static_cast<DWORD>(path.size())));
    const size_t slash = path.find_last_of(L"\\/");
    module = Narrow(slash == std::wstring::npos ? path : path.substr(slash + 1));
    // A module handle is its load address, so the offset stays the same wherever the module is
    // loaded: 0x401234 in a module at 0x400000 gives 0x1234.
    offset = reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(handle);
    return true;
}

}  // namespace vcl::backend

// The application window and the message loop: the hidden window that owns every form and
// carries the task-bar entry, the requests posted to it, and the loop that runs them.
#include "vcl/application.h"
#include "vcl/win32/peers.h"
#include "vcl/win32/text.h"

#include <algorithm>
#include <deque>

namespace vcl::win32 {
namespace {

constexpr UINT kRunRequest = WM_APP + 1;
constexpr int kDefaultShowMode = 10;  // SW_SHOWDEFAULT: nobody said how to show the program

std::deque<std::function<void()>>& Requests() {
    static std::deque<std::function<void()>> requests;
    return requests;
}

UINT TaskbarCreatedMessage() {
    static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}

FormPeer* MainFormPeer() {
    TCustomForm* form = Application != nullptr ? Application->MainForm() : nullptr;
    return form != nullptr ? dynamic_cast<FormPeer*>(&form->FormPeer()) : nullptr;
}

void RunOneRequest() {
    if (Requests().empty()) return;
    std::function<void()> request = std::move(Requests().front());
    Requests().pop_front();
    Protected(Application, 0, [&] {
        request();
        return LRESULT{0};
    });
}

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
    switch (wParam & 0xFFF0) {
    case SC_RESTORE:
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
        return 0;
    case WM_QUERYENDSESSION:
        return TRUE;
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
    RegisterWindowClass({L"TApplication", ApplicationProc, ProgramIcon(ProgramInfo())});
    const int x = GetSystemMetrics(SM_CXSCREEN) / 2;
    const int y = GetSystemMetrics(SM_CYSCREEN) / 2;
    HWND hwnd = CreateWindowExW(0, L"TApplication", L"", WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                                x, y, 0, 0, nullptr, nullptr, Instance(), nullptr);
    if (hwnd == nullptr) throw EOutOfResources("Fehler beim Erzeugen eines Fensters");
    return hwnd;
}

BOOL CALLBACK HideWindow(HWND hwnd, LPARAM) {
    if (IsWindowVisible(hwnd)) ShowWindow(hwnd, SW_HIDE);
    return TRUE;
}

}  // namespace

HWND ApplicationWindow() {
    static const HWND window = MakeApplicationWindow();
    return window;
}

void ShowApplicationWindow() {
    if (!IsWindowVisible(ApplicationWindow())) ShowWindow(ApplicationWindow(), SW_SHOWNOACTIVATE);
}

void MinimizeApplication(bool activate) {
    if (FormPeer* main = MainFormPeer()) ShowWindow(main->Hwnd(), SW_HIDE);
    ShowWindow(ApplicationWindow(), activate ? SW_MINIMIZE : SW_SHOWMINNOACTIVE);
}

}  // namespace vcl::win32

namespace vcl::backend {

using namespace vcl::win32;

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
    std::wstring title(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    title.resize(static_cast<size_t>(std::max(0, GetWindowTextW(window, title.data(), static_cast<int>(title.size())))));
    return Narrow(title);
}

void HideAllWindows() { EnumThreadWindows(GetCurrentThreadId(), HideWindow, 0); }

void RunEventLoop() {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        try {
            ProcessMessage(message);
        } catch (...) {
            HandleEventException(Application);
        }
    }
}

void Post(std::function<void()> request) {
    Requests().push_back(std::move(request));
    PostMessageW(ApplicationWindow(), kRunRequest, 0, 0);
}

void Quit() { PostQuitMessage(0); }

void ReleaseMouse() {
    if (HWND capture = GetCapture()) SendMessageW(capture, WM_CANCELMODE, 0, 0);
    ReleaseCapture();
}

}  // namespace vcl::backend

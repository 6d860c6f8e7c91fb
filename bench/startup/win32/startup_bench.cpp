// Start-up benchmark under Wine (or Windows): time from process start to the first painted
// frame of a window program against a bare Win32 window, measured in the same run, taking
// turns, so that drifts of the machine hit both alike.
//
//   kw_bench_startup_win32.exe [--runs N] BASELINE.exe [PROGRAM.exe]
//
// A program counts as painted once it has a visible top-level window of some size, its thread
// has come to wait for input (WaitForInputIdle) and neither that window nor any child of it has
// anything left to paint (GetUpdateRect). It is then closed with WM_CLOSE, as a user would
// close it, and must exit with code 0. Without PROGRAM the baseline is measured against itself,
// which shows the noise of the measurement.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr DWORD kTimeoutMs = 30'000;

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

std::string Narrow(const std::wstring& text) {
    std::string narrow;
    for (wchar_t c : text) narrow += c < 0x80 ? static_cast<char>(c) : '?';
    return narrow;
}

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    static const LONGLONG frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency);
}

struct Search {
    DWORD process;
    HWND found = nullptr;
};

BOOL CALLBACK FindShownWindow(HWND hwnd, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    RECT r;
    if (process != search->process || !IsWindowVisible(hwnd) || !GetClientRect(hwnd, &r) || r.right < 16 || r.bottom < 16)
        return TRUE;
    search->found = hwnd;
    return FALSE;
}

BOOL CALLBACK FindUnpainted(HWND hwnd, LPARAM unpainted) {
    if (IsWindowVisible(hwnd) && GetUpdateRect(hwnd, nullptr, FALSE)) *reinterpret_cast<bool*>(unpainted) = true;
    return TRUE;
}

bool Painted(HWND window) {
    if (GetUpdateRect(window, nullptr, FALSE)) return false;
    bool unpainted = false;
    EnumChildWindows(window, FindUnpainted, reinterpret_cast<LPARAM>(&unpainted));
    return !unpainted;
}

double MeasureOnce(const std::wstring& program) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::wstring command = L"\"" + program + L"\"";
    LARGE_INTEGER start, painted;
    QueryPerformanceCounter(&start);
    if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        Fail(Narrow(program) + ": cannot be started");
    WaitForInputIdle(process.hProcess, kTimeoutMs);
    Search search{process.dwProcessId};
    const ULONGLONG deadline = GetTickCount64() + kTimeoutMs;
    for (;;) {
        search.found = nullptr;
        EnumWindows(FindShownWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr && Painted(search.found)) break;
        if (GetTickCount64() > deadline || WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0)
            Fail(Narrow(program) + ": no painted window within the time limit");
        Sleep(1);
    }
    QueryPerformanceCounter(&painted);
    PostMessageW(search.found, WM_CLOSE, 0, 0);
    DWORD code = 1;
    if (WaitForSingleObject(process.hProcess, kTimeoutMs) != WAIT_OBJECT_0 || !GetExitCodeProcess(process.hProcess, &code) || code != 0)
        Fail(Narrow(program) + ": did not exit with code 0 when closed");
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return Milliseconds(start, painted);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Series {
    const char* name;
    std::wstring path;
    std::vector<double> ms;
};

void Print(const Series& s) {
    std::printf("  %-26s  time median %8.1f ms  (min %7.1f, max %7.1f)\n", s.name, Median(s.ms),
                *std::min_element(s.ms.begin(), s.ms.end()), *std::max_element(s.ms.begin(), s.ms.end()));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    try {
        int runs = 21;
        std::vector<std::wstring> programs;
        for (int i = 1; i < argc; ++i) {
            const std::wstring arg = argv[i];
            if (arg == L"--runs" && i + 1 < argc) runs = std::max(1, _wtoi(argv[++i]));
            else programs.push_back(arg);
        }
        if (programs.empty() || programs.size() > 2) Fail("usage: kw_bench_startup_win32.exe [--runs N] BASELINE.exe [PROGRAM.exe]");
        Series baseline{"bare Win32 window", programs[0], {}};
        Series program{programs.size() == 2 ? "program" : "bare Win32 window (again)", programs.back(), {}};
        std::printf("baseline: %s\nprogram:  %s\n\n", Narrow(baseline.path).c_str(), Narrow(program.path).c_str());
        MeasureOnce(baseline.path);  // the file cache and the prefix warm, not counted
        MeasureOnce(program.path);
        for (int run = 0; run < runs; ++run) {
            for (Series* s : {&baseline, &program}) s->ms.push_back(MeasureOnce(s->path));
        }
        std::printf("%d runs each, time from process start to the first painted frame:\n", runs);
        Print(baseline);
        Print(program);
        const double fastest = *std::min_element(program.ms.begin(), program.ms.end()) /
                               *std::min_element(baseline.ms.begin(), baseline.ms.end());
        std::printf("  ratio program / bare window  %.2f x (fastest runs %.2f x)\n", Median(program.ms) / Median(baseline.ms), fastest);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kw_bench_startup_win32: %s\n", e.what());
        return 1;
    }
    return 0;
}

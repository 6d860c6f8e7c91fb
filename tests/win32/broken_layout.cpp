// The broken window's program on Windows (tests/window/broken_form.h): a thread of its own
// answers the start-up error box and prints what it saw, for broken-start.sh.
#include "tests/window/broken_form.h"
#include "vcl/application.h"
#include "utf16/utf16.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <thread>

namespace {

BOOL CALLBACK PrintText(HWND child, LPARAM) {
    wchar_t text[1024] = {};
    GetWindowTextW(child, text, 1024);
    if (text[0] != L'\0') std::printf("TEXT %s\n", utf16::Narrow(text).c_str());
    return TRUE;
}

void AnswerTheBox() {
    for (int tries = 0; tries < 1000; ++tries) {
        HWND form = FindWindowW(L"TForm", nullptr);
        if (form != nullptr && IsWindowVisible(form)) std::puts("WINDOW SHOWN");
        if (HWND box = FindWindowW(L"#32770", L"Anwendungsfehler")) {
            Sleep(100);
            std::puts("TITLE Anwendungsfehler");
            EnumChildWindows(box, PrintText, 0);
            std::fflush(stdout);
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            return;
        }
        Sleep(10);
    }
    std::puts("NO BOX");
}

void Program() {
    std::thread(AnswerTheBox).detach();
    broken_form::Run();
}

}  // namespace

int main(int argc, char** argv) {
    vcl::TProgramInfo info;
    info.name = "Kurswandler-Test";
    return vcl::StartProgram(argc, argv, info, Program);
}

// A program like pKurswandler1.exe whose window layout names a class nobody registered: its
// start-up must fail with the start-up error box and exit code 1, never showing a window. A
// thread of its own answers the box and prints what it saw, for broken-start.sh.
#include "vcl/application.h"
#include "vcl/forms.h"
#include "utf16/utf16.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <thread>

namespace {

class TBrokenForm : public vcl::TForm {
public:
    explicit TBrokenForm(vcl::TComponent* owner) : vcl::TForm(owner) {
        ReadFormLayout("object Form1: TBrokenForm\n  Caption = 'Kaputt'\n  object X: TUnbekannt\n  end\nend", "TBrokenForm");
    }
};

TBrokenForm* Form1 = nullptr;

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
    vcl::Application->Initialize();
    vcl::Application->CreateForm(Form1);
    vcl::Application->Run();
}

}  // namespace

int main(int argc, char** argv) { return vcl::StartProgram(argc, argv, Program); }

// The window of a program like pKurswandler1 whose layout names a class nobody registered:
// its start-up must fail with the start-up error box and exit code 1, never showing a window.
// The Linux and the Windows test programs run it alike, each with its own watch for the box.
#pragma once

#include "vcl/application.h"
#include "vcl/forms.h"

namespace broken_form {

class TBrokenForm : public vcl::TForm {
public:
    explicit TBrokenForm(vcl::TComponent* owner) : vcl::TForm(owner) {
        ReadFormLayout("object Form1: TBrokenForm\n  Caption = 'Kaputt'\n  object X: TUnbekannt\n  end\nend", "TBrokenForm");
    }
};

inline TBrokenForm* Form1 = nullptr;

// The program's body as pKurswandler1 has it, with the broken window as its main form.
inline void Run() {
    vcl::Application->Initialize();
    vcl::Application->CreateForm(Form1);
    vcl::Application->Run();
}

}  // namespace broken_form

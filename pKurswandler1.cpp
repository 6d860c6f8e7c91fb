// The program's entry: the application object's Initialize, CreateForm and Run; the end of
// the program follows when Run returns.
#include "uKurswandler1.h"
#include "vcl/application.h"

namespace {

void Program() {
    vcl::Application->Initialize();
    vcl::Application->CreateForm(Form1);
    vcl::Application->Run();
}

}  // namespace

int main(int argc, char** argv) { return vcl::StartProgram(argc, argv, kKurswandlerProgram, Program); }

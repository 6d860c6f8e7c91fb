// A program like pKurswandler1 whose window layout names a class nobody registered: its
// start-up must fail with the start-up error box and exit code 1, never showing a window.
// It answers the box itself and prints what it saw, for the test that runs it.
#include <cstdio>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include "vcl/application.h"
#include "vcl/dialogs.h"
#include "vcl/forms.h"
#include "vcl/qt/application.h"
#include "vcl/qt/message_box.h"

namespace {

class TBrokenForm : public vcl::TForm {
public:
    explicit TBrokenForm(vcl::TComponent* owner) : vcl::TForm(owner) {
        ReadFormLayout("object Form1: TBrokenForm\n  Caption = 'Kaputt'\n  object X: TUnbekannt\n  end\nend", "TBrokenForm");
    }
};

TBrokenForm* Form1 = nullptr;

void WatchForTheBox() {
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, [] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible() && dynamic_cast<vcl::qt::FormWindow*>(window) != nullptr) std::puts("WINDOW SHOWN");
        }
        QDialog* box = vcl::ShownMessageBox();
        if (box == nullptr) return;
        vcl::MessageBoxView view = vcl::InspectMessageBox(*box);
        std::printf("TITLE %s\nTEXT %s\n", view.caption.toUtf8().constData(), view.text.toUtf8().constData());
        std::fflush(stdout);
        box->close();
    });
    timer->start(10);
}

void Program() {
    WatchForTheBox();
    vcl::Application->Initialize();
    vcl::Application->CreateForm(Form1);
    vcl::Application->Run();
}

}  // namespace

int main(int argc, char** argv) { return vcl::StartProgram(argc, argv, Program); }

// The broken window's program on Linux (tests/window/broken_form.h): it answers the start-up
// error box itself and prints what it saw, for the test that runs it.
#include <cstdio>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include "tests/window/broken_form.h"
#include "vcl/application.h"
#include "vcl/dialogs.h"
#include "vcl/qt/application.h"
#include "vcl/qt/testing.h"

namespace {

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
    broken_form::Run();
}

}  // namespace

int main(int argc, char** argv) {
    vcl::TProgramInfo info;
    info.name = "Kurswandler-Test";
    return vcl::StartProgram(argc, argv, info, Program);
}

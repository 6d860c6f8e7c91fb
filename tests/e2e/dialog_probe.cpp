// A small window that opens the layer's boxes, for driving them in a real X session:
// "Info" shows an information dialog, "Fehler" an error box naming the field's text.
// The word "lang" in the field stands for a megabyte of digits. Each box's result is printed
// when it has closed.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <cstdio>

#include "vcl/dialogs.h"

namespace {

const char* const kInformation =
    "Dialogprobe\rZeile zwei, etwas länger als die erste.\r\rZeile vier\r\r"
    "Zeile sechs\rZeile sieben\rZeile acht\r\rKontakt: probe@example.org";

void Report(const char* what, int result) {
    std::printf("%s -> %d\n", what, result);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("dialogprobe"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Dialogprobe"));
    window.setFixedSize(300, 120);
    auto* field = new QLineEdit(&window);
    field->setGeometry(10, 10, 280, 28);
    auto* info = new QPushButton(QStringLiteral("Info"), &window);
    info->setGeometry(10, 60, 130, 40);
    auto* error = new QPushButton(QStringLiteral("Fehler"), &window);
    error->setGeometry(160, 60, 130, 40);
    QObject::connect(info, &QPushButton::clicked, [] {
        Report("MessageDlg", vcl::MessageDlg(kInformation, vcl::mtInformation, {vcl::mbOK}, 0));
    });
    QObject::connect(error, &QPushButton::clicked, [field] {
        const std::string amount = field->text() == QLatin1String("lang")
                                       ? std::string(1 << 20, '7')
                                       : field->text().toStdString();
        const std::string text = "'" + amount + "' ist kein gültiger Gleitkommawert.";
        Report("ShowErrorBox", vcl::ShowErrorBox("dialogprobe", text));
    });
    window.show();
    field->setFocus();
    return app.exec();
}

// The baseline of the start-up benchmark: a bare Qt window with the same thirteen controls as
// the main window, made of plain widgets (labels, line edits, push buttons, a frame, a label
// with a pixmap) at the same places, with no layer, no layout reader and no JPEG decoding.
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

namespace {

QFont Font(const char* family, int pixels, bool bold) {
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

template <typename Widget>
Widget* Place(QWidget* parent, int left, int top, int width, int height, const QFont& font) {
    auto* widget = new Widget(parent);
    widget->setGeometry(left, top, width, height);
    widget->setFont(font);
    return widget;
}

QPixmap Photograph() {
    QPixmap pixmap(136, 101);
    pixmap.fill(QColor(200, 160, 60));
    QPainter painter(&pixmap);
    painter.fillRect(80, 0, 56, 101, QColor(60, 140, 80));
    return pixmap;
}

void BuildControls(QWidget& window) {
    const QFont a = Font("MS Sans Serif", 15, false);
    const QFont b = Font("Arial", 21, true);
    Place<QLabel>(&window, 8, 70, 128, 16, a)->setText("Betrag in US-Dollar $:");
    Place<QLabel>(&window, 8, 105, 97, 16, a)->setText("Betrag in Euro €:");
    auto* image = Place<QLabel>(&window, 8, 152, 136, 101, a);
    image->setPixmap(Photograph());
    auto* bevel = Place<QFrame>(&window, 8, 273, 249, 41, a);
    bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Place<QLabel>(&window, 26, 286, 123, 16, a)->setText("Kurs:    1 US-Dollar  =");
    Place<QLabel>(&window, 211, 286, 28, 16, a)->setText("Euro");
    auto* heading = Place<QLabel>(&window, 8, 8, 249, 41, b);
    heading->setText("Kurswandler");
    heading->setAlignment(Qt::AlignCenter);
    heading->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // Labels take the size of their text, as the window's labels do.
    for (QLabel* label : window.findChildren<QLabel*>())
        if (label != image && label != heading) label->adjustSize();
    Place<QLineEdit>(&window, 192, 66, 65, 27, a);
    Place<QLineEdit>(&window, 192, 100, 65, 27, a)->setReadOnly(true);
    auto* rate = Place<QLineEdit>(&window, 158, 283, 44, 22, a);
    rate->setText("0,78");
    rate->setReadOnly(true);
    Place<QPushButton>(&window, 157, 152, 100, 28, a)->setText(" $ &in €");
    Place<QPushButton>(&window, 157, 188, 100, 28, a)->setText("&Information");
    Place<QPushButton>(&window, 157, 225, 100, 28, a)->setText("&Schließen");
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Kurswandler (V1.0)");
    window.setFixedSize(265, 322);
    BuildControls(window);
    window.show();
    return app.exec();
}

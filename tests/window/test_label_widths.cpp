// The labels keep the widths the layout was designed for, whatever face stands in for theirs
// and whatever the screen's dpi: each within 4 % (or 2 pixels) of its layout width scaled by
// H / 13, and none reaching into the control to its right. Run at 96, 120 and 144 dpi
// (at-dpi.sh); prints each label's width beside the one meant.
#include <QImage>

#include "kw_window_fixture.h"

using namespace vcl;
using namespace vcl::qt;

namespace {

// How wide the label's (dark) text is inked on the window: from its left edge to the last
// column in its box, or a little beyond, that holds a dark pixel.
int InkedWidth(QWidget* label) {
    const QImage image = Widget(Form1)->grab(QRect(label->x(), label->y(), label->width() + 3, label->height())).toImage();
    int inked = 0;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (qGray(image.pixel(x, y)) < 128) {
                inked = x + 1;
                break;
            }
        }
    }
    return inked;
}

}  // namespace

class TestLabelWidths : public QObject {
    Q_OBJECT

    WindowFixture window_;

private slots:
    void init() { window_.Start(); }
    void cleanup() { window_.Stop(); }

    void labelsHaveTheirDesignedWidths_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("layoutLeft");
        QTest::addColumn<int>("layoutWidth");
        QTest::addColumn<QString>("neighbour");  // the control to its right
        QTest::newRow("LblDollar") << "LblDollar" << 8 << 128 << "EdtDollar";
        QTest::newRow("LblEuro") << "LblEuro" << 8 << 97 << "EdtEuro";
        QTest::newRow("LblKurs1") << "LblKurs1" << 26 << 123 << "EdtKurs";
        QTest::newRow("LblKurs2") << "LblKurs2" << 211 << 28 << "";
    }
    void labelsHaveTheirDesignedWidths() {
        QFETCH(QString, label);
        QFETCH(int, layoutLeft);
        QFETCH(int, layoutWidth);
        QFETCH(QString, neighbour);
        const int h = backend::LineHeight(Form1->Font());
        const int meant = MulDiv(layoutLeft + layoutWidth, h, 13) - MulDiv(layoutLeft, h, 13);
        QWidget* widget = Widget(dynamic_cast<TControl*>(Form1->FindComponent(label.toStdString())));
        const int width = widget->width();
        const int inked = InkedWidth(widget);
        qInfo("%s at %d dpi, H = %d, stretch %d, blanks %+d: %d px (inked %d), meant %d (%+.1f %%)", qPrintable(label),
              backend::ScreenPixelsPerInch(), h, widget->font().stretch(), Form1->LblDollar->Font().blankSpacing, width, inked,
              meant, 100.0 * (width - meant) / meant);
        QVERIFY2(std::abs(width - meant) <= std::max(2, meant * 4 / 100), qPrintable(QString("%1 px, meant %2").arg(width).arg(meant)));
        QVERIFY2(inked >= width - 3 && inked <= width + 1, qPrintable(QString("measured %1 px, inked %2").arg(width).arg(inked)));
        if (neighbour.isEmpty()) return;
        QWidget* next = Widget(dynamic_cast<TControl*>(Form1->FindComponent(neighbour.toStdString())));
        const int right = widget->x() + std::max(width, inked) - 1;
        QVERIFY2(right < next->x(), qPrintable(QString("ends at %1, %2 begins at %3").arg(right).arg(neighbour).arg(next->x())));
    }
};

int main(int argc, char** argv) {
    vcl::qt::QtApplication app(argc, argv);
    TestLabelWidths test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_label_widths.moc"

// Colours and fonts as the Qt backend makes them (the rules themselves: tests/vcl/rules_controls_test.cpp).
#include "kw_test.h"
#include "vcl/stdctrls.h"

using namespace vcl;
using namespace vcl::qt;

class TestControls : public QObject {
    Q_OBJECT

private slots:
    void colours_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("colour");
        // The system rows take their expected colours from the same palette that colours() passes
        // to ToQColor. They therefore check which palette role a name maps to, not a particular
        // shade; black and navy are checked as fixed values.
        QPalette system = WindowsPalette();
        QTest::newRow("black") << "clBlack" << QColor(0, 0, 0);
        QTest::newRow("navy is RGB 0,0,128") << "clNavy" << QColor(0, 0, 128);
        QTest::newRow("window") << "clWindow" << system.color(QPalette::Base);
        QTest::newRow("window text") << "clWindowText" << system.color(QPalette::WindowText);
        QTest::newRow("button face") << "clBtnFace" << system.color(QPalette::Button);
    }
    void colours() {
        QFETCH(QString, name);
        QFETCH(QColor, colour);
        QCOMPARE(ToQColor(ColorFromName(name.toStdString()), WindowsPalette()), colour);
    }

    void unknownColourIsAReadError() { QVERIFY_THROWS_EXCEPTION(EReadError, ColorFromName("clRosa")); }

    void fontSizeAndHeight_data() {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("points");
        // Points are height * 72 / 96, rounded to nearest: 11 pixels are 8.25, so 8 points, and
        // back again 8 * 96 / 72 = 10.67, so 11 pixels. The rows are heights that survive this
        // round trip.
        QTest::newRow("-11 is 8 pt") << -11 << 8;
        QTest::newRow("-15 is 11 pt") << -15 << 11;
        QTest::newRow("-21 is 16 pt") << -21 << 16;
    }
    void fontSizeAndHeight() {
        QVERIFY2(ScreenPixelsPerInch() == 96, "the sizes here are those of a 96-dpi screen, which Qt's offscreen platform has (QT_QPA_PLATFORM=offscreen, as CTest sets it)");
        QFETCH(int, height);
        QFETCH(int, points);
        TFont font;
        font.height = height;
        QCOMPARE(font.Size(), points);
        // Sets the size just computed, to check that the conversion back restores the negative
        // height; the Qt font then gets that height as a positive pixel size.
        font.SetSize(points);
        QCOMPARE(font.height, height);
        QCOMPARE(ToQFont(font).pixelSize(), -height);
    }

};

KW_TEST_MAIN(TestControls)
#include "test_controls.moc"

// Control basics: MulDiv, colours, font sizes, the tab list, focus ability.
#include "kw_test.h"
#include "vcl/stdctrls.h"

using namespace vcl;
using namespace vcl::qt;

class TestControls : public QObject {
    Q_OBJECT

private slots:
    void mulDiv_data() {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("c");
        QTest::addColumn<int>("result");
        QTest::newRow("rounds down") << 152 << 16 << 13 << 187;
        QTest::newRow("rounds up") << 8 << 16 << 13 << 10;
        QTest::newRow("half away from zero") << 1 << 1 << 2 << 1;
        QTest::newRow("negative half away from zero") << -1 << 1 << 2 << -1;
        QTest::newRow("negative font height") << -11 << 120 << 96 << -14;
        QTest::newRow("negative divisor") << 3 << 1 << -2 << -2;
        QTest::newRow("no overflow") << 2000000000 << 2000000000 << 2000000000 << 2000000000;
        QTest::newRow("identity") << 265 << 13 << 13 << 265;
    }
    void mulDiv() {
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(int, c);
        QFETCH(int, result);
        QCOMPARE(MulDiv(a, b, c), result);
    }

    void colours_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("colour");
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
        font.SetSize(points);
        QCOMPARE(font.height, height);
        QCOMPARE(ToQFont(font).pixelSize(), -height);
    }

    // A stand-in for MS Sans Serif is narrowed until the reference text has the design width
    // (128 pixels at 15), never below half; other faces and narrow enough stand-ins stay.
    void standInStretch_data() {
        QTest::addColumn<QString>("face");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("referenceWidth");
        QTest::addColumn<int>("stretch");
        QTest::newRow("wider stand-in") << "MS Sans Serif" << -15 << 142 << 90;
        QTest::newRow("as wide as the face") << "MS Sans Serif" << -15 << 128 << 100;
        QTest::newRow("narrower") << "MS Sans Serif" << -15 << 120 << 100;
        QTest::newRow("scaled with the height") << "MS Sans Serif" << -30 << 284 << 90;
        QTest::newRow("never below half") << "MS Sans Serif" << -15 << 1000 << 50;
        QTest::newRow("other faces stay") << "Arial" << -15 << 200 << 100;
        QTest::newRow("nothing measured") << "MS Sans Serif" << -15 << 0 << 100;
    }
    void standInStretch() {
        QFETCH(QString, face);
        QFETCH(int, height);
        QFETCH(int, referenceWidth);
        QFETCH(int, stretch);
        TFont font;
        font.name = face.toStdString();
        font.height = height;
        QCOMPARE(StandInStretch(font, referenceWidth), stretch);
    }

    // TabOrder values are positions in the parent's tab list, clamped to its length, so a
    // list read in creation order ends up sorted by the values.
    void tabOrderInsertsAtItsPosition() {
        TApplication app;
        TForm form(&app);
        std::vector<TEdit*> edits;
        const int orders[] = {0, 1, 2, 6, 3, 4, 5};
        for (int order : orders) {
            auto* edit = new TEdit(&form);
            edit->SetParent(&form);
            edit->SetTabOrder(order);
            Widget(edit)->setObjectName(QString::number(order));
            edits.push_back(edit);
        }
        QStringList list;
        for (TWinControl* control : form.TabList()) list << Widget(control)->objectName();
        QCOMPARE(list, QStringList({"0", "1", "2", "3", "4", "5", "6"}));
        QCOMPARE(edits[3]->TabOrder(), 6);
        delete edits[0];  // a control that goes leaves the list
        QCOMPARE(int(form.TabList().size()), 6);
        QCOMPARE(edits[1]->TabOrder(), 0);
    }

    void canFocusNeedsVisibleEnabledControlsAndWindow() {
        TApplication app;
        TForm form(&app);
        auto* edit = new TEdit(&form);
        edit->SetParent(&form);
        QVERIFY(!edit->CanFocus());  // the window is not shown
        Widget(&form)->show();
        QVERIFY(edit->CanFocus());
        edit->SetEnabled(false);
        QVERIFY(!edit->CanFocus());
        edit->SetEnabled(true);
        edit->SetVisible(false);
        QVERIFY(!edit->CanFocus());
        edit->SetVisible(true);
        Widget(&form)->setEnabled(false);  // as under a modal box
        QVERIFY(!edit->CanFocus());
    }
};

KW_TEST_MAIN(TestControls)
#include "test_controls.moc"

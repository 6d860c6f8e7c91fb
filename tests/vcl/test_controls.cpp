// Control basics: MulDiv, colours, font sizes, the tab list, focus ability.
#include "kw_test.h"
#include "vcl/stdctrls.h"

using namespace vcl;
using namespace vcl::qt;

// Calls the arithmetic and lookup functions directly with tables of inputs and results, then
// builds small forms of edit controls to check tab positions and focus ability. Control and widget
// are two views of one thing here: tests set state on the control, or on the Qt widget that
// Widget() returns, and read the effect from the control. The form tests make their own
// TApplication first, as the form is constructed with it as owner.
class TestControls : public QObject {
    Q_OBJECT

private slots:
    void mulDiv_data() {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("c");
        QTest::addColumn<int>("result");
        // 152 × 16 / 13 = 187.08 gives 187, while 8 × 16 / 13 = 9.85 in the next row gives 10.
        QTest::newRow("rounds down") << 152 << 16 << 13 << 187;
        QTest::newRow("rounds up") << 8 << 16 << 13 << 10;
        QTest::newRow("half away from zero") << 1 << 1 << 2 << 1;
        QTest::newRow("negative half away from zero") << -1 << 1 << 2 << -1;
        // -11 × 120 / 96 = -13.75, which goes to -14, the nearest whole number.
        QTest::newRow("negative font height") << -11 << 120 << 96 << -14;
        QTest::newRow("negative divisor") << 3 << 1 << -2 << -2;
        // The product, 4 × 10^18, is far beyond 32 bits but fits in 64, so it has to be formed in
        // the wider type before dividing.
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
        // The system colours are expected from the same palette that the conversion is given, so
        // these rows check which palette role a name stands for, not a fixed colour.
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
        // Both directions round to nearest: 11 × 72 / 96 = 8.25 gives 8 points, and 8 × 96 / 72 =
        // 10.67 gives 11 pixels again.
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
        // A negative height gives the size of the characters in pixels, so Qt gets it without the
        // sign.
        QCOMPARE(ToQFont(font).pixelSize(), -height);
    }

    // A stand-in for MS Sans Serif is stretched, and its labels' blanks spaced, by the smallest
    // change after which no label misses its designed width by more than half of what it may
    // (4 %, at least 2 pixels), or else by the change after which the worst misses least.
    // Samples: "measured/designed/blanks"; the miss before: the worst label's, in per mille of
    // what it may miss (1000: just allowed).
    void standInFit_data() {
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("samples");
        QTest::addColumn<int>("stretch");
        QTest::addColumn<int>("spacing");
        QTest::addColumn<int>("miss");
        const QString a = "MS Sans Serif";
        // 4 % of 128 is 5.12, so a label 14 too wide misses by 14 / 5.12 = 2.734, or 2734 per
        // mille. At 91 % the label is 129.2 wide, within half of the allowance (2.56); at 92 % it
        // would be 130.6, just outside.
        QTest::newRow("wider stand-in") << a << "142/128/0 136/123/0" << 91 << 0 << 2734;
        QTest::newRow("narrower stand-in is widened") << a << "100/118/0" << 116 << 0 << 3813;
        QTest::newRow("as wide as the face") << a << "128/128/3 28/28/0" << 100 << 0 << 0;
        QTest::newRow("wider blanks are narrowed") << a << "128/128/3 130/123/7" << 101 << -1 << 1422;
        QTest::newRow("blanks by two pixels") << a << "197/197/3 153/150/3 197/189/7 41/43/0" << 103 << -2 << 1058;
        // The two labels pull in opposite directions by the same amount, 10 / 4 = 2.5 times the
        // allowance, so no change improves the worse one.
        QTest::newRow("one wider, one narrower") << a << "110/100/0 90/100/0" << 100 << 0 << 2500;
        QTest::newRow("never below half") << a << "1000/128/0" << 50 << 0 << 170312;
        QTest::newRow("never beyond one and a half") << a << "10/128/0" << 150 << 0 << 23046;
        // The fit leaves other faces alone, but the miss is worked out from the widths only: 72 /
        // 5.12 gives 14062.
        QTest::newRow("other faces stay") << "Arial" << "200/128/0" << 100 << 0 << 14062;
        QTest::newRow("no labels") << a << "" << 100 << 0 << 0;
        // A sample with a zero measured or designed width is skipped, which leaves 142/128 to
        // decide.
        QTest::newRow("empty labels count for nothing") << a << "0/128/0 142/0/0 142/128/0" << 91 << 0 << 2734;
    }
    void standInFit() {
        QFETCH(QString, face);
        QFETCH(QString, samples);
        QFETCH(int, stretch);
        QFETCH(int, spacing);
        QFETCH(int, miss);
        TFont font;
        font.name = face.toStdString();
        std::vector<vcl::TWidthSample> parsed;
        for (const QString& sample : samples.split(' ', Qt::SkipEmptyParts))
            parsed.push_back({sample.section('/', 0, 0).toInt(), sample.section('/', 1, 1).toInt(), sample.section('/', 2, 2).toInt()});
        const vcl::TStandInFit fit = vcl::StandInFit(font, parsed);
        QCOMPARE(fit.stretch, stretch);
        QCOMPARE(fit.blankSpacing, spacing);
        QCOMPARE(vcl::WidthMiss(parsed), miss);
    }

    // TabOrder values are positions in the parent's tab list, clamped to its length, so a
    // list read in creation order ends up sorted by the values.
    void tabOrderInsertsAtItsPosition() {
        TApplication app;
        TForm form(&app);
        std::vector<TEdit*> edits;
        // The 6 comes when only three edits are in the list, so it lands at position 3. The later
        // 3, 4 and 5 are each inserted in front of it and push it on to 6.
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
        // The pointer in edits[0] is dangling from here on; only edits[1] is used afterwards, and
        // it has moved up to position 0.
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
        // Each condition is restored before the next one is broken, so each refusal has a single
        // cause.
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

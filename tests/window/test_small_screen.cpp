// The boxes of the real window on a screen of 320 x 240 pixels: the information text is shown
// whole, since the screen has room for it, and an error box is wide enough for its caption in
// a title bar beside the window's buttons.
#include <QStyleOptionTitleBar>
#include <QTemporaryFile>

#include "kw_window_fixture.h"

namespace {

// What a title bar of this width leaves for its label, by the style's own title bar with a
// window menu and minimise, maximise and close buttons.
int TitleLabelWidth(int width) {
    QStyleOptionTitleBar option;
    option.rect = QRect(0, 0, width, QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight));
    option.titleBarFlags = Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
    option.subControls = QStyle::SC_All;
    return QApplication::style()->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarLabel).width();
}

QFont TitleFont() {
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    return font;
}

}  // namespace

class TestSmallScreen : public QObject {
    Q_OBJECT

    WindowFixture window_;

    vcl::MessageBoxView ShownAfter(const std::function<void()>& action) {
        vcl::MessageBoxView seen;
        vcl::WhenMessageBoxShown([&](QDialog* box) {
            if (box == nullptr) return;
            seen = vcl::InspectMessageBox(*box);
            QTest::keyClick(box->windowHandle(), Qt::Key_Escape);
        });
        action();
        return seen;
    }

private slots:
    void init() { window_.Start(); }
    void cleanup() { window_.Stop(); }

    void informationTextIsShownWhole() {
        const vcl::MessageBoxView seen = ShownAfter([] { QTest::mouseClick(Widget(Form1->BitBtnInformation), Qt::LeftButton); });
        QCOMPARE(seen.caption, QString("Informationen"));
        QStringList paragraphs = seen.text.split('\r');
        QCOMPARE(paragraphs.size(), 10);
        QString shown = seen.lines.join(' ').simplified();
        QVERIFY2(!shown.contains(QChar(0x2026)), qPrintable(seen.lines.join('|')));
        QCOMPARE(shown, paragraphs.join(' ').simplified());
        QVERIFY2(QRect(0, 0, 320, 240).contains(seen.geometry), qPrintable(QString("%1,%2 %3x%4").arg(seen.geometry.x()).arg(seen.geometry.y()).arg(seen.geometry.width()).arg(seen.geometry.height())));
    }

    void errorBoxIsAsWideAsItsCaptionNeeds_data() {
        QTest::addColumn<QString>("amount");
        QTest::newRow("Gleitkommaüberlauf.") << "2e308";
        QTest::newRow("kein gültiger Gleitkommawert.") << "x";
    }
    void errorBoxIsAsWideAsItsCaptionNeeds() {
        QFETCH(QString, amount);
        Form1->EdtDollar->SetText(amount.toStdString());
        const vcl::MessageBoxView seen = ShownAfter([] { QTest::mouseClick(Widget(Form1->BitBtnDollarInEuro), Qt::LeftButton); });
        QCOMPARE(seen.caption, QString("window_test_small_screen"));
        const int needed = QFontMetrics(TitleFont()).horizontalAdvance(seen.caption);
        QVERIFY2(TitleLabelWidth(seen.geometry.width()) >= needed,
                 qPrintable(QString("label %1 of %2 for %3").arg(TitleLabelWidth(seen.geometry.width())).arg(seen.geometry.width()).arg(needed)));
    }
};

// One screen of 320 x 240 pixels.
int main(int argc, char** argv) {
    QTemporaryFile config;
    if (!config.open()) return 2;
    config.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 320, "height": 240, "logicalDpi": 96, "dpr": 1}]})");
    config.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    vcl::qt::QtApplication app(argc, argv);
    TestSmallScreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_small_screen.moc"

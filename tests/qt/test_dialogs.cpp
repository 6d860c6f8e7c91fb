// The message dialogs and error boxes, driven as a user would, under the offscreen platform with
// two screens: the primary one 1280 × 1024 at (0, 0) and a second one 1024 × 768 beside it.
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <string>

#include "vcl/dialogs.h"
#include "vcl/qt/testing.h"
#include "vcl/types.h"

using vcl::MessageBoxView;
using vcl::MessageIcon;

Q_DECLARE_METATYPE(vcl::TMsgDlgType)
Q_DECLARE_METATYPE(vcl::MessageIcon)

namespace {

// The layer's centring rule in Qt's terms.
QPoint CentredOn(const QRect& screen, QSize box) {
    const vcl::TPoint corner = vcl::CentredTopLeft({screen.x(), screen.y(), screen.width(), screen.height()},
                                                   {box.width(), box.height()});
    return {corner.x, corner.y};
}


const QRect kPrimary(0, 0, 1280, 1024);
const QRect kSecondary(1280, 0, 1024, 768);

// What a test does to a box that is up, before and after it tries to close it.
struct Visit {
    std::function<void(QDialog*)> while_up;   // look around, poke the other windows
    std::function<void(QDialog*)> close;      // the user's way of closing it
};

struct Seen {
    bool shown = false;
    bool closed_by_user = true;  // false: the test had to close it
    MessageBoxView view;
    QPointer<QDialog> box;
    int result = -1;
};

// Shows a box with `show`, and once it is up runs `visit` on it. A box that the visit's way of
// closing left open is closed after a while, so a fault shows as a failed check, not a hang.
Seen ShowAndVisit(const std::function<int()>& show, const Visit& visit) {
    Seen seen;
    vcl::WhenMessageBoxShown([&](QDialog* box) {
        if (!box) return;
        seen.shown = true;
        seen.box = box;
        seen.view = vcl::InspectMessageBox(*box);
        if (visit.while_up) visit.while_up(box);
        if (visit.close) visit.close(box);
        QTimer::singleShot(1000, box, [&seen, box] {
            seen.closed_by_user = false;
            box->done(0);
        });
    });
    seen.result = show();
    return seen;
}

int ShowInformation(const QString& text) {
    return vcl::MessageDlg(text.toStdString(), vcl::mtInformation, {vcl::mbOK}, 0);
}

QPushButton* OkOf(QDialog* box) { return box->findChild<QPushButton*>(QStringLiteral("OK")); }

void PressKey(QDialog* box, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(box->windowHandle(), key, modifiers);
}

void ClickOk(QDialog* box) {
    QPushButton* ok = OkOf(box);
    QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {}, ok->mapTo(box, ok->rect().center()));
}

// The close box: the window system's request to close the window.
void CloseFromTitleBar(QDialog* box) {
    QCloseEvent event;
    QCoreApplication::sendEvent(box->windowHandle(), &event);
}

Visit CloseWithEscape() { return {{}, [](QDialog* box) { PressKey(box, Qt::Key_Escape); }}; }

// A main window of the program: two edit fields and a button that counts its clicks.
struct MainWindow {
    QWidget window;
    QLineEdit* amount = new QLineEdit(&window);
    QLineEdit* result = new QLineEdit(&window);
    QPushButton* button = new QPushButton(QStringLiteral("&in €"), &window);
    int clicks = 0;

    explicit MainWindow(QPoint where = {100, 100}) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(amount);
        layout->addWidget(result);
        layout->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        window.move(where);
        window.show();
        window.activateWindow();
    }
    bool Ready() { return QTest::qWaitForWindowActive(&window); }
};

QString ExecutableFileName() { return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget().section('/', -1); }

// Where the executable's image starts, from the kernel's list of this process's mappings.
quintptr ExecutableStart() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return 0;
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QStringList fields = QString::fromUtf8(line).split(' ', Qt::SkipEmptyParts);
        if (fields.size() >= 6 && fields[5] == exe && fields[2].toULongLong(nullptr, 16) == 0)
            return fields[0].section('-', 0, 0).toULongLong(nullptr, 16);
    }
    return 0;
}

void SomeCodeOfThisProgram() {}

// Run with this argument, the test program shows a box before any QApplication exists.
const char* const kBoxWithoutGui = "--box-without-gui";

}  // namespace

class TestDialogs : public QObject {
    Q_OBJECT

private slots:
    void init() { QVERIFY(!vcl::ShownMessageBox()); }
    void cleanup() {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == QLatin1String("MessageBox")) QFAIL("a box outlived its call");
    }

    // ---- Look: what each kind of box says and shows ------------------------------------------

    void boxKinds_data() {
        QTest::addColumn<vcl::TMsgDlgType>("type");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<MessageIcon>("icon");
        QTest::newRow("information") << vcl::mtInformation << "Informationen" << MessageIcon::Information;
        QTest::newRow("warning") << vcl::mtWarning << "Warnung" << MessageIcon::Warning;
        QTest::newRow("error") << vcl::mtError << "Fehler" << MessageIcon::Error;
        QTest::newRow("confirmation") << vcl::mtConfirmation << "Bestätigung" << MessageIcon::Question;
        QTest::newRow("custom") << vcl::mtCustom << "kwtest" << MessageIcon::None;
    }
    void boxKinds() {
        QFETCH(vcl::TMsgDlgType, type);
        QFETCH(QString, caption);
        QFETCH(MessageIcon, icon);
        const Seen seen = ShowAndVisit(
            [&] { return vcl::MessageDlg("Text", type, {vcl::mbOK}, 0); }, CloseWithEscape());
        QVERIFY(seen.shown);
        QCOMPARE(seen.view.caption, caption);
        QCOMPARE(seen.view.icon, icon);
        QCOMPARE(seen.view.icon_size, icon == MessageIcon::None ? QSize() : QSize(32, 32));
        QCOMPARE(seen.view.buttons, QStringList{"OK"});
        QCOMPARE(seen.result, vcl::mrOk);
    }

    void errorBoxes_data() {
        QTest::addColumn<int>("which");  // 0: error box, 1: start-up error box
        QTest::addColumn<QString>("caption");
        QTest::newRow("error box") << 0 << "pkurswandler1";
        QTest::newRow("start-up error box") << 1 << "Anwendungsfehler";
    }
    void errorBoxes() {
        QFETCH(int, which);
        QFETCH(QString, caption);
        const std::string text = "Exception EConvertError in Modul a bei 00000010.\r\n'x' ist kein gültiger Gleitkommawert.\r\n";
        const Seen seen = ShowAndVisit(
            [&] {
                if (which == 1) {
                    vcl::ShowStartupErrorBox(text);
                    return vcl::mrOk;
                }
                return vcl::ShowErrorBox("pkurswandler1", text);
            },
            CloseWithEscape());
        QVERIFY(seen.shown);
        QCOMPARE(seen.view.caption, caption);
        QCOMPARE(seen.view.icon, MessageIcon::Error);
        QCOMPARE(seen.view.icon_size, QSize(32, 32));
        QCOMPARE(seen.view.buttons, QStringList{"OK"});
        QCOMPARE(seen.view.text, QString::fromStdString(text));
        QCOMPARE(seen.view.lines, (QStringList{"Exception EConvertError in Modul a bei 00000010.",
                                               "'x' ist kein gültiger Gleitkommawert.", ""}));
        QCOMPARE(seen.result, vcl::mrOk);
    }

    void textLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("one line") << "Kurswandler (V1.0)" << QStringList{"Kurswandler (V1.0)"};
        QTest::newRow("carriage returns") << "a\rb\rc" << QStringList{"a", "b", "c"};
        QTest::newRow("two in a row") << "a\r\rb" << QStringList{"a", "", "b"};
        QTest::newRow("CR LF is one break") << "a\r\nb" << QStringList{"a", "b"};
        QTest::newRow("line feed") << "a\nb" << QStringList{"a", "b"};
        QTest::newRow("empty text") << "" << QStringList{""};
        QTest::newRow("non-ASCII") << "Schließen für 5 €" << QStringList{"Schließen für 5 €"};
    }
    void textLines() {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        const Seen seen = ShowAndVisit([&] { return ShowInformation(text); }, CloseWithEscape());
        QVERIFY(seen.shown);
        QCOMPARE(seen.view.text, text);
        QCOMPARE(seen.view.lines, lines);
    }

    // The information dialog's frame: fixed size, a close box and nothing else, OK the default,
    // the cancel and the only focusable control.
    void informationDialogFrame() {
        Seen seen = ShowAndVisit([] { return ShowInformation("Zeile 1\rZeile 2"); },
                                 {[](QDialog* box) {
                                      QCOMPARE(box->minimumSize(), box->maximumSize());
                                      const Qt::WindowFlags flags = box->windowFlags();
                                      QVERIFY(flags & Qt::WindowCloseButtonHint);
                                      QVERIFY(flags & Qt::WindowTitleHint);
                                      QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
                                      QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
                                      QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));
                                      QCOMPARE(box->windowModality(), Qt::ApplicationModal);
                                      QPushButton* ok = OkOf(box);
                                      QVERIFY(ok->isDefault());
                                      QCOMPARE(QApplication::focusWidget(), ok);
                                      for (QWidget* child : box->findChildren<QWidget*>())
                                          if (child != ok) QCOMPARE(child->focusPolicy(), Qt::NoFocus);
                                      // Tab has nowhere else to go.
                                      PressKey(box, Qt::Key_Tab);
                                      QCOMPARE(QApplication::focusWidget(), ok);
                                  },
                                  [](QDialog* box) { PressKey(box, Qt::Key_Escape); }});
        QVERIFY(seen.shown);
        QVERIFY(seen.closed_by_user);
    }

    // ---- Closing --------------------------------------------------------------------------------

    void closing_data() {
        QTest::addColumn<std::function<void(QDialog*)>>("input");
        QTest::addColumn<bool>("closes");
        using Input = std::function<void(QDialog*)>;
        QTest::newRow("Enter") << Input([](QDialog* b) { PressKey(b, Qt::Key_Return); }) << true;
        QTest::newRow("keypad Enter") << Input([](QDialog* b) { PressKey(b, Qt::Key_Enter, Qt::KeypadModifier); }) << true;
        QTest::newRow("Escape") << Input([](QDialog* b) { PressKey(b, Qt::Key_Escape); }) << true;
        QTest::newRow("Space") << Input([](QDialog* b) { PressKey(b, Qt::Key_Space); }) << true;
        QTest::newRow("click on OK") << Input(ClickOk) << true;
        QTest::newRow("close box") << Input(CloseFromTitleBar) << true;
        QTest::newRow("Alt+F4") << Input([](QDialog* b) { PressKey(b, Qt::Key_F4, Qt::AltModifier); }) << true;
        QTest::newRow("a letter") << Input([](QDialog* b) { PressKey(b, Qt::Key_A); }) << false;
        QTest::newRow("F4 alone") << Input([](QDialog* b) { PressKey(b, Qt::Key_F4); }) << false;
        QTest::newRow("click beside OK") << Input([](QDialog* b) { QTest::mouseClick(b->windowHandle(), Qt::LeftButton, {}, QPoint(2, 2)); }) << false;
    }
    void closing() {
        QFETCH(std::function<void(QDialog*)>, input);
        QFETCH(bool, closes);
        for (const bool error_box : {false, true}) {
            const Seen seen = ShowAndVisit(
                [&] { return error_box ? vcl::ShowErrorBox("t", "Fehler.") : ShowInformation("Info"); },
                {{}, input});
            QVERIFY(seen.shown);
            QCOMPARE(seen.closed_by_user, closes);
            QVERIFY(!seen.box);  // destroyed when it closed
            if (closes) QCOMPARE(seen.result, vcl::mrOk);
        }
    }

    // Each showing makes a new dialog; the one before is gone.
    void madeAnewEachTime() {
        const Seen first = ShowAndVisit([] { return ShowInformation("eins"); }, CloseWithEscape());
        const Seen second = ShowAndVisit([] { return ShowInformation("zwei"); }, CloseWithEscape());
        QVERIFY(first.shown && second.shown);
        QVERIFY(!first.box && !second.box);
        QCOMPARE(second.view.lines, QStringList{"zwei"});
    }

    // ---- Size and place ---------------------------------------------------------------------

    void centredTopLeft_data() {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QPoint>("topLeft");
        QTest::newRow("even") << kPrimary << QSize(300, 200) << QPoint(490, 412);
        QTest::newRow("odd differences truncate") << kPrimary << QSize(301, 201) << QPoint(489, 411);
        QTest::newRow("exactly the screen") << kPrimary << QSize(1280, 1024) << QPoint(0, 0);
        QTest::newRow("wider than the screen") << kPrimary << QSize(1500, 200) << QPoint(0, 412);
        QTest::newRow("larger than the screen") << kPrimary << QSize(1283, 1027) << QPoint(0, 0);
        QTest::newRow("second screen") << kSecondary << QSize(200, 100) << QPoint(1692, 334);
        QTest::newRow("larger than the second") << kSecondary << QSize(2000, 1000) << QPoint(1280, 0);
    }
    void centredTopLeft() {
        QFETCH(QRect, screen);
        QFETCH(QSize, box);
        QFETCH(QPoint, topLeft);
        QCOMPARE(CentredOn(screen, box), topLeft);
    }

    // The box opens centred on the screen of the active window, wherever that window is on it;
    // with no window active, on the primary screen.
    void placement_data() {
        QTest::addColumn<bool>("withMainWindow");
        QTest::addColumn<QPoint>("mainWindowAt");
        QTest::addColumn<QRect>("screen");
        QTest::newRow("no window") << false << QPoint() << kPrimary;
        QTest::newRow("main window top left") << true << QPoint(10, 10) << kPrimary;
        QTest::newRow("main window bottom right") << true << QPoint(900, 700) << kPrimary;
        QTest::newRow("main window on the second screen") << true << QPoint(1400, 100) << kSecondary;
    }
    void placement() {
        QFETCH(bool, withMainWindow);
        QFETCH(QPoint, mainWindowAt);
        QFETCH(QRect, screen);
        std::unique_ptr<MainWindow> main;
        if (withMainWindow) {
            main = std::make_unique<MainWindow>(mainWindowAt);
            QVERIFY(main->Ready());
            QCOMPARE(main->window.screen()->geometry(), screen);
        }
        for (const bool error_box : {false, true}) {
            if (main) QTRY_COMPARE(QApplication::activeWindow(), &main->window);
            const Seen seen = ShowAndVisit(
                [&] { return error_box ? vcl::ShowErrorBox("t", "Fehler.") : ShowInformation("Info\r\rmehr"); },
                CloseWithEscape());
            QVERIFY(seen.shown);
            const QRect& shown = seen.view.frame_geometry;
            QCOMPARE(shown.topLeft(), CentredOn(screen, shown.size()));
            QVERIFY(screen.contains(shown));
        }
    }

    // A long paragraph wraps within half the screen's width; so do words longer than that.
    void wrapping_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("many words") << QString("Euro ").repeated(300).trimmed();
        QTest::newRow("one long word") << QString("x").repeated(2000);
    }
    void wrapping() {
        QFETCH(QString, text);
        const Seen seen = ShowAndVisit([&] { return ShowInformation(text); }, CloseWithEscape());
        QVERIFY(seen.shown);
        QVERIFY(seen.view.lines.size() > 1);
        QVERIFY(seen.view.text_geometry.width() <= kPrimary.width() / 2);
        QCOMPARE(seen.view.lines.join("").remove(' '), QString(text).remove(' '));
        const QFontMetrics metrics(seen.box ? seen.box->font() : QApplication::font());
        for (const QString& line : seen.view.lines) {
            QVERIFY2(metrics.horizontalAdvance(line) <= kPrimary.width() / 2, qPrintable(line));
            QVERIFY2(!line.endsWith(' '), qPrintable(line));
        }
    }

    // A line that ends just where its blank would pass the limit loses nothing: the lines,
    // joined again at their blanks, are the message, whatever the text before moves the ends.
    void nothingLostFromAMessage() {
        const QString sentence = "Bitte rechnen Sie zwölf Dollar und fünfzig Cent in Euro um, und zwar zum "
                                 "heutigen Kurs der Bank, danke";
        for (int prefix = 0; prefix <= 12; ++prefix) {
            const QString text = "'" + QString("a").repeated(prefix) + sentence.repeated(3) + "' ist kein gültiger Gleitkommawert.";
            const Seen seen = ShowAndVisit([&] { return vcl::ShowErrorBox("pkurswandler1", text.toStdString()); },
                                           CloseWithEscape());
            QVERIFY(seen.shown);
            QVERIFY(seen.view.lines.size() > 1);
            QCOMPARE(seen.view.lines.join(' '), text);
        }
    }

    // A right-to-left override in one line (U+202E, with digits of other scripts after it)
    // stays in that line: the lines are as wide as they were measured, and so is the box.
    void directionOverrideStaysInItsLine() {
        const QString text = QString(",").repeated(200) + "\r78,\u202E\u096666_\uFF11\u2044\u0660C\u06F5\u008C";
        const Seen seen = ShowAndVisit([&] { return ShowInformation(text); }, CloseWithEscape());
        QVERIFY(seen.shown);
        QVERIFY(seen.view.lines.size() > 2);
        QVERIFY(seen.view.text_geometry.width() <= kPrimary.width() / 2);
        QVERIFY(kPrimary.contains(seen.view.frame_geometry));
    }

    // The message of a failed conversion of a megabyte of digits: the box stays on the screen,
    // shows where the text was cut, and closes like any other.
    void megabyteMessage_data() {
        QTest::addColumn<std::function<void(QDialog*)>>("close");
        using Input = std::function<void(QDialog*)>;
        QTest::newRow("OK") << Input(ClickOk);
        QTest::newRow("Enter") << Input([](QDialog* b) { PressKey(b, Qt::Key_Return); });
        QTest::newRow("Escape") << Input([](QDialog* b) { PressKey(b, Qt::Key_Escape); });
    }
    void megabyteMessage() {
        QFETCH(std::function<void(QDialog*)>, close);
        const std::string text = "'" + std::string(1 << 20, '7') + "' ist kein gültiger Gleitkommawert.";
        const Seen seen = ShowAndVisit([&] { return vcl::ShowErrorBox("pkurswandler1", text); }, {{}, close});
        QVERIFY(seen.shown);
        QVERIFY(seen.closed_by_user);
        QVERIFY(kPrimary.contains(seen.view.frame_geometry));
        QVERIFY(seen.view.text_geometry.height() <= kPrimary.height() / 2);
        QVERIFY(seen.view.lines.size() > 1);
        QVERIFY(seen.view.lines.last().endsWith(QChar(0x2026)));
        QCOMPARE(seen.view.text.size(), qsizetype(text.size()) - 1);  // "ü" is two bytes
    }

    // ---- Modality and the focus afterwards -------------------------------------------------

    // While a box is up, the main window is disabled and takes no clicks and no keys;
    // afterwards it is active again with the focus on the control that had it.
    void modality_data() {
        QTest::addColumn<bool>("errorBox");
        QTest::newRow("information dialog") << false;
        QTest::newRow("error box") << true;
    }
    void modality() {
        QFETCH(bool, errorBox);
        MainWindow main;
        QVERIFY(main.Ready());
        main.result->setFocus();
        QCOMPARE(QApplication::focusWidget(), main.result);
        bool disabled_while_up = false;
        const Seen seen = ShowAndVisit(
            [&] { return errorBox ? vcl::ShowErrorBox("t", "Fehler.") : ShowInformation("Info"); },
            {[&](QDialog*) {
                 disabled_while_up = !main.window.isEnabled();
                 QWindow* window = main.window.windowHandle();
                 QTest::mouseClick(window, Qt::LeftButton, {}, main.button->geometry().center());
                 QTest::keyClick(window, Qt::Key_X);
                 QTest::keyClick(window, Qt::Key_I, Qt::AltModifier);
             },
             [](QDialog* box) { PressKey(box, Qt::Key_Return); }});
        QVERIFY(seen.shown);
        QCOMPARE(main.clicks, 0);
        QCOMPARE(main.result->text(), QString());
        QVERIFY(disabled_while_up);
        QVERIFY(main.window.isEnabled());
        QTRY_COMPARE(QApplication::activeWindow(), &main.window);
        QCOMPARE(QApplication::focusWidget(), main.result);
        // and it takes input again
        QTest::keyClick(main.window.windowHandle(), Qt::Key_X);
        QCOMPARE(main.result->text(), QString("x"));
    }

    // A box disables only what was visible and enabled, and gives back only that.
    void boxDisablesEveryVisibleWindow() {
        MainWindow main;
        QVERIFY(main.Ready());
        QWidget second;
        second.move(1400, 100);
        second.show();
        QWidget already_disabled;
        already_disabled.setEnabled(false);
        already_disabled.show();
        QWidget hidden;
        main.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main.window));
        main.amount->setFocus();
        bool all_disabled = false;
        const Seen seen = ShowAndVisit([] { return vcl::ShowErrorBox("t", "Fehler."); },
                                       {[&](QDialog* box) {
                                            all_disabled = !main.window.isEnabled() && !second.isEnabled() &&
                                                           box->isEnabled() && hidden.isEnabled();
                                        },
                                        [](QDialog* box) { PressKey(box, Qt::Key_Escape); }});
        QVERIFY(seen.shown);
        QVERIFY(all_disabled);
        QVERIFY(main.window.isEnabled() && second.isEnabled() && hidden.isEnabled());
        QVERIFY(!already_disabled.isEnabled());
        QTRY_COMPARE(QApplication::activeWindow(), &main.window);
        QCOMPARE(QApplication::focusWidget(), main.amount);
    }

    // A box that the window manager lets the user minimise, or that the blocked window was
    // put in front of, comes back to the front as soon as the blocked window is activated.
    void boxComesBackWhenTheBlockedWindowIsActivated() {
        MainWindow main;
        QVERIFY(main.Ready());
        bool back_after_activation = false;
        bool back_after_minimising = false;
        const Seen seen = ShowAndVisit([] { return ShowInformation("Info"); },
                                       {[&](QDialog* box) {
                                            main.window.activateWindow();
                                            back_after_activation = QTest::qWaitFor([&] { return QApplication::activeWindow() == box; }, 2000);
                                            box->showMinimized();
                                            main.window.activateWindow();
                                            back_after_minimising = QTest::qWaitFor(
                                                [&] { return QApplication::activeWindow() == box && !box->isMinimized(); }, 2000);
                                        },
                                        [](QDialog* box) { PressKey(box, Qt::Key_Escape); }});
        QVERIFY(seen.shown && seen.closed_by_user);
        QVERIFY(back_after_activation);
        QVERIFY(back_after_minimising);
        QTRY_COMPARE(QApplication::activeWindow(), &main.window);
    }

    // A box asked for from inside another box: each gives back the focus it found.
    void nestedBoxes() {
        MainWindow main;
        QVERIFY(main.Ready());
        main.amount->setFocus();
        Seen inner;
        const Seen outer = ShowAndVisit(
            [] { return ShowInformation("außen"); },
            {[&](QDialog* box) {
                 inner = ShowAndVisit([] { return vcl::ShowErrorBox("t", "innen"); }, CloseWithEscape());
                 QTRY_COMPARE(QApplication::activeWindow(), box);
                 QCOMPARE(QApplication::focusWidget(), OkOf(box));
             },
             [](QDialog* box) { PressKey(box, Qt::Key_Escape); }});
        QVERIFY(outer.shown && inner.shown && outer.closed_by_user && inner.closed_by_user);
        QTRY_COMPARE(QApplication::activeWindow(), &main.window);
        QCOMPARE(QApplication::focusWidget(), main.amount);
    }

    // Where no box can be shown (no QApplication, as when there is no display), the text is
    // one line on standard error.
    void boxWithoutGui() {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {kBoxWithoutGui});
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(child.readAllStandardError()),
                 "Anwendungsfehler: Exception E in Modul m bei 00000010. Kein Bildschirm.\n");
    }

    // ---- The start-up error text ---------------------------------------------------------

    void startupErrorText_data() {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("shown");
        QTest::newRow("plain") << QByteArray("Fehler beim Lesen") << QByteArray("Fehler beim Lesen.");
        QTest::newRow("period") << QByteArray("Ende.") << QByteArray("Ende.");
        QTest::newRow("exclamation mark") << QByteArray("Halt!") << QByteArray("Halt!.");
        QTest::newRow("closing parenthesis") << QByteArray("(x)") << QByteArray("(x).");
        QTest::newRow("umlaut") << QByteArray("Gleitkommaüberlauf") << QByteArray("Gleitkommaüberlauf.");
        QTest::newRow("empty") << QByteArray("") << QByteArray("");
        QTest::newRow("format characters") << QByteArray("%s %p %n") << QByteArray("%s %p %n.");
    }
    void startupErrorText() {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, shown);
        const auto address = reinterpret_cast<const void*>(&SomeCodeOfThisProgram);
        const QString text = QString::fromStdString(
            vcl::StartupErrorText("EConvertError", address, message.toStdString()));
        const QRegularExpression form(
            QStringLiteral("^Exception EConvertError in Modul (.+) bei ([0-9A-F]{8})\\.\r\n(.*)\r\n$"),
            QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch match = form.match(text);
        QVERIFY2(match.hasMatch(), qPrintable(text));
        QCOMPARE(match.captured(1), ExecutableFileName());
        const quintptr start = ExecutableStart();
        QVERIFY(start != 0);
        QCOMPARE(match.captured(2).toULongLong(nullptr, 16), quintptr(address) - start);
        QCOMPARE(match.captured(3), QString::fromUtf8(shown));
    }

    // Code in a shared library is named by that library's file; an address in no module and no
    // address at all name the executable and give the address as it is.
    void startupErrorModules() {
        const auto in_qt = reinterpret_cast<const void*>(&qVersion);
        const QString qt_text = QString::fromStdString(vcl::StartupErrorText("E", in_qt, ""));
        QVERIFY2(qt_text.startsWith("Exception E in Modul libQt6Core.so"), qPrintable(qt_text));

        const QString none = QString::fromStdString(vcl::StartupErrorText("E", nullptr, "m"));
        QCOMPARE(none, "Exception E in Modul " + ExecutableFileName() + " bei 00000000.\r\nm.\r\n");

        const auto heap = std::make_unique<int>(0);
        const QString on_heap = QString::fromStdString(vcl::StartupErrorText("E", heap.get(), "m"));
        QCOMPARE(on_heap, "Exception E in Modul " + ExecutableFileName() + " bei " +
                              QString::number(quintptr(heap.get()), 16).toUpper().rightJustified(8, '0') +
                              ".\r\nm.\r\n");
    }
};

// Two screens, so that the choice of screen shows.
int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == kBoxWithoutGui) {
        vcl::ShowStartupErrorBox("Exception E in Modul m bei 00000010.\r\nKein Bildschirm.\r\n");
        return 0;
    }
    QTemporaryFile config;
    if (!config.open()) return 2;
    config.write(R"({"screens": [
        {"name": "primary", "x": 0, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96, "dpr": 1},
        {"name": "second", "x": 1280, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96, "dpr": 1}]})");
    config.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kwtest"));
    TestDialogs test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_dialogs.moc"

// The application object and forms: title rule, error display, placement, closing, the
// settings change, and the keyboard boundary.
#include <cstdlib>
#include <stdexcept>
#include <utility>
#include <vector>

#include "kw_test.h"
#include "conversion/exceptions.h"
#include "conversion/format_settings.h"
#include "vcl/stdctrls.h"

using namespace vcl;
using namespace vcl::qt;

namespace {

// The layer's centring rule on a screen of that size, in Qt's terms.
QPoint CenteredPosition(QSize screen, QSize outer) {
    // Both sizes go in with the origin at 0, 0, so the result is a screen position. Callers pass
    // the frame's size, title bar and borders included, because they compare the result with
    // frameGeometry().
    const TPoint corner = CentredTopLeft({0, 0, screen.width(), screen.height()}, {outer.width(), outer.height()});
    return {corner.x, corner.y};
}


// A form read from a small layout: one field, so that there is a focus to restore.
class TSmallForm : public TForm {
public:
    // Feld has the lowest TabOrder and takes the focus when nothing else is chosen. Zweites gives
    // a test somewhere else to put the focus, so that restoring it can be told from starting
    // afresh.
    explicit TSmallForm(TComponent* owner) : TForm(owner) {
        ReadFormLayout("object Small: TSmallForm\n  Caption = 'Klein'\n  ClientWidth = 200\n  ClientHeight = 100\n"
                       "  Position = poScreenCenter\n"
                       "  object Feld: TEdit\n    Left = 8\n    Top = 8\n    Width = 100\n    Height = 21\n"
                       "    TabOrder = 0\n  end\n"
                       "  object Zweites: TEdit\n    Left = 8\n    Top = 40\n    Width = 100\n    Height = 21\n"
                       "    TabOrder = 1\n  end\nend",
                       "TSmallForm");
    }
    // Null when no component has that name or it is not a TEdit. The tests pass the result
    // straight on, so the names must match those in the layout.
    TEdit* Field(const char* name) { return dynamic_cast<TEdit*>(FindComponent(name)); }
};

}  // namespace

class TestForms : public QObject {
    Q_OBJECT

    std::unique_ptr<TApplication> app_;

private slots:
    // QtTest calls init and cleanup around each test function, and around each row of a
    // data-driven one, so the main form and a pending quit request do not carry over. Environment
    // variables and the startup show mode live outside app_, and the tests that change them put
    // them back.
    void init() { app_ = std::make_unique<TApplication>(); }
    void cleanup() { app_.reset(); }

    void applicationTakesItsTitleFromThisProgram() {
        // The expected title is the name of the test executable. Renaming that target means
        // changing it here and in errorDisplay.
        QCOMPARE(app_->Title(), std::string("qt_test_forms"));
        QCOMPARE(QCoreApplication::applicationName(), QString("qt_test_forms"));
        QVERIFY(QGuiApplication::applicationDisplayName() == QCoreApplication::applicationName());
    }

    void firstShowingCentresOnThePrimaryScreen() {
        TSmallForm* form = nullptr;
        app_->CreateForm(form);
        form->Show();
        // The frame's size is only reliable once the window system has shown the window, so the
        // position is read after this wait.
        QVERIFY(QTest::qWaitForWindowExposed(Widget(form)));
        QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        QCOMPARE(Widget(form)->frameGeometry().topLeft(), CenteredPosition(screen, Widget(form)->frameGeometry().size()));
        // A place far from the centre, so that a second centring would show up in the comparison
        // below.
        Widget(form)->move(3, 4);
        Widget(form)->hide();
        form->Show();  // later showings keep the window where it is
        QCOMPARE(Widget(form)->pos(), QPoint(3, 4));
    }

    void firstFormIsTheMainWindowAndClosingItEndsTheLoop() {
        TSmallForm* first = nullptr;
        TSmallForm* second = nullptr;
        app_->CreateForm(first);
        app_->CreateForm(second);
        QCOMPARE(app_->MainForm(), static_cast<TCustomForm*>(first));
        QCOMPARE(first->Owner(), static_cast<TComponent*>(app_.get()));
        first->Show();
        second->Show();
        second->Close();  // not the main window: hidden, nothing ends
        QVERIFY(!Widget(second)->isVisible());
        // Lets a quit request wrongly posted by the second form's closing take effect before
        // Terminated is checked.
        QCoreApplication::processEvents();
        QVERIFY(!app_->Terminated());
        Widget(first)->close();  // the close box
        QVERIFY(Widget(first)->isVisible());  // stays up until the loop has taken the quit request
        app_->Run();  // returns: the quit request is waiting
        QVERIFY(app_->Terminated());
    }

    void errorDisplay_data() {
        // A data column cannot hold exceptions of different types, so each row carries a number
        // that the switch in errorDisplay turns into a throw.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");  // empty: nothing is shown
        QTest::newRow("conversion error") << 0 << "'abc' ist kein gültiger Gleitkommawert.";
        QTest::newRow("overflow") << 1 << "Gleitkommaüberlauf.";
        QTest::newRow("abort is silent") << 2 << "";
        // The exception is thrown with the text "kaputt", without a full stop; the expected text
        // shows that the display adds it.
        QTest::newRow("other C++ exception") << 3 << "kaputt.";
    }
    void errorDisplay() {
        QFETCH(int, kind);
        QFETCH(QString, text);
        TSmallForm* form = nullptr;
        app_->CreateForm(form);
        form->Show();
        QVERIFY(QTest::qWaitForWindowActive(Widget(form)));
        // Moves the focus off Feld, the form's own first choice. The last check would otherwise
        // pass even if the focus were merely set anew.
        Widget(form->Field("Zweites"))->setFocus(Qt::TabFocusReason);
        DialogWatcher watcher(Widget(form));
        try {
            switch (kind) {
            case 0: throw conversion::InvalidFloatError("abc");
            case 1: throw conversion::EOverflow();
            case 2: throw vcl::EAbort();
            default: throw std::runtime_error("kaputt");
            }
        } catch (...) {
            // Only the form is passed, so the exception has to be the one currently being handled.
            // The call therefore belongs inside the catch block.
            app_->HandleException(form);
        }
        if (text.isEmpty()) {
            // Gives a dialog that appears late the time to be seen before its absence is checked.
            QTest::qWait(50);
            QVERIFY(watcher.Seen().isEmpty());
            return;
        }
        // Has to come before the index accesses below: on a failure it returns, and entry 0 is
        // never read from an empty list.
        QCOMPARE(watcher.Seen().size(), 1);
        QCOMPARE(watcher.Seen()[0].title, QString("qt_test_forms"));
        QVERIFY2(watcher.Seen()[0].text.contains(text), qPrintable(watcher.Seen()[0].text));
        QVERIFY(!watcher.Seen()[0].mainWindowEnabled);  // modal to the whole program
        QVERIFY(Widget(form)->isEnabled());
        // The focus comes back only when the window system has activated the form again, hence the
        // repeated check.
        QTRY_COMPARE(QApplication::focusWidget(), Widget(form->Field("Zweites")));
    }

    void exceptionInAnEventNeverReachesQt() {
        // An exception out of an event handler ends in the error display; the loop goes on.
        struct Thrower : QObject {
            bool event(QEvent* e) override {
                if (e->type() == QEvent::User) throw conversion::InvalidFloatError("x");
                return QObject::event(e);
            }
        } thrower;
        DialogWatcher watcher;
        // Posted, not sent, so that the event is delivered from the event loop while the next line
        // waits. Qt takes ownership of a posted event, which is why it is on the heap.
        QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
        QTRY_COMPARE(watcher.Seen().size(), 1);
        QCOMPARE(watcher.Seen()[0].text, QString("'x' ist kein gültiger Gleitkommawert."));
    }

    void settingsChangeReadsTheSeparatorAgain() {
        const char* saved = std::getenv("LC_ALL");
        // Copied because changing the environment may invalidate the pointer from getenv.
        // Afterwards saved serves only to tell an unset variable from an empty one.
        std::string keep = saved ? saved : "";
        qputenv("LC_ALL", "de_DE.UTF-8");
        conversion::GetFormatSettings();
        QVERIFY2(conversion::DecimalSeparator() == ',', "the locale de_DE.UTF-8 is not generated (scripts/install-deps generates it)");
        qputenv("LC_ALL", "en_US.UTF-8");
        QCOMPARE(conversion::DecimalSeparator(), ',');  // nothing read yet
        QEvent change(QEvent::LocaleChange);
        QCoreApplication::sendEvent(qApp, &change);
        QCOMPARE(conversion::DecimalSeparator(), '.');
        if (saved) qputenv("LC_ALL", keep.c_str()); else qunsetenv("LC_ALL");
        conversion::GetFormatSettings();
    }

    // The regional format systemd-localed announces: LC_NUMERIC, else LANG, decides unless
    // LC_ALL is set; a list naming neither leaves the environment's rule (here LANG=de_DE).
    void regionalFormatAnnounced_data() {
        QTest::addColumn<QStringList>("announced");
        QTest::addColumn<QString>("lcAll");
        QTest::addColumn<char>("separator");
        QTest::newRow("LC_NUMERIC") << QStringList{"LANG=de_DE.UTF-8", "LC_NUMERIC=en_US.UTF-8"} << "" << '.';
        // The announced order must not matter: a reader that let the last entry win would end with
        // LANG and '.'.
        QTest::newRow("LC_NUMERIC before LANG") << QStringList{"LC_NUMERIC=de_DE.UTF-8", "LANG=en_US.UTF-8"} << "" << ',';
        QTest::newRow("LANG alone") << QStringList{"LANG=en_US.UTF-8"} << "" << '.';
        QTest::newRow("LC_ALL decides") << QStringList{"LANG=en_US.UTF-8", "LC_NUMERIC=en_US.UTF-8"} << "de_DE.UTF-8" << ',';
        QTest::newRow("neither named") << QStringList{"LC_TIME=en_US.UTF-8"} << "" << ',';
        // LANGUAGE begins with LANG, and LC_NUMERICX with LC_NUMERIC. Matching by prefix alone
        // would take en_US and give '.', so the name has to be compared up to the equals sign.
        QTest::newRow("a name that only begins alike") << QStringList{"LANGUAGE=en_US", "LC_NUMERICX=en_US.UTF-8"} << "" << ',';
        // The separator is ',' before the announcement, so '.' shows that an unknown locale does
        // not simply leave the previous value standing.
        QTest::newRow("unknown locale") << QStringList{"LC_NUMERIC=xx_XX.UTF-8"} << "" << '.';
    }
    void regionalFormatAnnounced() {
        QFETCH(QStringList, announced);
        QFETCH(QString, lcAll);
        QFETCH(char, separator);
        const QByteArray savedAll = qgetenv("LC_ALL"), savedNumeric = qgetenv("LC_NUMERIC"), savedLang = qgetenv("LANG");
        // An inherited LC_NUMERIC would outrank the LANG set on the next line.
        qunsetenv("LC_NUMERIC");
        qputenv("LANG", "de_DE.UTF-8");
        if (lcAll.isEmpty()) qunsetenv("LC_ALL"); else qputenv("LC_ALL", lcAll.toLatin1());
        conversion::GetFormatSettings();
        // Only noted here. A failing check returns from the function at once, and the environment
        // would stay changed for the following rows.
        const bool german = conversion::DecimalSeparator() == ',';
        std::vector<std::string> assignments;
        for (const QString& assignment : announced) assignments.push_back(assignment.toStdString());
        if (german) app_->RegionalFormatAnnounced(assignments);
        const char seen = conversion::DecimalSeparator();
        for (auto [name, value] : {std::pair{"LC_ALL", savedAll}, {"LC_NUMERIC", savedNumeric}, {"LANG", savedLang}}) {
            // qgetenv gives a null array for an unset variable and an empty one for a variable set
            // to nothing, so each is restored as it was.
            if (value.isNull()) qunsetenv(name); else qputenv(name, value);
        }
        conversion::GetFormatSettings();
        QVERIFY2(german, "the locale de_DE.UTF-8 is not generated (scripts/install-deps generates it)");
        QCOMPARE(seen, separator);
    }

    void startupShowMode_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("state");
        QTest::newRow("default 10") << 10 << int(Qt::WindowNoState);
        QTest::newRow("1 normal") << 1 << int(Qt::WindowNoState);
        QTest::newRow("3 maximised") << 3 << int(Qt::WindowMaximized);
        QTest::newRow("7 minimised") << 7 << int(Qt::WindowMinimized);
    }
    void startupShowMode() {
        QFETCH(int, mode);
        QFETCH(int, state);
        TSmallForm* form = nullptr;
        app_->CreateForm(form);
        SetStartupShowMode(mode);
        app_->Terminate();  // Run shows the window, then takes the quit request at once
        app_->Run();
        // Reset before the checks, since a failing one would return and leave the mode set for the
        // next row.
        ResetStartupShowMode();
        // The mask drops other flags such as the active one: a maximised active window reports 2 +
        // 8 = 10, and 2 is left to compare.
        QCOMPARE(int(Widget(form)->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)), state);
        // Only a normal window sits at the centred position; a maximised or minimised one is
        // placed by the window system.
        if (state == Qt::WindowNoState) {
            QSize screen = QGuiApplication::primaryScreen()->geometry().size();
            QCOMPARE(Widget(form)->frameGeometry().topLeft(), CenteredPosition(screen, Widget(form)->frameGeometry().size()));
        }
        QCOMPARE(form->ActiveControl(), static_cast<TWinControl*>(form->Field("Feld")));
    }
};

KW_TEST_MAIN(TestForms)
#include "test_forms.moc"

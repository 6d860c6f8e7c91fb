// The program's start and end as processes: exit codes, the start-up error box, no display.
#include <QProcess>

#include "kw_test.h"

namespace {

// What a finished process left behind. An exitCode still at -1 means that Run got no result, and
// Run writes -2 for a crash, so a comparison with 1 fails in both cases and the value shown tells
// them apart.
struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

// Blocks until the program ends, for up to 30 seconds. waitForFinished also returns false when the
// program could not be started; the default Outcome then goes back with empty texts. After kill,
// the second wait lets the process end before the QProcess is destroyed.
Outcome Run(const QString& program, const QProcessEnvironment& environment, const QStringList& arguments = {}) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Outcome outcome;
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return outcome;
    }
    // QProcess gives a meaningful exitCode() only after a normal exit.
    outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    outcome.out = QString::fromUtf8(process.readAllStandardOutput());
    outcome.err = QString::fromUtf8(process.readAllStandardError());
    return outcome;
}

// Keeps the inherited variables, which a child may need to find its libraries, and replaces just
// the platform, so that no display is needed.
QProcessEnvironment Offscreen() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    return environment;
}

}  // namespace

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void brokenLayoutShowsTheStartupBoxAndExits1() {
        Outcome outcome = Run(KW_BROKEN_LAYOUT, Offscreen());
        QCOMPARE(outcome.exitCode, 1);
        QVERIFY2(outcome.out.contains("TITLE Anwendungsfehler"), qPrintable(outcome.out));
        QVERIFY2(outcome.out.contains("EReadError"), qPrintable(outcome.out));
        QVERIFY2(outcome.out.contains("Klasse TUnbekannt nicht gefunden."), qPrintable(outcome.out));
        QVERIFY2(!outcome.out.contains("WINDOW SHOWN"), qPrintable(outcome.out));
    }

    void withoutADisplayOneLineAndExit1() {
        // The inherited session may have a display, so both variables are removed; otherwise xcb
        // could connect.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        Outcome outcome = Run(KW_PROGRAM, environment);
        QCOMPARE(outcome.exitCode, 1);
        // trimmed() drops the final line end, so a single line counts 0 breaks. Empty output would
        // count 0 too, hence the check of the text that follows.
        QCOMPARE(outcome.err.trimmed().count('\n'), 0);
        QVERIFY2(outcome.err.contains("keine Anzeige"), qPrintable(outcome.err));
    }

    // The line is German and carries Qt's own cause, not its advice to reinstall.
    void withoutADisplayTheLineNamesQtsCause_data() {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("cause");
        // A cause that ends in a parenthesis closes the one opened before "Ursache", so nothing
        // may follow it there; the Wayland cause is matched as a beginning.
        QTest::newRow("X11, DISPLAY not set") << "xcb" << "" << "could not connect to display; weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt)";
        QTest::newRow("X11, no server there") << "xcb" << ":12345" << "could not connect to display :12345)";
        QTest::newRow("Wayland, no compositor") << "wayland" << "" << "Failed to create wl_display";
    }
    void withoutADisplayTheLineNamesQtsCause() {
        QFETCH(QString, platform);
        QFETCH(QString, display);
        QFETCH(QString, cause);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", platform);
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        // An empty column leaves DISPLAY unset rather than set to an empty text.
        if (!display.isEmpty()) environment.insert("DISPLAY", display);
        Outcome outcome = Run(KW_PROGRAM, environment);
        QCOMPARE(outcome.exitCode, 1);
        QVERIFY2(outcome.err.contains("Kurswandler: keine Anzeige verfügbar, das Fenster kann nicht geöffnet werden (Ursache: " + cause),
                 qPrintable(outcome.err));
        QVERIFY2(!outcome.err.contains("Reinstalling") && !outcome.err.contains("Available platform plugins"), qPrintable(outcome.err));
    }

    // Qt's messages other than the platform's start go their way: the plug-in loader's report.
    void qtsOtherMessagesAreNotHidden() {
        QProcessEnvironment environment = Offscreen();
        environment.insert("QT_DEBUG_PLUGINS", "1");
        Outcome outcome = Run(KW_BROKEN_LAYOUT, environment);
        QCOMPARE(outcome.exitCode, 1);
        // Either the logging category or the class name will do as proof of the loader's report.
        QVERIFY2(outcome.err.contains("qt.core.plugin.factoryloader") || outcome.err.contains("QFactoryLoader"), qPrintable(outcome.err.left(2000)));
        QVERIFY2(outcome.err.contains("libqoffscreen.so"), qPrintable(outcome.err.left(2000)));
    }
};

KW_TEST_MAIN(TestStartup)
#include "test_startup.moc"

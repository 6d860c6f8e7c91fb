// The program's start and end as processes: exit codes, the start-up error box, no display.
#include <QProcess>

#include "kw_test.h"

namespace {

struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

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
    outcome.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    outcome.out = QString::fromUtf8(process.readAllStandardOutput());
    outcome.err = QString::fromUtf8(process.readAllStandardError());
    return outcome;
}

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
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        Outcome outcome = Run(KW_PROGRAM, environment);
        QCOMPARE(outcome.exitCode, 1);
        QCOMPARE(outcome.err.trimmed().count('\n'), 0);
        QVERIFY2(outcome.err.contains("keine Anzeige"), qPrintable(outcome.err));
    }
};

KW_TEST_MAIN(TestStartup)
#include "test_startup.moc"

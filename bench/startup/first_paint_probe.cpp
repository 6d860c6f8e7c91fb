// The start-up benchmark's probe, loaded into each measured program with LD_PRELOAD, so that the
// bare window and the window program are measured by the very same code and neither carries a
// hook of its own. When the application object is made, it watches every event; at the first
// paint of a top-level window it queues a call that, once the whole frame has been painted and
// flushed, prints "first-paint" on standard output and closes that window, which ends either
// program the ordinary way.
// With KW_PROBE_SNAPSHOT=file.png it also saves what that window shows, to check by eye that
// the measured frame is the whole window.
#include <QCoreApplication>
#include <QEvent>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

class FirstPaintProbe : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!seen_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            seen_ = true;
            QPointer<QWidget> window = static_cast<QWidget*>(watched);
            QTimer::singleShot(0, qApp, [window] {
                std::fputs("first-paint\n", stdout);
                std::fflush(stdout);
                const QString snapshot = qEnvironmentVariable("KW_PROBE_SNAPSHOT");
                if (!snapshot.isEmpty() && window) window->grab().save(snapshot);
                // Closing the window is how a user ends either program.
                if (window) window->close();
                else QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    bool seen_ = false;
};

void InstallProbe() {
    auto* probe = new FirstPaintProbe;
    probe->setParent(qApp);  // goes with the application object
    qApp->installEventFilter(probe);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallProbe)

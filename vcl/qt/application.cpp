// The program on Qt: the application with its exception boundary, the event loop, the screen,
// resources, and where code lives.
#include "vcl/qt/application.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QMetaObject>
#include <QScreen>
#include <QTranslator>
#include <QWidget>

#include "vcl/application.h"
#include "vcl/qt/qt_backend.h"

namespace vcl::qt {

namespace {

// The character a key press types, as the accelerator rule sees it: the key's text when it
// is printable, else (Alt held) the letter of the key.
std::string TypedCharacter(const QKeyEvent& event) {
    QString text = event.text();
    if (!text.isEmpty() && text.at(0).unicode() >= 0x20 && text.at(0).unicode() != 0x7F) return text.toStdString();
    int key = event.key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        char letter = static_cast<char>('a' + (key - Qt::Key_A));
        if (event.modifiers() & Qt::ShiftModifier) letter = static_cast<char>(letter - 'a' + 'A');
        return std::string(1, letter);
    }
    return {};
}

TKeyPress KeyPressOf(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    return {TypedCharacter(event), (modifiers & Qt::ShiftModifier) != 0, (modifiers & Qt::ControlModifier) != 0,
            (modifiers & Qt::AltModifier) != 0};
}

// The form whose window receives a key press, when it may take keys now: shown, enabled and
// not under another window's modal box.
TCustomForm* FormTakingKeys(QObject* receiver) {
    if (!receiver->isWidgetType()) return nullptr;
    QWidget* window = static_cast<QWidget*>(receiver)->window();
    auto* form = dynamic_cast<FormWindow*>(window);
    if (form == nullptr || !window->isEnabled() || !window->isVisible()) return nullptr;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal != window) return nullptr;
    return &form->Form();
}

TObject* SenderOf(QObject* receiver) {
    TObject* control = ControlOf(receiver);
    return control != nullptr ? control : Application;
}

// Opening the display fails with a fatal message from Qt; turn that into one line and
// exit code 1 instead of an abort.
void NoDisplayHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtFatalMsg) return;  // the platform's explanations, repeated by the fatal line
    std::fprintf(stderr, "Kurswandler: keine Anzeige verfügbar (%s)\n", message.split('\n').first().toLocal8Bit().constData());
    std::_Exit(1);
}

std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

QtApplication::QtApplication(int& argc, char** argv) : QApplication(argc, argv) { setQuitOnLastWindowClosed(false); }

bool QtApplication::notify(QObject* receiver, QEvent* event) {
    try {
        if (event->type() == QEvent::KeyPress) {
            TCustomForm* form = FormTakingKeys(receiver);
            if (form != nullptr && form->PreviewKey(KeyPressOf(*static_cast<QKeyEvent*>(event)))) return true;
        }
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleEventException(SenderOf(receiver));
        return true;
    }
}

bool QtApplication::event(QEvent* event) {
    if (event->type() == QEvent::LocaleChange && Application != nullptr) Application->SettingsChanged();
    return QApplication::event(event);
}

}  // namespace vcl::qt

namespace vcl::backend {

int RunToolkit(int argc, char** argv, const std::function<int()>& body) {
    QtMessageHandler previous = qInstallMessageHandler(qt::NoDisplayHandler);
    qt::QtApplication application(argc, argv);
    qInstallMessageHandler(previous);
    // Qt's own texts (the edit fields' context menu) in the user's language, where installed.
    QTranslator systemTexts;
    if (systemTexts.load(QLocale(), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&systemTexts);
    }
    return body();
}

void ApplicationCreated(const std::string& title) {
    QCoreApplication::setApplicationName(QString::fromStdString(title));
    // The small sizes the window shows, read as PNG by Qt's own reader: told the format and
    // not to guess it, Qt loads none of its image-format plugins (an icon file would load
    // them all). The desktop takes the large icons from the installed icon theme.
    QIcon icon;
    for (const char* file : {":/resources/kurswandler-16.png", ":/resources/kurswandler-32.png",
                             ":/resources/kurswandler-48.png"}) {
        QImageReader reader(QString::fromLatin1(file), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    QApplication::setWindowIcon(icon);
}

std::string ApplicationName() { return QCoreApplication::applicationName().toStdString(); }

void HideAllWindows() {
    for (QWidget* window : QApplication::topLevelWidgets()) window->hide();
}

void RunEventLoop() { QApplication::exec(); }

void Post(std::function<void()> request) {
    if (QCoreApplication::instance() == nullptr) return;
    // Queued on an object of the Qt application: dropped if the application goes first.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(request), Qt::QueuedConnection);
}

void Quit() { QCoreApplication::exit(0); }

void ReleaseMouse() {
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
}

int ScreenPixelsPerInch() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? qRound(screen->logicalDotsPerInch()) : 96;
}

int ScreenColorDepth() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->depth() : 24;
}

TRect PrimaryScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return {};
    const QRect area = screen->geometry();
    return {area.x(), area.y(), area.width(), area.height()};
}

bool ReadResource(const std::string& name, std::string& bytes) {
    QFile file(QString::fromStdString(name));
    if (!file.open(QIODevice::ReadOnly)) return false;
    QByteArray content = file.readAll();
    bytes.assign(content.constData(), static_cast<size_t>(content.size()));
    return true;
}

std::string ExecutablePath() {
    char buffer[4096];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string(program_invocation_name);
}

bool LocateCode(const void* address, std::string& module, uintptr_t& offset) {
    Dl_info info{};
    if (address == nullptr || dladdr(address, &info) == 0 || info.dli_fbase == nullptr) return false;
    module = qt::FileNameOf(info.dli_fname != nullptr ? info.dli_fname : "");
    if (module.empty()) module = qt::FileNameOf(ExecutablePath());  // the main program may come unnamed
    offset = reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(info.dli_fbase);
    return true;
}

}  // namespace vcl::backend

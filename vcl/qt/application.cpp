// The program on Qt: the application with its exception boundary, the event loop, the screen,
// resources, and where code lives.
#include "vcl/qt/application.h"
#include "vcl/qt/taskbar_entry.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include <QAbstractEventDispatcher>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QMetaObject>
#include <QScreen>
#include <QTranslator>
#include <QWidget>
#include <QtPlugin>

#include "vcl/application.h"
#include "vcl/graphics.h"
#include "vcl/qt/accessible.h"
#include "vcl/qt/locale1.h"
#include "vcl/qt/palette_display.h"
#include "vcl/qt/qt_backend.h"

Q_IMPORT_PLUGIN(PaletteIntegrationPlugin)

namespace vcl::qt {

namespace {

TKeyCode KeyCodeOf(int key) {
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return TKeyCode::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return TKeyCode::Enter;
    case Qt::Key_Space: return TKeyCode::Space;
    case Qt::Key_Left: return TKeyCode::Left;
    case Qt::Key_Up: return TKeyCode::Up;
    case Qt::Key_Right: return TKeyCode::Right;
    case Qt::Key_Down: return TKeyCode::Down;
    default: break;
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return LetterKey(static_cast<char>('A' + (key - Qt::Key_A)));
    return TKeyCode::None;
}

}  // namespace

TKeyPress KeyPressOf(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    TKeyPress key;
    key.code = KeyCodeOf(event.key());
    key.text = event.text().toStdString();
    // Qt reports Shift+Tab as a key of its own, Backtab.
    key.shift = (modifiers & Qt::ShiftModifier) != 0 || event.key() == Qt::Key_Backtab;
    key.ctrl = (modifiers & Qt::ControlModifier) != 0;
    key.alt = (modifiers & Qt::AltModifier) != 0;
    key.repeat = event.isAutoRepeat();
    return key;
}

TFocusReason FocusReasonOf(const QFocusEvent& event) {
    switch (event.reason()) {
    case Qt::MouseFocusReason:
        return (QGuiApplication::mouseButtons() & Qt::LeftButton) ? TFocusReason::LeftPress : TFocusReason::Other;
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason: return TFocusReason::Tab;
    default: return TFocusReason::Other;
    }
}

namespace {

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

// While Qt starts its platform, what the platform says (categories qt.qpa.*, and the
// uncategorised warnings of its plug-ins) is held back: when the start fails, the first of it
// that is not the plug-in loader's summary names the cause, in one German line without Qt's
// advice to reinstall; when it succeeds, it is passed on as it came. Every other message goes
// its usual way at once (QT_DEBUG_PLUGINS=1, say).
class PlatformStartMessages {
public:
    PlatformStartMessages() {
        current_ = this;
        previous_ = qInstallMessageHandler(&PlatformStartMessages::Handle);
    }
    ~PlatformStartMessages() {
        qInstallMessageHandler(previous_);
        current_ = nullptr;
        for (const Held& message : held_) previous_(message.type, message.context(), message.text);
    }
    PlatformStartMessages(const PlatformStartMessages&) = delete;
    PlatformStartMessages& operator=(const PlatformStartMessages&) = delete;

private:
    struct Held {
        QtMsgType type;
        QByteArray category;
        QString text;
        QMessageLogContext context() const { return QMessageLogContext(nullptr, 0, nullptr, category.constData()); }
    };

    static bool FromThePlatform(QtMsgType type, const QMessageLogContext& context) {
        const char* category = context.category;
        if (category == nullptr || std::strcmp(category, "default") == 0) return type != QtDebugMsg;
        return std::strncmp(category, "qt.qpa.", 7) == 0;
    }

    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        PlatformStartMessages& self = *current_;
        if (type == QtFatalMsg) self.Fail();
        if (!FromThePlatform(type, context)) return self.previous_(type, context, text);
        self.held_.push_back({type, QByteArray(context.category), text});
    }

    [[noreturn]] void Fail() const {
        auto named = std::find_if(held_.begin(), held_.end(), [](const Held& message) { return message.category != "qt.qpa.plugin"; });
        if (named == held_.end()) named = held_.begin();
        QString cause = named == held_.end() ? QStringLiteral("unbekannt") : named->text.trimmed();
        if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            cause += QStringLiteral("; weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt");
        std::fprintf(stderr, "%s: keine Anzeige verfügbar, das Fenster kann nicht geöffnet werden (Ursache: %s)\n",
                     ProgramInfo().name.c_str(), cause.toLocal8Bit().constData());
        std::_Exit(1);
    }

    static inline PlatformStartMessages* current_ = nullptr;
    QtMessageHandler previous_ = nullptr;
    std::vector<Held> held_;
};

void PrepareToolkit(const TProgramInfo& program) {
    // The layout's own rule turns the screen's dpi into font heights and the H/13 scaling;
    // Qt turning it into a device-pixel ratio instead would hide it from that rule (and draw
    // the one-pixel frames, glyphs and photograph at fractional scales).
    if (!qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING")) qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    // The windows belong to the program's desktop entry (the Wayland app_id, and what docks and
    // portals match the window with).
    if (!program.desktopId.empty()) QGuiApplication::setDesktopFileName(QString::fromStdString(program.desktopId));
}

// Qt's X11 platform paints a window into an image of the screen's pixel format and knows none
// below 15 bits per pixel; the palette platform serves 8 bits. On any other such display every
// painter on a window would stay inactive and the first caret drawn would crash, so the program
// says so instead.
bool ScreenCanBePainted() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return QGuiApplication::platformName() != QLatin1String("xcb") || screen == nullptr || screen->depth() >= 15;
}

// Qt's X11 platform cannot paint on a display of 8 bits per pixel. There the application is
// made a second time, on the palette platform; deciding after the first start costs other
// displays nothing, where asking the display beforehand would cost every start a connection.
void RestartOnPaletteDisplay(std::optional<QtApplication>& application, int& argc, char** argv) {
    application.reset();
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    qputenv("QT_QPA_PLATFORM", kPalettePlatform);
    application.emplace(argc, argv);
    // As it was, for whatever starts later.
    if (platform.isNull()) qunsetenv("QT_QPA_PLATFORM");
    else qputenv("QT_QPA_PLATFORM", platform);
}

std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

QtApplication::QtApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setQuitOnLastWindowClosed(false);
    InstallAccessibility();
    if (QAbstractEventDispatcher* dispatcher = eventDispatcher())
        idleWatch_ = connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { ListenToLocale1WhenIdle(); });
}

void QtApplication::ListenToLocale1AfterPaint(const QEvent& handled) {
    if (handled.type() != QEvent::Paint || locale1Requested_) return;
    locale1Requested_ = true;
    // Queued behind what the paint queued: the frame is flushed first.
    QMetaObject::invokeMethod(this, [this] { ListenToLocale1(); }, Qt::QueuedConnection);
}

void QtApplication::ListenToLocale1WhenIdle() {
    const QWidgetList windows = topLevelWidgets();
    const bool toPaint = std::any_of(windows.begin(), windows.end(), [](const QWidget* window) {
        return window->isVisible() && !window->isMinimized();
    });
    if (!toPaint) ListenToLocale1();
}

void QtApplication::ListenToLocale1() {
    disconnect(idleWatch_);
    locale1Requested_ = true;
    if (!locale1_) locale1_ = std::make_unique<Locale1Listener>();
}

QtApplication::~QtApplication() = default;

bool QtApplication::notify(QObject* receiver, QEvent* event) {
    try {
        if (event->type() == QEvent::KeyPress) {
            // The window menu's Alt+Space is the window manager's: it never reaches a control.
            TCustomForm* form = FormTakingKeys(receiver);
            auto* target = dynamic_cast<TWinControl*>(ControlOf(receiver));
            if (form != nullptr && form->KeyPreview(target, KeyPressOf(*static_cast<QKeyEvent*>(event))) != TKeyResult::Pass)
                return true;
        }
        const bool handled = QApplication::notify(receiver, event);
        ListenToLocale1AfterPaint(*event);
        return handled;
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

int RunToolkit(int argc, char** argv, const TProgramInfo& program, const std::function<int()>& body) {
    qt::PrepareToolkit(program);
    // The program takes no arguments: Qt is handed the program's name alone, so that none of
    // its own options (-reverse, -platform, -qwindowtitle, ...) changes the window.
    static std::string name = program.name;
    static char* qtArgv[] = {argc > 0 && argv[0] != nullptr ? argv[0] : name.data(), nullptr};
    static int qtArgc = 1;
    std::optional<qt::PlatformStartMessages> platformStart(std::in_place);
    std::optional<qt::QtApplication> application(std::in_place, qtArgc, qtArgv);
    if (qt::NeedsPaletteDisplay()) qt::RestartOnPaletteDisplay(application, qtArgc, qtArgv);
    platformStart.reset();
    if (!qt::ScreenCanBePainted()) {
        std::fprintf(stderr,
                     "%s: Die Anzeige hat nur %d Bit Farbtiefe; darauf kann Qt kein Fenster zeichnen. "
                     "Bitte eine Anzeige mit mindestens 16 Bit Farbtiefe verwenden.\n",
                     program.name.c_str(), QGuiApplication::primaryScreen()->depth());
        return 1;
    }
    // Qt's own texts (the edit fields' context menu) in the user's language, where installed.
    QTranslator systemTexts;
    if (systemTexts.load(QLocale(), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&systemTexts);
    }
    return body();
}

int StartupShowMode() { return 10; }  // Linux passes none

void ApplicationCreated(const std::string& title, const TProgramInfo& program) {
    QCoreApplication::setApplicationName(QString::fromStdString(title));
    // The small sizes the window shows, as uncompressed 32-bit bitmaps that the layer reads
    // itself: no image reader, plugin look-up or inflating. The desktop takes the large icons
    // from the installed icon theme.
    QIcon icon;
    for (const std::string& file : program.iconBitmaps) {
        std::string bytes;
        if (!ReadResource(file, bytes)) continue;
        TBitmap bitmap;
        bitmap.LoadFromBytes(bytes);
        icon.addPixmap(QPixmap::fromImage(qt::ToQImage(bitmap.Image())));
    }
    QApplication::setWindowIcon(icon);
}

std::string ApplicationName() { return QCoreApplication::applicationName().toStdString(); }

void HideAllWindows() {
    for (QWidget* window : QApplication::topLevelWidgets()) window->hide();
    qt::RemoveTaskbarEntry();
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

// The resources are compiled in under ":/resources/" (resources/CMakeLists.txt).
bool ReadResource(const std::string& name, std::string& bytes) {
    QFile file(QStringLiteral(":/resources/") + QString::fromStdString(name));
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

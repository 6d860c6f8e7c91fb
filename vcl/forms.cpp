#include "vcl/forms.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include <QCloseEvent>
#include <QTimerEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QMetaObject>
#include <QScreen>
#include <unistd.h>

#include "conversion/format_settings.h"
#include "vcl/accessible.h"
#include "vcl/buttons.h"
#include "vcl/dialogs.h"
#include "vcl/extctrls.h"
#include "vcl/jpeg.h"
#include "vcl/locale1.h"
#include "vcl/stdctrls.h"
#include "vcl/x11.h"

namespace vcl {

TApplication* Application = nullptr;

namespace {

int g_startupShowMode = 10;
std::function<int(const QFont&)> g_textHeightProbe;

constexpr int kShowMaximized = 3;
constexpr int kShowMinNoActive = 7;

int TextHeight(const QFont& font) {
    return g_textHeightProbe ? g_textHeightProbe(font) : QFontMetrics(font).height();
}

std::string ExecutablePath() {
    char buffer[4096];
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
}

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

template <class T>
void RegisterControlClass(const char* name) {
    RegisterClass(name, [](TComponent* owner) -> TComponent* { return new T(owner); });
}

// The control classes a layout can name.
void RegisterLayerClasses() {
    RegisterControlClass<TLabel>("TLabel");
    RegisterControlClass<TEdit>("TEdit");
    RegisterControlClass<TBitBtn>("TBitBtn");
    RegisterControlClass<TPanel>("TPanel");
    RegisterControlClass<TBevel>("TBevel");
    RegisterControlClass<TImage>("TImage");
}

TObject* SenderOf(QObject* receiver) {
    auto* sender = dynamic_cast<TObject*>(receiver);
    return sender != nullptr ? sender : Application;
}

}  // namespace

std::string TitleFromExecutablePath(std::string_view path) {
    path = path.substr(0, 255);
    size_t slash = path.rfind('/');
    if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
    std::string title(path.substr(0, path.find('.')));
    for (size_t i = 1; i < title.size(); ++i) {
        if (title[i] >= 'A' && title[i] <= 'Z') title[i] = static_cast<char>(title[i] - 'A' + 'a');
    }
    return title;
}

std::string ErrorDisplayText(const std::string& message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
    return message;
}

void SetStartupShowMode(int mode) { g_startupShowMode = mode; }
int StartupShowMode() { return g_startupShowMode; }
void SetTextHeightProbe(std::function<int(const QFont&)> probe) { g_textHeightProbe = std::move(probe); }

void HandleEventException(TObject* sender) {
    try {
        if (Application != nullptr) {
            Application->HandleException(sender);
            return;
        }
        throw;
    } catch (...) {
        // Nothing may leave towards Qt: an error without an application object, or one raised
        // by the error display itself, can only be reported on standard error.
        std::fputs("Kurswandler: Fehler, der nicht angezeigt werden kann\n", stderr);
    }
}

// ---------------------------------------------------------------------------------------------
// TCustomForm

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner) {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAutoFillBackground(true);
    setStyle(WindowsStyle());
    setPalette(WindowsPalette());
    ApplyFont();
    ApplyColor();
    // The control that has the focus is remembered, so that the focus can go back to it
    // when the window becomes active again (after a message box, for example).
    focusTracking_ = QObject::connect(qApp, &QApplication::focusChanged, [this](QWidget*, QWidget* now) {
        if (now != nullptr && now != this && now->window() == this) activeControl_ = now;
    });
}

TCustomForm::~TCustomForm() {
    QObject::disconnect(focusTracking_);
    // The controls go first, while this window still stands.
    DestroyComponents();
}

TWinControl* TCustomForm::ActiveControl() const {
    return dynamic_cast<TWinControl*>(activeControl_.data());
}

void TCustomForm::ReadFormLayout(std::string_view layout, const std::string& className) {
    TLayoutObject root = ParseLayout(layout);
    if (root.className != className) {
        throw EReadError("Das Formular der Klasse " + className + " ist als " + root.className + " gespeichert");
    }
    ReadLayout(root);
}

void TCustomForm::SetProperty(const TLayoutProperty& property) {
    const std::string& name = property.name;
    if (name == "Caption") {
        caption_ = StringValue(property);
        setWindowTitle(QString::fromStdString(caption_));
    } else if (name == "Left") {
        designPosition_.setX(static_cast<int>(IntegerValue(property)));
    } else if (name == "Top") {
        designPosition_.setY(static_cast<int>(IntegerValue(property)));
    } else if (name == "ClientWidth") {
        clientWidth_ = static_cast<int>(IntegerValue(property));
    } else if (name == "ClientHeight") {
        clientHeight_ = static_cast<int>(IntegerValue(property));
    } else if (name == "BorderStyle") {
        if (IdentifierValue(property) != "bsSingle") InvalidValue(property);
    } else if (name == "Position") {
        const std::string& value = IdentifierValue(property);
        if (value == "poScreenCenter") {
            position_ = TPosition::poScreenCenter;
        } else if (value == "poDesigned") {
            position_ = TPosition::poDesigned;
        } else {
            InvalidValue(property);
        }
    } else if (name == "PixelsPerInch") {
        if (IntegerValue(property) != 96) InvalidValue(property);
    } else if (name == "TextHeight") {
        designTextHeight_ = static_cast<int>(IntegerValue(property));
        if (designTextHeight_ <= 0) InvalidValue(property);
    } else {
        TWinControl::SetProperty(property);
    }
}

void TCustomForm::ScaleToScreen() {
    int dpi = ScreenPixelsPerInch();
    if (dpi != 96) {
        Font().height = MulDiv(Font().height, dpi, 96);
        ApplyFont();
    }
    int h = TextHeight(Font().ToQFont());
    if (h == designTextHeight_) return;
    for (TControl* control : Controls()) control->ChangeScale(h, designTextHeight_);
    clientWidth_ = MulDiv(clientWidth_, h, designTextHeight_);
    clientHeight_ = MulDiv(clientHeight_, h, designTextHeight_);
}

void TCustomForm::Loaded() {
    ScaleToScreen();
    resize(clientWidth_, clientHeight_);
    TellWindowManager();
    ApplyTabOrder();
    NameFieldsByTheirRows();
}

namespace {

// A label stands on a field's row when its vertical centre lies within the field.
bool OnRowOf(const TControl& label, const TControl& field) {
    const int centre = label.Top() + label.Height() / 2;
    return centre >= field.Top() && centre < field.Top() + field.Height();
}

}  // namespace

void TCustomForm::NameFieldsByTheirRows() {
    // For a screen reader each edit field is labelled by the labels on its row, left to right:
    // "Betrag in US-Dollar $:", or "Kurs: 1 US-Dollar = … Euro" around the rate.
    for (TControl* control : Controls()) {
        auto* field = dynamic_cast<TEdit*>(control);
        if (field == nullptr) continue;
        std::vector<TLabel*> labels;
        for (TControl* other : Controls()) {
            auto* label = dynamic_cast<TLabel*>(other);
            if (label != nullptr && OnRowOf(*label, *field)) labels.push_back(label);
        }
        if (labels.empty()) continue;
        std::sort(labels.begin(), labels.end(), [](TLabel* a, TLabel* b) { return a->Left() < b->Left(); });
        QStringList names;
        for (TLabel* label : labels) {
            label->SetLabelled(field);
            names << QString::fromStdString(label->Caption()).simplified();
        }
        field->setAccessibleName(names.join(QStringLiteral(" … ")));
    }
}

void TCustomForm::FocusFirstControl() {
    for (TWinControl* control : TabList()) {
        if (control->TabStop() && control->Widget()->focusPolicy() != Qt::NoFocus && control->Visible() &&
            control->Enabled()) {
            control->Widget()->setFocus(Qt::ActiveWindowFocusReason);
            return;
        }
    }
}

QPoint TCustomForm::CentredPosition() const {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? CentredTopLeft(screen->geometry(), frameGeometry().size()) : frameGeometry().topLeft();
}

void TCustomForm::PlaceOnScreen() {
    // The client area is placed so that the frame's top left lands there: window managers do
    // not all move a frame alike.
    const QPoint frameOffset = geometry().topLeft() - frameGeometry().topLeft();
    setGeometry(QRect(CentredPosition() + frameOffset, size()));
}

void TCustomForm::TellWindowManager() {
    // bsSingle: the frame cannot be dragged to another size, but the window can be maximised.
    KeepSizeWhileDragged(*this, QSize(clientWidth_, clientHeight_));
    AskForFrameWithoutResizeHandles(*this);
    // The task-bar entry shows the application's title; the title bar keeps the caption.
    if (Application != nullptr) SetIconName(*this, Application->Title());
}

bool TCustomForm::event(QEvent* event) {
    // Qt has just made the system window and told the window manager its own idea of it.
    if (event->type() == QEvent::WinIdChange) TellWindowManager();
    // The window manager adds its frame only once the window is up, and tells it when it is
    // ready, which may be after the window became active: for its first second on the screen
    // the window is centred again whenever its outer size turns out different.
    if (placementPending_ && event->type() == QEvent::Show) {
        placementPending_ = false;
        frameChecksLeft_ = kFrameChecks;
        frameWatch_.start(kFrameCheckInterval, this);
    }
    bool handled = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate && activeControl_ && activeControl_->isEnabled() &&
        QApplication::focusWidget() != activeControl_) {
        activeControl_->setFocus(Qt::ActiveWindowFocusReason);
    }
    return handled;
}

void TCustomForm::timerEvent(QTimerEvent* event) {
    if (event->timerId() != frameWatch_.timerId()) return QWidget::timerEvent(event);
    if (--frameChecksLeft_ <= 0) frameWatch_.stop();
    if (windowState() == Qt::WindowNoState && frameGeometry().topLeft() != CentredPosition()) PlaceOnScreen();
}

void TCustomForm::Show() {
    PrepareFirstShowing();
    show();
    raise();
    activateWindow();
}

void TCustomForm::PrepareFirstShowing() {
    if (!shownBefore_) {
        shownBefore_ = true;
        if (position_ == TPosition::poScreenCenter) {
            PlaceOnScreen();
            placementPending_ = true;
        } else {
            move(designPosition_);
        }
        if (focusWidget() == nullptr) FocusFirstControl();
    }
}

void TCustomForm::Close() {
    // No close query and no close handler are set: the answer is yes, the action caHide.
    TCloseAction action = TCloseAction::caHide;
    if (Application != nullptr && Application->MainForm() == this) {
        Application->Terminate();
    } else if (action == TCloseAction::caHide) {
        hide();
    }
}

void TCustomForm::closeEvent(QCloseEvent* event) {
    // The close box and Alt+F4 come here; the window stays until the event loop has ended.
    event->ignore();
    Guarded(this, [this] { Close(); });
}

bool TCustomForm::PreviewKey(QKeyEvent* event) {
    if (!isEnabled() || !isVisible()) return false;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal != this) return false;
    std::string character = TypedCharacter(*event);
    if (character.empty()) return false;
    Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers & Qt::ControlModifier) return false;
    if (modifiers & Qt::AltModifier) {
        // Alt+Space belongs to the window menu: a window manager that has one never lets it
        // through; any other Alt character goes to no field, taken by a button or not.
        if (character != " ") OfferCharacter(character);
        return true;
    }
    TWinControl* focused = ActiveControl();
    if (focused != nullptr && focused->WantsCharacters()) return false;
    return OfferCharacter(character);
}

bool TCustomForm::OfferCharacter(const std::string& character) {
    for (TControl* control : Controls()) {
        if (control->DialogChar(character)) return true;
    }
    return false;
}

TCustomForm* GetParentForm(TControl* control) {
    while (control != nullptr && control->Parent() != nullptr) control = control->Parent();
    return dynamic_cast<TCustomForm*>(control);
}

// ---------------------------------------------------------------------------------------------
// TApplication

TApplication::TApplication() : TComponent(nullptr), title_(TitleFromExecutablePath(ExecutablePath())) {
    Application = this;
    RegisterLayerClasses();
    QCoreApplication::setApplicationName(QString::fromStdString(title_));
    QIcon icon;
    icon.addFile(":/resources/MAINICON.ico");
    icon.addFile(":/resources/kurswandler-256.png");
    QApplication::setWindowIcon(icon);
}

TApplication::~TApplication() {
    for (QWidget* window : QApplication::topLevelWidgets()) window->hide();
    DestroyComponents();
    if (Application == this) Application = nullptr;
}

void TApplication::AddForm(TCustomForm* form) {
    if (mainForm_ != nullptr) return;
    mainForm_ = form;
    form->winId();  // the system window exists from now on, still invisible
}

void TApplication::Run() {
    if (mainForm_ != nullptr && !terminated_) {
        int mode = StartupShowMode();
        if (mode == kShowMinNoActive) {
            mainForm_->PrepareFirstShowing();  // restored, it stands centred
            mainForm_->showMinimized();
        } else {
            if (mode == kShowMaximized) mainForm_->setWindowState(Qt::WindowMaximized);
            mainForm_->Show();
        }
    }
    // The loop ends with the quit request, or when Qt is told to quit (the session ends):
    // either way the program is terminated.
    if (!terminated_) {
        running_ = true;
        QApplication::exec();
        running_ = false;
    }
    terminated_ = true;
}

void TApplication::Terminate() {
    // Queued: the quit request is taken by the loop's next pass (dropped if the application
    // goes first). Outside Run there is no loop to end, only the flag to set.
    QMetaObject::invokeMethod(
        &requests_,
        [this] {
            terminated_ = true;
            if (running_) QCoreApplication::exit(0);
        },
        Qt::QueuedConnection);
}

void TApplication::HandleException(TObject*) {
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    std::exception_ptr current = std::current_exception();
    if (!current) return;
    std::string message;
    try {
        std::rethrow_exception(current);
    } catch (const conversion::EAbort&) {
        return;
    } catch (const conversion::Exception& error) {
        message = error.Message();
    } catch (const std::exception& error) {
        message = error.what();
    } catch (...) {
        message = "Unbekannte Ausnahme";
    }
    ShowErrorBox(title_, ErrorDisplayText(message));
}

void TApplication::SettingsChanged() { conversion::GetFormatSettings(); }

namespace {

// The value of NAME=value in a list of assignments, or "".
std::string AssignedValue(const std::vector<std::string>& assignments, const std::string& name) {
    for (const std::string& assignment : assignments) {
        if (assignment.size() > name.size() && assignment.compare(0, name.size(), name) == 0 && assignment[name.size()] == '=')
            return assignment.substr(name.size() + 1);
    }
    return {};
}

}  // namespace

void TApplication::RegionalFormatAnnounced(const std::vector<std::string>& assignments) {
    std::string numeric = AssignedValue(assignments, "LC_NUMERIC");
    if (numeric.empty()) numeric = AssignedValue(assignments, "LANG");
    if (!qEnvironmentVariableIsEmpty("LC_ALL") || numeric.empty()) return SettingsChanged();
    conversion::SetDecimalSeparator(conversion::DecimalSeparatorOfLocale(numeric.c_str()));
}

// ---------------------------------------------------------------------------------------------
// QtApplication and the program's frame

QtApplication::QtApplication(int& argc, char** argv)
    : QApplication(argc, argv), locale1_(std::make_unique<Locale1Listener>()) {
    setQuitOnLastWindowClosed(false);
    InstallAccessibility();
}

QtApplication::~QtApplication() = default;

bool QtApplication::notify(QObject* receiver, QEvent* event) {
    try {
        if (event->type() == QEvent::KeyPress && receiver->isWidgetType()) {
            auto* form = dynamic_cast<TCustomForm*>(static_cast<QWidget*>(receiver)->window());
            if (form != nullptr && form->PreviewKey(static_cast<QKeyEvent*>(event))) return true;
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

namespace {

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
        std::fprintf(stderr, "Kurswandler: keine Anzeige verfügbar, das Fenster kann nicht geöffnet werden (Ursache: %s)\n",
                     cause.toLocal8Bit().constData());
        std::_Exit(1);
    }

    static inline PlatformStartMessages* current_ = nullptr;
    QtMessageHandler previous_ = nullptr;
    std::vector<Held> held_;
};

std::string ClassNameOf(const std::exception_ptr& current, const void*& address, std::string& message) {
    try {
        std::rethrow_exception(current);
    } catch (const conversion::Exception& error) {
        address = error.Address();
        message = error.Message();
        return error.ClassName();
    } catch (const std::exception& error) {
        message = error.what();
    } catch (...) {
    }
    return "Exception";
}

}  // namespace

int RunProgram(void (*program)()) {
    int exitCode = 0;
    {
        auto application = std::make_unique<TApplication>();
        RegisterJpegPictureKind();
        try {
            program();
        } catch (...) {
            const void* address = nullptr;
            std::string message;
            std::string className = ClassNameOf(std::current_exception(), address, message);
            ShowStartupErrorBox(StartupErrorText(className.c_str(), address, message));
            exitCode = 1;
        }
    }
    UnregisterJpegPictureKind();
    return exitCode;
}

void PrepareToolkit() {
    // The layout's own rule turns the screen's dpi into font heights and the H/13 scaling;
    // Qt turning it into a device-pixel ratio instead would hide it from that rule (and draw
    // the one-pixel frames, glyphs and photograph at fractional scales).
    if (!qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING")) qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    // The window belongs to the desktop entry org.example.Kurswandler.desktop (the Wayland
    // app_id, and what docks and portals match the window with).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Kurswandler"));
}

// Qt's X11 platform paints a window into an image of the screen's pixel format, and it knows
// none for displays of fewer than 15 bits per pixel (Debian's Qt is built without the native
// painting that would serve them): every painter on a window stays inactive, and the first
// edit field that draws its caret dereferences the missing paint engine. The window cannot be
// shown there at all, so the program says so instead of crashing.
bool ScreenCanBePainted() {
    QScreen* screen = QGuiApplication::primaryScreen();
    return QGuiApplication::platformName() != QLatin1String("xcb") || screen == nullptr || screen->depth() >= 15;
}

int StartProgram(int argc, char** argv, void (*program)()) {
    conversion::GetFormatSettings();
    PrepareToolkit();
    // The program takes no arguments: Qt is handed the program's name alone, so that none of
    // its own options (-reverse, -platform, -qwindowtitle, ...) changes the window.
    static char name[] = "pKurswandler1";
    static char* qtArgv[] = {argc > 0 && argv[0] != nullptr ? argv[0] : name, nullptr};
    static int qtArgc = 1;
    std::optional<PlatformStartMessages> platformStart(std::in_place);
    QtApplication qt(qtArgc, qtArgv);
    platformStart.reset();
    if (!ScreenCanBePainted()) {
        std::fprintf(stderr,
                     "Kurswandler: Die Anzeige hat nur %d Bit Farbtiefe; darauf kann Qt kein Fenster zeichnen. "
                     "Bitte eine Anzeige mit mindestens 16 Bit Farbtiefe verwenden.\n",
                     QGuiApplication::primaryScreen()->depth());
        return 1;
    }
    // Qt's own texts (the edit fields' context menu) in the user's language, where installed.
    QTranslator systemTexts;
    if (systemTexts.load(QLocale(), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&systemTexts);
    }
    return RunProgram(program);
}

}  // namespace vcl

// The running main window under thousands of seeded random inputs: keys with and without
// Alt, Shift and Ctrl, typed characters far beyond ASCII, pastes up to a megabyte, mouse
// clicks anywhere and on each button, changes of the regional settings. Every box that comes
// up is closed as a user would; the window must never crash, leak, hang or lose its way, and
// must still convert 12,50 into 9,75 afterwards.
//
// Without settings it runs the same few seconds every time (kDefaultSeed, kDefaultInputs);
// .ci/stages/40-abuse-soak.sh runs it long, with a fresh seed.
//   KW_ABUSE_SEED=<number>    another run, or a replay (every run and every fault prints its seed)
//   KW_ABUSE_INPUTS=<number>  how many random inputs
//   KW_ABUSE_VERBOSE=1        prints every input as it is sent, and what it took
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include <QClipboard>
#include <QEventLoop>
#include <QMenu>
#include <QScopeGuard>
#include <QScreen>

#include "box_closer.h"
#include "conversion/dollar_in_euro.h"
#include "conversion/exceptions.h"
#include "conversion/format_settings.h"
#include "keyboard.h"
#include "kw_window_fixture.h"
#include "random_text.h"

using namespace vcl;
using namespace vcl::qt;

namespace {

constexpr std::uint64_t kDefaultSeed = 17;  // among its 1000 inputs: pastes of a megabyte, window closes
constexpr int kDefaultInputs = 1000;
constexpr int kBurst = 50;                // inputs between two looks at the event loop
constexpr int kHangMs = 10000;            // a queued event not handled by then: the loop hangs
constexpr int kStallSeconds = 120;        // one input that takes this long: the program hangs
constexpr int kMegabyte = 1 << 20;
constexpr int kLongField = 1 << 16;       // every key costs time in a field longer than this
const char* const kGerman = "de_DE.UTF-8";
const char* const kAmerican = "en_US.UTF-8";

std::uint64_t SeedFromEnvironment() {
    if (const char* text = std::getenv("KW_ABUSE_SEED"); text != nullptr && *text != '\0')
        return std::strtoull(text, nullptr, 0);
    return kDefaultSeed;
}

int InputsFromEnvironment() {
    const char* text = std::getenv("KW_ABUSE_INPUTS");
    return text != nullptr && *text != '\0' ? std::atoi(text) : kDefaultInputs;
}

bool VerboseFromEnvironment() {
    const char* text = std::getenv("KW_ABUSE_VERBOSE");
    return text != nullptr && *text != '\0' && *text != '0';
}

// Ends the process, with the seed and the input it was at, when one input never returns
// (a hang inside an event handler keeps every check of the test itself from running).
class HangGuard {
public:
    explicit HangGuard(std::uint64_t seed) : seed_(seed), thread_([this] { Watch(); }) {}
    ~HangGuard() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    void Progress(long input) {
        input_ = input;
        ++ticks_;
    }

private:
    void Watch() {
        std::unique_lock<std::mutex> lock(mutex_);
        long seen = -1;
        auto since = std::chrono::steady_clock::now();
        while (!wake_.wait_for(lock, std::chrono::seconds(1), [this] { return stop_; })) {
            const long now = ticks_;
            if (now != seen) {
                seen = now;
                since = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - since > std::chrono::seconds(kStallSeconds)) {
                std::fprintf(stderr, "abuse: input %ld has not returned for %d s: KW_ABUSE_SEED=%llu\n", input_.load(),
                             kStallSeconds, static_cast<unsigned long long>(seed_));
                std::abort();
            }
        }
    }

    const std::uint64_t seed_;
    std::atomic<long> input_{0};
    std::atomic<long> ticks_{0};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};

struct Figures {
    long inputs = 0;
    long keys = 0;
    long typed = 0;
    long pastes = 0;
    long pastedUnits = 0;
    long mouse = 0;
    long conversions = 0;
    long failedConversions = 0;
    long errorBoxes = 0;
    long informationBoxes = 0;
    long boxesClosed = 0;
    long popups = 0;
    long windowCloses = 0;
    std::vector<qint64> latenciesNs;       // an event queued after each burst
    std::vector<qint64> inputLatenciesNs;  // an event queued before each input
    qint64 slowestInputNs = 0;
    QString slowestInput;
};

// What the conversion makes of the fields' texts, worked out on plain copies of them.
struct Outcome {
    std::string amount;
    std::string result;
    std::string message;  // empty: the conversion succeeds
};

Outcome Predict(std::string amount, const std::string& rate, std::string result) {
    Outcome outcome;
    try {
        conversion::DollarInEuro(amount, rate, result);
    } catch (const conversion::Exception& error) {
        outcome.message = error.Message();
    }
    outcome.amount = std::move(amount);
    outcome.result = std::move(result);
    return outcome;
}

QString Shorten(const QString& text) {
    QString shown = text.size() > 60 ? text.left(40) + QStringLiteral("…(%1 units)").arg(text.size()) : text;
    QString escaped;
    for (QChar c : shown) escaped += c.unicode() < 0x20 || c.unicode() == 0x7F ? QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QChar('0')) : QString(c);
    return escaped;
}

QString Shorten(const std::string& text) { return Shorten(QString::fromStdString(text)); }

// The control's name in the layout, else its Qt class.
QString Describe(QWidget* widget) {
    if (widget == nullptr) return QStringLiteral("nothing");
    if (auto* component = vcl::qt::ControlOf(widget)) return QString::fromStdString(component->Name());
    return QString::fromLatin1(widget->metaObject()->className()) + ' ' + widget->objectName();
}

TWinControl* Named(const char* name) { return dynamic_cast<TWinControl*>(Form1->FindComponent(name)); }

// From posting an event to the loop to its handling, with whatever the burst left queued.
qint64 QueuedEventLatency() {
    QEventLoop loop;
    QElapsedTimer clock;
    qint64 latency = -1;
    QTimer::singleShot(kHangMs, &loop, &QEventLoop::quit);
    clock.start();
    QMetaObject::invokeMethod(
        &loop,
        [&] {
            latency = clock.nsecsElapsed();
            loop.quit();
        },
        Qt::QueuedConnection);
    loop.exec();
    return latency;
}

// Notes every menu that is shown.
class MenuWatch : public QObject {
public:
    bool seen = false;  // since the flag was last cleared

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<QMenu*>(watched) != nullptr) seen = true;
        return false;
    }
};

// Sends random input into the window and checks it after every input and every burst.
class Abuser {
public:
    Abuser(WindowFixture& window, std::uint64_t seed, bool verbose)
        : window_(window), seed_(seed), random_(seed), verbose_(verbose),
          closer_([this] { return PickCloseWay(); },
                  [this](QDialog& box, const MessageBoxView& view) { LookAt(box, view); },
                  [this](const QString& what) { Fault(what); }) {
        WatchHandlers();
        // The control of the main window that last had the focus: where it must come back to.
        focusTracking_ = QObject::connect(qApp, &QApplication::focusChanged, [this](QWidget*, QWidget* now) {
            if (now != nullptr && now->window() == Widget(Form1)) focusInMain_ = now;
        });
        focusInMain_ = QApplication::focusWidget();
        qApp->installEventFilter(&menus_);
    }
    ~Abuser() {
        QObject::disconnect(focusTracking_);
        qApp->removeEventFilter(&menus_);
    }

    const Figures& Result() {
        figures_.boxesClosed = closer_.Closed();
        return figures_;
    }
    const QStringList& Faults() const { return faults_; }
    void Progress(HangGuard& guard) { guard_ = &guard; }

    // Sends `count` inputs in bursts; stops after the burst in which the first fault showed.
    void Run(long count) {
        while (figures_.inputs < count && faults_.isEmpty() && !QTest::currentTestFailed()) {
            for (int i = 0; i < kBurst && figures_.inputs < count; ++i) {
                ++figures_.inputs;
                if (guard_ != nullptr) guard_->Progress(figures_.inputs);
                QElapsedTimer clock;
                clock.start();
                auto handledAfter = PostProbe();
                OneInput();
                AfterInput();
                NoteDuration(clock.nsecsElapsed());
                if (*handledAfter < 0) Fault(QStringLiteral("an event queued before the input was not handled after it"));
                figures_.inputLatenciesNs.push_back(*handledAfter);
            }
            AfterBurst();
        }
        CloseAnyPopup();
        CheckWindowWorks();
    }

private:
    // ---- Watching the handlers: every conversion is checked against the plain-text one ----

    void WatchHandlers() {
        TBitBtn* convert = Form1->BitBtnDollarInEuro;
        TNotifyEvent convertClick = convert->OnClick;
        convert->OnClick = [this, convertClick](TObject* sender) { Converting(convertClick, sender); };
        TBitBtn* information = Form1->BitBtnInformation;
        TNotifyEvent informationClick = information->OnClick;
        information->OnClick = [this, informationClick](TObject* sender) {
            ++informing_;
            informationClick(sender);
            --informing_;
        };
        lastEuro_ = Form1->EdtEuro->Text();
    }

    void Converting(const TNotifyEvent& click, TObject* sender) {
        ++figures_.conversions;
        const std::string euroBefore = Form1->EdtEuro->Text();
        const Outcome expected = Predict(Form1->EdtDollar->Text(), Form1->EdtKurs->Text(), euroBefore);
        try {
            click(sender);
        } catch (const conversion::Exception& error) {
            ++figures_.failedConversions;
            if (error.Message() != expected.message)
                Fault(QStringLiteral("the conversion failed with \"%1\" where \"%2\" was due")
                          .arg(Shorten(error.Message()), Shorten(expected.message)));
            if (Form1->EdtEuro->Text() != euroBefore) Fault(QStringLiteral("a failed conversion changed EdtEuro"));
            pendingErrors_.push_back(QString::fromStdString(error.Message()) + '.');
            throw;
        } catch (...) {
            Fault(QStringLiteral("the conversion threw something that is no Exception"));
            throw;
        }
        if (!expected.message.empty()) Fault(QStringLiteral("the conversion succeeded where \"%1\" was due").arg(Shorten(expected.message)));
        if (Form1->EdtEuro->Text() != expected.result || Form1->EdtDollar->Text() != expected.amount)
            Fault(QStringLiteral("the conversion of \"%1\" gave \"%2\" where \"%3\" was due")
                      .arg(Shorten(expected.amount), Shorten(Form1->EdtEuro->Text()), Shorten(expected.result)));
        lastEuro_ = Form1->EdtEuro->Text();
    }

    // ---- The boxes ----

    CloseBy PickCloseWay() {
        static const std::vector<CloseBy> ways = {CloseBy::OkClick, CloseBy::OkClick, CloseBy::Enter, CloseBy::Enter,
                                                  CloseBy::Escape,  CloseBy::Escape,  CloseBy::Space, CloseBy::CloseBox,
                                                  CloseBy::AltF4};
        return random_.Pick(ways);
    }

    void LookAt(QDialog& box, const MessageBoxView& view) {
        boxShownThisInput_ = true;
        focusAtBox_ = focusInMain_;
        const QRect screen = box.screen()->availableGeometry();
        if (!screen.contains(view.frame_geometry))
            Fault(QStringLiteral("the box at %1,%2 %3x%4 leaves the screen")
                      .arg(view.frame_geometry.x()).arg(view.frame_geometry.y())
                      .arg(view.frame_geometry.width()).arg(view.frame_geometry.height()));
        if (view.buttons != QStringList{"OK"}) Fault(QStringLiteral("a box without its one OK button"));
        if (view.caption == QLatin1String("Informationen")) {
            ++figures_.informationBoxes;
            if (informing_ == 0) Fault(QStringLiteral("the information box came up without the information button"));
            if (view.icon != MessageIcon::Information) Fault(QStringLiteral("the information box has no information icon"));
        } else {
            ++figures_.errorBoxes;
            const QString expected = pendingErrors_.empty() ? QString() : pendingErrors_.front();
            if (!pendingErrors_.empty()) pendingErrors_.pop_front();
            if (view.caption != QString::fromStdString(window_.App().Title()) || view.icon != MessageIcon::Error ||
                view.text != expected)
                Fault(QStringLiteral("an error box \"%1\" saying \"%2\" where \"%3\" was due")
                          .arg(view.caption, Shorten(view.text), Shorten(expected)));
        }
        TryTheWindowBehind();
        ReleaseHeld(Widget(Form1->BitBtnDollarInEuro)->geometry().center());
    }

    // While a box is up the main window takes no input: clicks, accelerators and typing
    // change nothing and neither convert nor close.
    void TryTheWindowBehind() {
        QCoreApplication::processEvents();  // a close asked for before the box is taken now
        const bool closedBefore = window_.App().Terminated();
        const long conversions = figures_.conversions;
        const std::string amount = Form1->EdtDollar->Text();
        const std::string euro = Form1->EdtEuro->Text();
        QStringList tried;
        for (int tries = random_.Below(3); tries > 0; --tries) {
            switch (random_.Below(4)) {
            case 0:
                tried << "Alt+I";
                QTest::keyClick(Widget(Form1)->windowHandle(), Qt::Key_I, Qt::AltModifier);
                break;
            case 1:
                tried << "Alt+S";
                QTest::keyClick(Widget(Form1)->windowHandle(), Qt::Key_S, Qt::AltModifier);
                break;
            case 2:
                tried << "x";
                QTest::keyClick(Widget(Form1)->windowHandle(), Qt::Key_X);
                break;
            default: {
                TWinControl* button = random_.Pick(std::vector<TWinControl*>{Form1->BitBtnDollarInEuro, Form1->BitBtnInformation, Form1->BitBtnSchliessen});
                tried << "a click on " + QString::fromStdString(button->Name());
                Click(Widget(button));
            }
            }
        }
        QCoreApplication::processEvents();
        QStringList took;
        if (figures_.conversions != conversions) took << "converted";
        if (amount != Form1->EdtDollar->Text()) took << QStringLiteral("the amount became \"%1\"").arg(Shorten(Form1->EdtDollar->Text()));
        if (euro != Form1->EdtEuro->Text()) took << "EdtEuro changed";
        if (window_.App().Terminated() != closedBefore) took << "closed";
        if (!took.isEmpty())
            Fault(QStringLiteral("while a box was up the main window took %1: %2").arg(tried.join(", "), took.join(", ")));
    }

    // ---- The inputs ----

    void OneInput() {
        if (LineEdit(Form1->EdtDollar)->text().size() > kLongField && random_.Percent(50)) return ClearAmount();
        const int pick = random_.Below(100);
        if (pick < 28) return KeyClick();
        if (pick < 34) return KeyHalf();
        if (pick < 42) return Accelerator();
        if (pick < 58) return TypeCharacter();
        if (pick < 63) return TypeAmount();
        if (pick < 71) return Paste();
        if (pick < 85) return MouseAnywhere();
        if (pick < 94) return ClickButton();
        if (pick < 97) return PopupInput();
        if (pick < 98) return SettingsChange();
        return CloseRequest();
    }

    // Soon after something huge was pasted the field is emptied again, directly: deleting a
    // megabyte by keys costs the line edit seconds (one undo step a character), and the
    // run would spend most of its time there.
    void ClearAmount() {
        Log(QStringLiteral("(the amount field is emptied)"));
        Form1->EdtDollar->SetText("");
    }

    Qt::KeyboardModifiers RandomModifiers() {
        Qt::KeyboardModifiers modifiers;
        if (random_.Percent(20)) modifiers |= Qt::AltModifier;
        if (random_.Percent(20)) modifiers |= Qt::ShiftModifier;
        if (random_.Percent(15)) modifiers |= Qt::ControlModifier;
        return modifiers;
    }

    void SendKey(QTest::KeyAction action, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text, const char* name) {
        ++figures_.keys;
        Log(QStringLiteral("key %1 %2%3").arg(action == QTest::Click ? "click" : action == QTest::Press ? "press" : "release",
                                             ModifierNames(modifiers), QString::fromLatin1(name)));
        Key(action, key, modifiers, text);
    }

    void KeyClick() {
        const NamedKey& key = random_.Pick(kKeys);
        Qt::KeyboardModifiers modifiers = RandomModifiers();
        if (key.key == Qt::Key_Enter) modifiers |= Qt::KeypadModifier;
        SendKey(QTest::Click, key.key, modifiers, TextOf(key.key, modifiers), key.name);
    }

    // A press without its release, or a release without its press.
    void KeyHalf() {
        const NamedKey& key = random_.Pick(kKeys);
        const Qt::KeyboardModifiers modifiers = RandomModifiers();
        SendKey(random_.Percent(50) ? QTest::Press : QTest::Release, key.key, modifiers, TextOf(key.key, modifiers), key.name);
    }

    void Accelerator() {
        struct Chord {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            const char* name;
        };
        static const std::vector<Chord> chords = {
            {Qt::Key_I, Qt::AltModifier, "i"}, {Qt::Key_I, Qt::AltModifier, "i"}, {Qt::Key_I, Qt::AltModifier | Qt::ShiftModifier, "I"},
            {Qt::Key_I, Qt::NoModifier, "i"}, {Qt::Key_I, Qt::ShiftModifier, "I"}, {Qt::Key_S, Qt::AltModifier, "s"},
            {Qt::Key_S, Qt::NoModifier, "s"}, {Qt::Key_Space, Qt::AltModifier, "Space"}, {Qt::Key_F4, Qt::AltModifier, "F4"},
            {Qt::Key_I, Qt::AltModifier | Qt::ControlModifier, "i"},
        };
        const Chord& chord = random_.Pick(chords);
        SendKey(QTest::Click, chord.key, chord.modifiers, TextOf(chord.key, chord.modifiers), chord.name);
    }

    void TypeCharacter() {
        const QString character = RandomCharacter(random_, RandomCharacterKind(random_));
        const Qt::KeyboardModifiers modifiers = random_.Percent(15) ? RandomModifiers() : Qt::KeyboardModifiers();
        ++figures_.typed;
        Log(QStringLiteral("type %1\"%2\" (U+%3)").arg(ModifierNames(modifiers), Shorten(character)).arg(character.at(0).unicode(), 4, 16, QChar('0')));
        Key(QTest::Click, KeyOf(character), modifiers, character);
    }

    // An amount typed in a character at a time, most often into a field that was just
    // emptied; then, more often than not, the convert accelerator.
    void TypeAmount() {
        const QString amount = RandomText(random_, random_.Between(1, 24));
        Log(QStringLiteral("type amount \"%1\"").arg(Shorten(amount)));
        if (random_.Percent(70)) Key(Qt::Key_A, Qt::ControlModifier);
        TypeText(amount);
        figures_.typed += amount.size();
        if (random_.Percent(60)) SendKey(QTest::Click, Qt::Key_I, Qt::AltModifier, "i", "i");
    }

    int PasteLength() {
        const int pick = random_.Below(100);
        if (pick < 60) return random_.Between(0, 40);
        if (pick < 87) return random_.Between(41, 2000);
        if (pick < 98) return random_.Between(2001, kLongField);
        if (pick < 99) return random_.Between(kLongField + 1, kMegabyte);
        return kMegabyte;
    }

    // Random text on the clipboard, pasted with Ctrl+V or Shift+Insert, most often into the
    // amount field after a click into it.
    void Paste() {
        const QString text = RandomText(random_, PasteLength());
        QGuiApplication::clipboard()->setText(text);
        ++figures_.pastes;
        figures_.pastedUnits += text.size();
        if (random_.Percent(60)) Click(Widget(Form1->EdtDollar));
        const bool viaInsert = random_.Percent(30);
        Log(QStringLiteral("paste \"%1\" by %2").arg(Shorten(text), viaInsert ? "Shift+Insert" : "Ctrl+V"));
        if (viaInsert) {
            Key(Qt::Key_Insert, Qt::ShiftModifier);
        } else {
            Key(Qt::Key_V, Qt::ControlModifier);
        }
    }

    Qt::MouseButton RandomButton() {
        const int pick = random_.Below(10);
        return pick < 7 ? Qt::LeftButton : pick < 9 ? Qt::RightButton : Qt::MiddleButton;
    }

    // A button pressed by an earlier input is held down until the next mouse input: the
    // pointer moves there with it and lets go (no hand presses a button twice).
    void ReleaseHeld(QPoint at) {
        if (held_ == Qt::NoButton) return;
        QTest::mouseMove(Widget(Form1)->windowHandle(), at);
        QTest::mouseRelease(Widget(Form1)->windowHandle(), held_, {}, at);
        held_ = Qt::NoButton;
    }

    void Click(QWidget* widget) {
        const QPoint at = widget->geometry().center();
        ReleaseHeld(at);
        QTest::mouseClick(Widget(Form1)->windowHandle(), Qt::LeftButton, {}, at);
    }

    void Mouse(QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
        ++figures_.mouse;
        ReleaseHeld(at);
        QWindow* window = Widget(Form1)->windowHandle();
        switch (random_.Below(8)) {
        case 0:
            Log(QStringLiteral("double click %1 at %2,%3").arg(int(button)).arg(at.x()).arg(at.y()));
            QTest::mouseDClick(window, button, modifiers, at);
            break;
        case 1:
            Log(QStringLiteral("press %1 at %2,%3").arg(int(button)).arg(at.x()).arg(at.y()));
            QTest::mousePress(window, button, modifiers, at);
            held_ = button;
            break;
        case 2:
            Log(QStringLiteral("release %1 at %2,%3").arg(int(button)).arg(at.x()).arg(at.y()));
            QTest::mouseRelease(window, button, modifiers, at);
            break;
        case 3: {
            const QPoint to(random_.Between(-10, Widget(Form1)->width() + 10), random_.Between(-10, Widget(Form1)->height() + 10));
            Log(QStringLiteral("drag %1 from %2,%3 to %4,%5").arg(int(button)).arg(at.x()).arg(at.y()).arg(to.x()).arg(to.y()));
            QTest::mousePress(window, button, modifiers, at);
            QTest::mouseMove(window, (at + to) / 2);
            QTest::mouseMove(window, to);
            QTest::mouseRelease(window, button, modifiers, to);
            break;
        }
        default:
            Log(QStringLiteral("click %1 %2at %3,%4").arg(int(button)).arg(ModifierNames(modifiers)).arg(at.x()).arg(at.y()));
            QTest::mouseClick(window, button, modifiers, at);
        }
    }

    void MouseAnywhere() {
        const QPoint at(random_.Between(-10, Widget(Form1)->width() + 10), random_.Between(-10, Widget(Form1)->height() + 10));
        Mouse(at, RandomButton(), random_.Percent(10) ? RandomModifiers() : Qt::KeyboardModifiers());
    }

    void ClickButton() {
        static const std::vector<const char*> buttons = {"BitBtnDollarInEuro", "BitBtnDollarInEuro", "BitBtnDollarInEuro",
                                                         "BitBtnDollarInEuro", "BitBtnInformation",  "BitBtnInformation",
                                                         "BitBtnSchliessen",   "EdtDollar",          "EdtEuro",
                                                         "EdtKurs"};
        QWidget* target = Widget(Named(random_.Pick(buttons)));
        const QRect area = target->geometry();
        const QPoint at = random_.Percent(50) ? area.center()
                                              : QPoint(random_.Between(area.left(), area.right()), random_.Between(area.top(), area.bottom()));
        Mouse(at, random_.Percent(85) ? Qt::LeftButton : RandomButton(), Qt::KeyboardModifiers());
    }

    // Input into an open context menu: a key, or a click on one of its entries.
    void PopupInput() {
        QWidget* popup = QApplication::activePopupWidget();
        if (popup == nullptr) return KeyClick();
        ++figures_.popups;
        if (random_.Percent(50)) {
            const QPoint at(random_.Between(0, popup->width() - 1), random_.Between(0, popup->height() - 1));
            ReleaseHeld(popup->mapTo(Widget(Form1), at));
            Log(QStringLiteral("click into the menu at %1,%2").arg(at.x()).arg(at.y()));
            QTest::mousePress(popup->windowHandle(), Qt::LeftButton, {}, at);
            // The press may already have closed the menu; the release goes where the pointer is.
            QWidget* still = QApplication::activePopupWidget();
            QTest::mouseRelease(still != nullptr ? still->windowHandle() : Widget(Form1)->windowHandle(), Qt::LeftButton, {}, at);
            return;
        }
        static const std::vector<NamedKey> keys = {{Qt::Key_Down, "Down"}, {Qt::Key_Down, "Down"}, {Qt::Key_Up, "Up"},
                                              {Qt::Key_Return, "Return"}, {Qt::Key_Escape, "Escape"}, {Qt::Key_A, "a"},
                                              {Qt::Key_E, "e"}};
        const NamedKey& key = random_.Pick(keys);
        Log(QStringLiteral("menu key %1").arg(key.name));
        Key(key.key);
    }

    // The desktop announces changed regional settings: German (decimal comma) or American
    // (decimal point), so that the next conversion reads by the other separator.
    void SettingsChange() {
        const bool german = random_.Percent(50);
        Log(QStringLiteral("the regional settings become %1").arg(german ? "German" : "American"));
        AnnounceSettings(german ? kGerman : kAmerican);
    }

    static void AnnounceSettings(const char* locale) {
        qputenv("LC_ALL", locale);
        QEvent change(QEvent::LocaleChange);
        QCoreApplication::sendEvent(qApp, &change);
    }

    // The window system's close request (the close box, Alt+F4 where a window manager takes it).
    void CloseRequest() {
        Log(QStringLiteral("close request"));
        Widget(Form1)->windowHandle()->close();
    }

    // ---- Checks ----

    void AfterInput() {
        QCoreApplication::processEvents();
        GiveBackActivationAfterMenu();
        if (ShownMessageBox() != nullptr) Fault(QStringLiteral("a box is still up after the input that brought it"));
        if (!pendingErrors_.empty()) {
            Fault(QStringLiteral("a failed conversion showed no error box (\"%1\")").arg(Shorten(pendingErrors_.front())));
            pendingErrors_.clear();
        }
        if (Form1->EdtKurs->Text() != "0,78") Fault(QStringLiteral("the rate field reads \"%1\"").arg(Shorten(Form1->EdtKurs->Text())));
        if (Form1->EdtEuro->Text() != lastEuro_) Fault(QStringLiteral("EdtEuro changed without a conversion"));
        if (!Widget(Form1)->isEnabled()) Fault(QStringLiteral("the main window stayed disabled"));
        if (boxShownThisInput_) CheckFocusCameBack();
        if (window_.App().Terminated()) ReopenWindow();
    }

    // The offscreen platform makes a context menu the active window and leaves no window
    // active once it has gone; a desktop keeps the main window active under its menus. Here
    // that is done by hand, so that later input reaches the window as it would.
    void GiveBackActivationAfterMenu() {
        if (!menus_.seen || QApplication::activePopupWidget() != nullptr) return;
        menus_.seen = false;
        if (QApplication::activeWindow() != nullptr || ShownMessageBox() != nullptr) return;
        Log(QStringLiteral("(after the menu the main window is made active again)"));
        Widget(Form1)->activateWindow();
        if (!WaitFor([] { return QApplication::activeWindow() == Widget(Form1); }))
            Fault(QStringLiteral("the main window could not be made active after a menu"));
    }

    // After a box the main window is active again, with the focus where it was.
    void CheckFocusCameBack() {
        boxShownThisInput_ = false;
        if (!WaitFor([this] { return QApplication::activeWindow() == Widget(Form1) && QApplication::focusWidget() == focusAtBox_; }))
            Fault(QStringLiteral("after a box the focus is on %1 in %2, not on %3 in the main window")
                      .arg(Describe(QApplication::focusWidget()), Describe(QApplication::activeWindow()), Describe(focusAtBox_)));
    }

    template <class Condition>
    static bool WaitFor(Condition condition) {
        QElapsedTimer clock;
        clock.start();
        while (!condition()) {
            if (clock.elapsed() > kHangMs) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    }

    // The program would have ended here; a new one starts, as the user would start it.
    void ReopenWindow() {
        ReleaseHeld(QPoint(1, 1));
        ++figures_.windowCloses;
        Log(QStringLiteral("(the window closed; a new one is made)"));
        window_.Stop();
        window_.Start();
        focusInMain_ = QApplication::focusWidget();
        WatchHandlers();
    }

    void AfterBurst() {
        figures_.latenciesNs.push_back(QueuedEventLatency());
        if (figures_.latenciesNs.back() < 0) Fault(QStringLiteral("a queued event was not handled within %1 ms").arg(kHangMs));
        if (random_.Percent(20)) {
            CloseAnyPopup();
            CheckWindowWorks();
        }
    }

    // An event queued just before an input: the loop takes it once the input's own handling
    // lets it, so its latency is how long the input kept the loop from everything else.
    static std::shared_ptr<qint64> PostProbe() {
        auto handledAfter = std::make_shared<qint64>(-1);
        QElapsedTimer clock;
        clock.start();
        QMetaObject::invokeMethod(qApp, [clock, handledAfter] { *handledAfter = clock.nsecsElapsed(); }, Qt::QueuedConnection);
        return handledAfter;
    }


    void CloseAnyPopup() {
        if (QApplication::activePopupWidget() != nullptr) {
            Key(Qt::Key_Escape);
            if (!WaitFor([] { return QApplication::activePopupWidget() == nullptr; }))
                Fault(QStringLiteral("a menu did not close on Escape"));
        }
    }

    // As a user would: a click into the amount field, Ctrl+A, "12,50", Alt+I (with German
    // settings again, if the run changed them).
    void CheckWindowWorks() {
        if (conversion::DecimalSeparator() != ',') {
            Log(QStringLiteral("(the regional settings become German again)"));
            AnnounceSettings(kGerman);
            if (conversion::DecimalSeparator() != ',') Fault(QStringLiteral("the announced German settings were not taken"));
        }
        if (!WaitFor([] { return QApplication::activeWindow() == Widget(Form1); }))
            Fault(QStringLiteral("the main window is no longer the active window"));
        Click(Widget(Form1->EdtDollar));
        Key(Qt::Key_A, Qt::ControlModifier);
        TypeText("12,50");
        Key(Qt::Key_I, Qt::AltModifier);
        QCoreApplication::processEvents();
        if (Form1->EdtDollar->Text() != "12,50" || Form1->EdtEuro->Text() != "9,75")
            Fault(QStringLiteral("afterwards \"12,50\" typed and converted shows \"%1\" -> \"%2\"")
                      .arg(Shorten(Form1->EdtDollar->Text()), Shorten(Form1->EdtEuro->Text())));
        if (window_.App().Terminated()) ReopenWindow();
    }

    // ---- Reporting ----

    void NoteDuration(qint64 ns) {
        if (verbose_)
            std::fprintf(stderr, "   %.3f ms, active: %s, focus: %s, menu: %s\n", ns / 1e6,
                         qPrintable(Describe(QApplication::activeWindow())), qPrintable(Describe(QApplication::focusWidget())),
                         qPrintable(Describe(QApplication::activePopupWidget())));
        if (ns <= figures_.slowestInputNs) return;
        figures_.slowestInputNs = ns;
        figures_.slowestInput = recent_.empty() ? QString() : recent_.back();
    }

    void Log(const QString& input) {
        const QString line = QStringLiteral("#%1 %2").arg(figures_.inputs).arg(input);
        if (verbose_) std::fprintf(stderr, "%s\n", qPrintable(line));
        recent_.push_back(line);
        if (recent_.size() > 12) recent_.pop_front();
    }

    void Fault(const QString& what) {
        QString report = QStringLiteral("input %1 of KW_ABUSE_SEED=%2: %3").arg(figures_.inputs).arg(seed_).arg(what);
        if (faults_.isEmpty()) {
            report += QStringLiteral("\n  the inputs before it:");
            for (const QString& line : recent_) report += "\n    " + line;
        }
        qWarning("%s", qPrintable(report));
        faults_ << report;
    }

    WindowFixture& window_;
    const std::uint64_t seed_;
    Random random_;
    const bool verbose_;
    BoxCloser closer_;
    HangGuard* guard_ = nullptr;
    Figures figures_;
    QStringList faults_;
    std::deque<QString> recent_;
    std::deque<QString> pendingErrors_;  // the texts the error boxes are due to show
    std::string lastEuro_;
    int informing_ = 0;
    bool boxShownThisInput_ = false;
    QPointer<QWidget> focusAtBox_;
    QPointer<QWidget> focusInMain_;
    QMetaObject::Connection focusTracking_;
    Qt::MouseButton held_ = Qt::NoButton;
    MenuWatch menus_;
};

qint64 Median(std::vector<qint64> values) {
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

qint64 Maximum(const std::vector<qint64>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// The same measurement on the freshly shown window, before any abuse: the figures' baseline.
qint64 IdleLatency() {
    std::vector<qint64> latencies;
    for (int i = 0; i < 21; ++i) latencies.push_back(QueuedEventLatency());
    return Median(latencies);
}

void PrintFigures(const Figures& figures, std::uint64_t seed, qint64 elapsedMs) {
    qInfo("abuse: KW_ABUSE_SEED=%llu, %ld inputs in %lld ms", static_cast<unsigned long long>(seed), figures.inputs,
          static_cast<long long>(elapsedMs));
    qInfo("abuse: %ld key events, %ld characters typed, %ld pastes (%ld UTF-16 units), %ld mouse inputs, %ld into menus",
          figures.keys, figures.typed, figures.pastes, figures.pastedUnits, figures.mouse, figures.popups);
    qInfo("abuse: %ld conversions, %ld failed; %ld error boxes and %ld information boxes, %ld closed; window closed and "
          "reopened %ld times",
          figures.conversions, figures.failedConversions, figures.errorBoxes, figures.informationBoxes,
          figures.boxesClosed, figures.windowCloses);
    qInfo("abuse: an event queued after each burst of %d inputs was handled in median %.3f ms, at most %.3f ms", kBurst,
          Median(figures.latenciesNs) / 1e6, Maximum(figures.latenciesNs) / 1e6);
    qInfo("abuse: an event queued before each input was handled in median %.3f ms, at most %.3f ms",
          Median(figures.inputLatenciesNs) / 1e6, Maximum(figures.inputLatenciesNs) / 1e6);
    qInfo("abuse: the slowest input took %.1f ms: %s", figures.slowestInputNs / 1e6, qPrintable(figures.slowestInput));
}

// A long amount of each kind, as the user might paste it.
QString LongAmount(const QString& kind) {
    if (kind == "digits") return QString(kMegabyte, QChar('7')) + 'x';
    if (kind == "words") {
        QString text;
        while (text.size() < kMegabyte) text += QStringLiteral("zwölf Euro fünfzig ");
        return text;
    }
    if (kind == "line breaks") return QString(kMegabyte / 2, QChar('\r')) + QString(kMegabyte / 2, QChar('\n'));
    if (kind == "full-width") return QString(kMegabyte, QChar(0xFF11));
    // Texts that no line break may split: one digit under a thousand combining circles, and
    // banknotes joined into one emoji sequence.
    if (kind == "combining marks") return '1' + QString(1000, QChar(0x20DD));
    if (kind == "joined emoji") {
        QString text = QStringLiteral("\U0001F4B6");
        while (text.size() < 3000) text += QStringLiteral("\u200D\U0001F4B6");
        return text;
    }
    return {};
}

// The text engine says so for every script the test fonts lack (Hebrew, Arabic, ...), and
// the test library for every click beside the window, the offscreen platform for every
// raise and keyboard grab: thousands of lines that tell nothing.
QtMessageHandler g_testLog = nullptr;
void WithoutFontNotes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QLatin1String("OpenType support missing")) ||
        message.contains(QLatin1String("occurs outside target window")) ||
        message.startsWith(QLatin1String("This plugin does not support")))
        return;
    g_testLog(type, context, message);
}

}  // namespace

class TestAbuse : public QObject {
    Q_OBJECT

    WindowFixture window_;

private slots:
    void initTestCase() { g_testLog = qInstallMessageHandler(WithoutFontNotes); }
    void init() { window_.Start(); }
    void cleanup() { window_.Stop(); }

    void randomInputsLeaveTheWindowWorking() {
        const std::uint64_t seed = SeedFromEnvironment();
        const long inputs = InputsFromEnvironment();
        qInfo("abuse: KW_ABUSE_SEED=%llu KW_ABUSE_INPUTS=%ld (set both to replay this run)",
              static_cast<unsigned long long>(seed), inputs);
        // The random settings changes switch between these two.
        QVERIFY2(conversion::DecimalSeparatorOfLocale(kGerman) == ',' &&
                     conversion::DecimalSeparatorOfLocale(kAmerican) == '.',
                 "the locales de_DE.UTF-8 and en_US.UTF-8 are not generated (scripts/install-deps generates them)");
        const QByteArray localeBefore = qgetenv("LC_ALL");
        const bool hadLocale = qEnvironmentVariableIsSet("LC_ALL");
        auto restoreLocale = qScopeGuard([&] { hadLocale ? qputenv("LC_ALL", localeBefore) : qunsetenv("LC_ALL"); });
        HangGuard guard(seed);
        Abuser abuser(window_, seed, VerboseFromEnvironment());
        abuser.Progress(guard);
        const qint64 idle = IdleLatency();
        QElapsedTimer clock;
        clock.start();
        abuser.Run(inputs);
        PrintFigures(abuser.Result(), seed, clock.elapsed());
        qInfo("abuse: baseline: an event queued to the idle loop before the run was handled in median %.3f ms", idle / 1e6);
        QVERIFY2(abuser.Faults().isEmpty(), qPrintable(abuser.Faults().join('\n')));
        QVERIFY2(abuser.Result().inputs == inputs,
                 qPrintable(QStringLiteral("only %1 of %2 inputs were sent with KW_ABUSE_SEED=%3")
                                .arg(abuser.Result().inputs).arg(inputs).arg(seed)));
    }

    void longAmountBoxFitsTheScreenAndCloses_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("way");
        QTest::addColumn<bool>("tooLongToShow");
        QTest::newRow("1 MB of digits, OK") << "digits" << int(CloseBy::OkClick) << true;
        QTest::newRow("1 MB of words, OK") << "words" << int(CloseBy::OkClick) << true;
        QTest::newRow("1 MB of words, Enter") << "words" << int(CloseBy::Enter) << true;
        QTest::newRow("1 MB of words, Escape") << "words" << int(CloseBy::Escape) << true;
        QTest::newRow("1 MB of line breaks, Enter") << "line breaks" << int(CloseBy::Enter) << true;
        QTest::newRow("1 MB of full-width digits, Escape") << "full-width" << int(CloseBy::Escape) << true;
        QTest::newRow("combining marks, OK") << "combining marks" << int(CloseBy::OkClick) << false;
        QTest::newRow("joined emoji, Escape") << "joined emoji" << int(CloseBy::Escape) << false;
    }
    void longAmountBoxFitsTheScreenAndCloses() {
        QFETCH(QString, kind);
        QFETCH(int, way);
        QFETCH(bool, tooLongToShow);
        TypeText("12,50");
        QTest::keyClick(Widget(Form1)->windowHandle(), Qt::Key_I, Qt::AltModifier);
        QCOMPARE(Form1->EdtEuro->Text(), std::string("9,75"));

        const QString amount = LongAmount(kind);
        QGuiApplication::clipboard()->setText(amount);
        QTest::keyClick(Widget(Form1)->windowHandle(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(Widget(Form1)->windowHandle(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(LineEdit(Form1->EdtDollar)->text().size(), amount.size());  // the field takes the whole paste

        QStringList faults;
        std::vector<MessageBoxView> seen;
        BoxCloser closer([way] { return CloseBy(way); },
                         [&](QDialog&, const MessageBoxView& view) { seen.push_back(view); },
                         [&](const QString& what) { faults << what; });
        QTest::keyClick(Widget(Form1)->windowHandle(), Qt::Key_I, Qt::AltModifier);

        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        QCOMPARE(seen.size(), size_t(1));
        QCOMPARE(closer.Closed(), 1);
        const MessageBoxView& box = seen.front();
        QCOMPARE(box.caption, QString::fromStdString(window_.App().Title()));
        QCOMPARE(box.text, "'" + LineEdit(Form1->EdtDollar)->text() + "' ist kein gültiger Gleitkommawert.");
        const QRect screen = Widget(Form1)->screen()->availableGeometry();
        QVERIFY2(screen.contains(box.frame_geometry),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(box.frame_geometry.x()).arg(box.frame_geometry.y())
                                .arg(box.frame_geometry.width()).arg(box.frame_geometry.height())));
        QVERIFY(!box.lines.isEmpty());
        if (tooLongToShow) QVERIFY(box.lines.last().endsWith(QChar(0x2026)));  // cut where the screen ends, and says so

        QCOMPARE(ShownMessageBox(), nullptr);
        QVERIFY(Widget(Form1)->isEnabled());
        QTRY_COMPARE(QApplication::activeWindow(), Widget(Form1));
        QTRY_COMPARE(QApplication::focusWidget(), Widget(Form1->EdtDollar));
        QCOMPARE(Form1->EdtEuro->Text(), std::string("9,75"));
        QCOMPARE(LineEdit(Form1->EdtDollar)->text().size(), amount.size());
        QVERIFY(!window_.App().Terminated());
    }

    // Two boxes straight after one another: the second is asked for before the activation
    // that the first gives back has arrived. Both must give the window and the focus back
    // all the same.
    void boxesInARowGiveTheFocusBack_data() {
        QTest::addColumn<QString>("input");
        QTest::newRow("double click on convert") << "double click";
        QTest::newRow("double click on information") << "double click on information";
        QTest::newRow("Alt+I twice") << "Alt+I twice";
        QTest::newRow("Enter twice on convert") << "Enter twice";
    }
    void boxesInARowGiveTheFocusBack() {
        QFETCH(QString, input);
        Form1->EdtDollar->SetText("abc");
        QWidget* convert = Widget(Form1->BitBtnDollarInEuro);
        QWidget* information = Widget(Form1->BitBtnInformation);
        QWidget* focus = input == "Alt+I twice"                    ? Widget(Form1->EdtDollar)
                         : input == "double click on information" ? information
                                                                   : convert;
        focus->setFocus(Qt::TabFocusReason);
        QStringList faults;
        BoxCloser closer([] { return CloseBy::Enter; }, [](QDialog&, const MessageBoxView&) {},
                         [&](const QString& what) { faults << what; });
        if (input.startsWith("double click")) {
            QTest::mouseDClick(Widget(Form1)->windowHandle(), Qt::LeftButton, {}, focus->geometry().center());
        } else {
            const Qt::Key key = input == "Alt+I twice" ? Qt::Key_I : Qt::Key_Return;
            const Qt::KeyboardModifiers modifiers = input == "Alt+I twice" ? Qt::AltModifier : Qt::NoModifier;
            QTest::sendKeyEvent(QTest::Press, Widget(Form1)->windowHandle(), key, TextOf(key, modifiers), modifiers);
            QTest::sendKeyEvent(QTest::Press, Widget(Form1)->windowHandle(), key, TextOf(key, modifiers), modifiers);
            QTest::sendKeyEvent(QTest::Release, Widget(Form1)->windowHandle(), key, TextOf(key, modifiers), modifiers);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        QCOMPARE(closer.Closed(), 2);
        QTRY_COMPARE(QApplication::activeWindow(), Widget(Form1));
        QTRY_COMPARE(QApplication::focusWidget(), focus);
    }
};

KW_TEST_MAIN(TestAbuse)
#include "test_abuse.moc"

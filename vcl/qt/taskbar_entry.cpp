#include "vcl/qt/taskbar_entry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include "vcl/qt/x11.h"

namespace vcl::qt {

namespace {

constexpr uint32_t kWithdrawnState = 0;
constexpr uint32_t kNormalState = 1;
constexpr uint32_t kIconicState = 3;
constexpr uint32_t kInputHint = 1u << 0;
constexpr uint32_t kStateHint = 1u << 1;
constexpr uint32_t kWindowGroupHint = 1u << 6;
constexpr uint32_t kSourceIsPager = 2;  // _NET_ACTIVE_WINDOW: asked for by the user, through a task bar

// The atoms the entry uses, asked for together: one wait for all their answers.
struct Atoms {
    xcb_atom_t wmProtocols, wmDeleteWindow, wmTakeFocus, wmState, wmChangeState, utf8String;
    xcb_atom_t netWmName, netWmIconName, netWmIcon, netWmState, skipTaskbar, skipPager;
    xcb_atom_t netWmWindowType, typeNormal, netActiveWindow, motifHints, wmClientLeader;

    explicit Atoms(xcb_connection_t* c) {
        const std::pair<xcb_atom_t*, const char*> wanted[] = {
            {&wmProtocols, "WM_PROTOCOLS"}, {&wmDeleteWindow, "WM_DELETE_WINDOW"}, {&wmTakeFocus, "WM_TAKE_FOCUS"},
            {&wmState, "WM_STATE"}, {&wmChangeState, "WM_CHANGE_STATE"}, {&utf8String, "UTF8_STRING"},
            {&netWmName, "_NET_WM_NAME"}, {&netWmIconName, "_NET_WM_ICON_NAME"}, {&netWmIcon, "_NET_WM_ICON"},
            {&netWmState, "_NET_WM_STATE"}, {&skipTaskbar, "_NET_WM_STATE_SKIP_TASKBAR"},
            {&skipPager, "_NET_WM_STATE_SKIP_PAGER"}, {&netWmWindowType, "_NET_WM_WINDOW_TYPE"},
            {&typeNormal, "_NET_WM_WINDOW_TYPE_NORMAL"}, {&netActiveWindow, "_NET_ACTIVE_WINDOW"},
            {&motifHints, "_MOTIF_WM_HINTS"}, {&wmClientLeader, "WM_CLIENT_LEADER"}};
        std::vector<xcb_intern_atom_cookie_t> cookies;
        for (const auto& [atom, name] : wanted)
            cookies.push_back(xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name));
        for (std::size_t i = 0; i < cookies.size(); ++i) {
            xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookies[i], nullptr);
            *wanted[i].first = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
            std::free(reply);
        }
    }
};

// The value of a window's property as it stands, whatever its type.
struct Property {
    xcb_atom_t type = XCB_ATOM_NONE;
    uint8_t format = 0;
    std::vector<uint8_t> bytes;
};

// Properties asked for first and collected after cost one wait for the server together.
xcb_get_property_cookie_t AskFor(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name) {
    return xcb_get_property(c, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 1u << 24);
}

Property Collect(xcb_connection_t* c, xcb_get_property_cookie_t cookie) {
    Property property;
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    if (reply == nullptr) return property;
    property.type = reply->type;
    property.format = reply->format;
    const auto* data = static_cast<const uint8_t*>(xcb_get_property_value(reply));
    property.bytes.assign(data, data + xcb_get_property_value_length(reply));
    std::free(reply);
    return property;
}

Property Read(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name) { return Collect(c, AskFor(c, window, name)); }

void Write(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name, const Property& property) {
    if (property.format == 0) return;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, name, property.type, property.format,
                        static_cast<uint32_t>(property.bytes.size() / (property.format / 8)), property.bytes.data());
}

void WriteWords(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type, const std::vector<uint32_t>& words) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, name, type, 32, static_cast<uint32_t>(words.size()), words.data());
}

void WriteText(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type, const std::string& text) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, name, type, 8, static_cast<uint32_t>(text.size()), text.data());
}

// A request to the window manager, as the root window's client message.
void AskWindowManager(xcb_connection_t* c, xcb_window_t root, xcb_window_t window, xcb_atom_t type,
                      std::vector<uint32_t> data) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    data.resize(5, 0);
    std::memcpy(event.data.data32, data.data(), sizeof event.data.data32);
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
}

// Set on a window not yet mapped, beside what Qt puts there, so the window manager reads it
// with the rest.
// `state`: its _NET_WM_STATE now.
void SkipTaskbarAndPager(xcb_connection_t* c, const Atoms& atoms, xcb_window_t window, const Property& state) {
    std::vector<uint32_t> list(state.bytes.size() / 4);
    if (!list.empty()) std::memcpy(list.data(), state.bytes.data(), list.size() * 4);
    for (xcb_atom_t skip : {atoms.skipTaskbar, atoms.skipPager})
        if (std::find(list.begin(), list.end(), skip) == list.end()) list.push_back(skip);
    WriteWords(c, window, atoms.netWmState, XCB_ATOM_ATOM, list);
    xcb_flush(c);
}

class Carrier : public QAbstractNativeEventFilter {
public:
    Carrier(xcb_connection_t* connection, QWidget& mainWindow)
        : c_(connection), atoms_(connection), main_(&mainWindow),
          mainId_(static_cast<xcb_window_t>(mainWindow.winId())) {
        // All that is read of the main window, asked for at once.
        const xcb_get_geometry_cookie_t geometry = xcb_get_geometry(c_, mainId_);
        const xcb_get_property_cookie_t state = AskFor(c_, mainId_, atoms_.netWmState);
        const xcb_get_property_cookie_t hints = AskFor(c_, mainId_, XCB_ATOM_WM_HINTS);
        std::vector<std::pair<xcb_atom_t, xcb_get_property_cookie_t>> copied;
        for (xcb_atom_t atom : {atoms_.netWmIcon, xcb_atom_t{XCB_ATOM_WM_CLASS}, atoms_.wmClientLeader,
                                xcb_atom_t{XCB_ATOM_WM_CLIENT_MACHINE}})
            copied.emplace_back(atom, AskFor(c_, mainId_, atom));
        root_ = RootOf(geometry);
        SkipTaskbarAndPager(c_, atoms_, mainId_, Collect(c_, state));
        group_ = WindowGroupIn(Collect(c_, hints));
        Make(copied);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    // The connection is Qt's: it is there as long as the application object is.
    ~Carrier() override {
        if (QCoreApplication::instance() == nullptr) return;
        QCoreApplication::instance()->removeNativeEventFilter(this);
        xcb_destroy_window(c_, id_);
        xcb_flush(c_);
    }
    Carrier(const Carrier&) = delete;
    Carrier& operator=(const Carrier&) = delete;

    bool Carries(const QWidget& window) const { return &window == main_.data(); }
    bool Alive() const { return !main_.isNull(); }

    void Shown(bool minimised) {
        SetInitialState(minimised ? kIconicState : kNormalState);
        xcb_map_window(c_, id_);
        xcb_flush(c_);
    }

    // The entry follows the main window's state as the window manager keeps it (WM_STATE),
    // and the other way round; only a change counts (the window manager writes a state again
    // as it likes), and a state only in Qt's mind may be one the window manager has not taken.
    void Follow() {
        const uint32_t main = State(mainId_);
        if (main == mainState_) return;
        mainState_ = main;
        if (main == kIconicState && State(id_) == kNormalState) AskWindowManager(c_, root_, id_, atoms_.wmChangeState, {kIconicState});
        if (main == kNormalState && State(id_) == kIconicState) xcb_map_window(c_, id_);  // mapped again: normal again
        xcb_flush(c_);
    }

    void Lead(xcb_timestamp_t time) {
        const uint32_t entry = State(id_);
        if (entry == entryState_) return;
        entryState_ = entry;
        const uint32_t main = State(mainId_);
        if (entry == kIconicState && main == kNormalState) AskWindowManager(c_, root_, mainId_, atoms_.wmChangeState, {kIconicState});
        if (entry == kNormalState && main == kIconicState) ActivateMain(time);
        xcb_flush(c_);
    }

    // The window manager offers the entry the focus: the main window takes it, unless it is
    // minimised (the window manager looking for another window to focus).
    void OfferedFocus(xcb_timestamp_t time) {
        if (State(mainId_) == kNormalState) ActivateMain(time);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & ~0x80) {
        case XCB_CLIENT_MESSAGE: {
            const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
            if (client->window != id_ || client->type != atoms_.wmProtocols) return false;
            if (client->data.data32[0] == atoms_.wmTakeFocus) OfferedFocus(client->data.data32[1]);
            if (client->data.data32[0] == atoms_.wmDeleteWindow && main_) main_->close();
            return true;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            if (property->atom != atoms_.wmState) return false;
            if (property->window == id_) Lead(property->time);
            if (property->window == mainId_) Follow();
            return false;
        }
        case XCB_FOCUS_IN: {
            const auto* focus = reinterpret_cast<const xcb_focus_in_event_t*>(event);
            if (focus->event == id_ && focus->mode == XCB_NOTIFY_MODE_NORMAL) OfferedFocus(XCB_CURRENT_TIME);
            return false;
        }
        default: return false;
        }
    }

private:
    xcb_window_t RootOf(xcb_get_geometry_cookie_t geometry) const {
        xcb_get_geometry_reply_t* reply = xcb_get_geometry_reply(c_, geometry, nullptr);
        xcb_window_t root = reply != nullptr ? reply->root : xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        std::free(reply);
        return root;
    }

    // `copied`: the main window's properties the entry takes over, as asked for.
    void Make(const std::vector<std::pair<xcb_atom_t, xcb_get_property_cookie_t>>& copied) {
        id_ = xcb_generate_id(c_);
        const uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_FOCUS_CHANGE;
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, id_, root_, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        // Nothing of it is drawn, and no click lands on it.
        xcb_shape_rectangles(c_, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, XCB_CLIP_ORDERING_UNSORTED, id_, 0, 0, 0, nullptr);
        xcb_shape_rectangles(c_, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, id_, 0, 0, 0, nullptr);

        const std::string title = QCoreApplication::applicationName().toStdString();
        WriteText(c_, id_, atoms_.netWmName, atoms_.utf8String, title);
        WriteText(c_, id_, atoms_.netWmIconName, atoms_.utf8String, title);
        const QString name = QCoreApplication::applicationName();
        const bool latin1 = std::all_of(name.begin(), name.end(), [](QChar ch) { return ch.unicode() < 0x100; });
        const QByteArray legacy = latin1 ? name.toLatin1() : name.toUtf8();
        const xcb_atom_t legacyType = latin1 ? xcb_atom_t{XCB_ATOM_STRING} : atoms_.utf8String;
        for (xcb_atom_t atom : {xcb_atom_t{XCB_ATOM_WM_NAME}, xcb_atom_t{XCB_ATOM_WM_ICON_NAME}})
            WriteText(c_, id_, atom, legacyType, legacy.toStdString());
        // The main window's icon, class and client as Qt gave them; no process id, so that
        // nothing takes the entry for a window of the program's own.
        for (const auto& [atom, cookie] : copied) Write(c_, id_, atom, Collect(c_, cookie));
        WriteWords(c_, id_, atoms_.wmProtocols, XCB_ATOM_ATOM, {atoms_.wmDeleteWindow, atoms_.wmTakeFocus});
        WriteWords(c_, id_, atoms_.netWmWindowType, XCB_ATOM_ATOM, {atoms_.typeNormal});
        // No frame; it can be minimised and closed.
        WriteWords(c_, id_, atoms_.motifHints, atoms_.motifHints, {1u | 2u, (1u << 3) | (1u << 5), 0, 0, 0});
        // At its place, one pixel, as the program asked (USPosition, PPosition, PMinSize, PMaxSize).
        WriteWords(c_, id_, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS,
                   {1u | 4u | 16u | 32u, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        SetInitialState(kNormalState);
    }

    // The window group in WM_HINTS; 0 for none. Qt sets it when it makes the window.
    static uint32_t WindowGroupIn(const Property& hints) {
        uint32_t group = 0;
        if (hints.bytes.size() >= 9 * 4) std::memcpy(&group, hints.bytes.data() + 8 * 4, 4);
        return group;
    }

    // Takes no focus itself (input false, WM_TAKE_FOCUS): the window manager offers it, and the
    // entry hands it to the main window. It is in the main window's group.
    void SetInitialState(uint32_t state) {
        WriteWords(c_, id_, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS,
                   {kInputHint | kStateHint | (group_ != 0 ? kWindowGroupHint : 0), 0, state, 0, 0, 0, 0, 0, group_});
    }

    uint32_t State(xcb_window_t window) const {
        const Property state = Read(c_, window, atoms_.wmState);
        uint32_t value = kWithdrawnState;
        if (state.bytes.size() >= 4) std::memcpy(&value, state.bytes.data(), 4);
        return value;
    }

    // The main window active, restored first if it was minimised, as a task bar asks for it.
    void ActivateMain(xcb_timestamp_t time) {
        AskWindowManager(c_, root_, mainId_, atoms_.netActiveWindow, {kSourceIsPager, time, 0});
        xcb_flush(c_);
    }

    xcb_connection_t* c_;
    Atoms atoms_;
    QPointer<QWidget> main_;
    xcb_window_t mainId_;
    xcb_window_t root_ = 0;
    xcb_window_t id_ = 0;
    uint32_t group_ = 0;
    uint32_t mainState_ = kWithdrawnState;
    uint32_t entryState_ = kWithdrawnState;
};

std::unique_ptr<Carrier>& TheCarrier() {
    static std::unique_ptr<Carrier> carrier;
    return carrier;
}

// A window manager that keeps a task bar's list (EWMH) is running.
bool WindowManagerListsWindows(xcb_connection_t* c) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    return !Read(c, root, SupportingWmCheckAtom(c)).bytes.empty();
}

}  // namespace

void KeepOffTheTaskbar(QWidget& window) {
    xcb_connection_t* c = X11Connection();
    if (c == nullptr || !window.testAttribute(Qt::WA_WState_Created)) return;
    const Atoms atoms(c);
    const auto id = static_cast<xcb_window_t>(window.winId());
    SkipTaskbarAndPager(c, atoms, id, Read(c, id, atoms.netWmState));
}

void HandTaskbarEntryTo(QWidget& mainWindow) {
    xcb_connection_t* c = X11Connection();
    if (c == nullptr || (TheCarrier() && TheCarrier()->Alive()) || !mainWindow.testAttribute(Qt::WA_WState_Created)) return;
    if (!WindowManagerListsWindows(c)) return;
    TheCarrier() = std::make_unique<Carrier>(c, mainWindow);
    QObject::connect(&mainWindow, &QObject::destroyed, [] { RemoveTaskbarEntry(); });
    xcb_flush(c);
}

void TaskbarEntryShown(const QWidget& window, bool minimised) {
    if (TheCarrier() && TheCarrier()->Carries(window)) TheCarrier()->Shown(minimised);
}

void RemoveTaskbarEntry() { TheCarrier().reset(); }

}  // namespace vcl::qt

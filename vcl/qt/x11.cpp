/*
 * Tells the window manager how to frame, size and name a window, partly through Qt and partly by
 * writing properties over Qt's own xcb connection. The functions that take a widget use
 * NativeWindowOf to learn whether there is an X11 window to write to, and send nothing if there is
 * none. Two atoms live in file-wide objects: PrepareWindowManagerHints sends their requests early,
 * and SetMotifHints and SupportingWmCheckAtom collect the answers, waiting only if these are still
 * outstanding.
 */
#include "vcl/qt/x11.h"

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <xcb/xcb.h>

namespace vcl::qt {

namespace {

// Bits of _MOTIF_WM_HINTS.
constexpr uint32_t kMwmHintsFunctions = 1u << 0;
constexpr uint32_t kMwmHintsDecorations = 1u << 1;
constexpr uint32_t kMwmFuncResize = 1u << 1;
constexpr uint32_t kMwmFuncMove = 1u << 2;
constexpr uint32_t kMwmFuncMinimize = 1u << 3;
constexpr uint32_t kMwmFuncMaximize = 1u << 4;
constexpr uint32_t kMwmFuncClose = 1u << 5;
constexpr uint32_t kMwmDecorBorder = 1u << 1;
constexpr uint32_t kMwmDecorTitle = 1u << 3;
constexpr uint32_t kMwmDecorMenu = 1u << 4;
constexpr uint32_t kMwmDecorMinimize = 1u << 5;
constexpr uint32_t kMwmDecorMaximize = 1u << 6;

// Larger than any screen, and the largest coordinate X11 knows.
constexpr int kSizeStepBeyondAnyScreen = 32767;

struct X11Window {
    xcb_connection_t* connection = nullptr;
    xcb_window_t id = 0;
};

xcb_connection_t* Connection() { return X11Connection(); }

X11Window NativeWindowOf(const QWidget& window) {
    xcb_connection_t* connection = Connection();
    // winId() would create a missing system window as a side effect, so the attribute is tested
    // first. The empty result has a null connection, which is what callers check.
    if (connection == nullptr || !window.testAttribute(Qt::WA_WState_Created)) return {};
    return {connection, static_cast<xcb_window_t>(window.winId())};
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) { return X11Atom(connection, name); }

// An atom of one connection: asked for once, ahead, its answer collected when needed.
class AtomAskedAhead {
public:
    explicit AtomAskedAhead(const char* name) : name_(name) {}
    void Ask(xcb_connection_t* connection) {
        // Repeated calls on one connection send nothing. Another connection starts over, since
        // atom numbers hold for one server only.
        if (connection == asked_) return;
        asked_ = connection;
        cookie_ = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name_)), name_);
        // xcb only queues requests. Without the flush this one could stay in the buffer and the
        // head start would be lost.
        xcb_flush(connection);
        answered_ = false;
    }
    xcb_atom_t Of(xcb_connection_t* connection) {
        // Also works without an earlier Ask: the request then goes out here and the reply below
        // costs a full round trip.
        Ask(connection);
        if (!answered_) {
            // A cookie's reply can be fetched only once, so a failed answer is kept as
            // XCB_ATOM_NONE and not asked for again.
            answered_ = true;
            xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie_, nullptr);
            atom_ = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
            std::free(reply);
        }
        return atom_;
    }

private:
    const char* name_;
    xcb_connection_t* asked_ = nullptr;
    xcb_intern_atom_cookie_t cookie_{};
    bool answered_ = false;
    xcb_atom_t atom_ = XCB_ATOM_NONE;
};

AtomAskedAhead g_motifHints("_MOTIF_WM_HINTS");
AtomAskedAhead g_supportingWmCheck("_NET_SUPPORTING_WM_CHECK");

}  // namespace

xcb_connection_t* X11Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

uint32_t X11Atom(xcb_connection_t* connection, const char* name) {
    // The 0 is only_if_exists: the server creates a name it does not know yet. Each call waits for
    // a round trip, unlike the two atoms asked ahead.
    xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (reply == nullptr) return XCB_ATOM_NONE;
    xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

uint32_t SupportingWmCheckAtom(xcb_connection_t* connection) { return g_supportingWmCheck.Of(connection); }

void PrepareWindowManagerHints() {
    if (xcb_connection_t* connection = Connection()) {
        g_motifHints.Ask(connection);
        g_supportingWmCheck.Ask(connection);
    }
}

namespace {

void SetMotifHints(QWidget& window, uint32_t functions, uint32_t decorations) {
    X11Window native = NativeWindowOf(window);
    if (native.connection == nullptr) return;
    xcb_atom_t hints = g_motifHints.Of(native.connection);
    if (hints == XCB_ATOM_NONE) return;
    // The first word says which fields count: 1 | 2 = 3 for functions and decorations. A dialog's
    // frame gives functions 4 + 32 = 36 and decorations 2 + 8 + 16 = 26.
    const uint32_t value[5] = {kMwmHintsFunctions | kMwmHintsDecorations, functions, decorations, 0 /* input mode */, 0 /* status */};
    // The whole property is replaced, so the last frame asked for wins over an earlier one.
    xcb_change_property(native.connection, XCB_PROP_MODE_REPLACE, native.id, hints, hints, 32, 5, value);
    xcb_flush(native.connection);
}

}  // namespace

void AskForFrameWithoutResizeHandles(QWidget& window) {
    SetMotifHints(window, kMwmFuncResize | kMwmFuncMove | kMwmFuncMinimize | kMwmFuncMaximize | kMwmFuncClose,
                  kMwmDecorBorder | kMwmDecorTitle | kMwmDecorMenu | kMwmDecorMinimize | kMwmDecorMaximize);
}

void AskForDialogFrame(QWidget& window) {
    SetMotifHints(window, kMwmFuncMove | kMwmFuncClose, kMwmDecorBorder | kMwmDecorTitle | kMwmDecorMenu);
}

void KeepSizeWhileDragged(QWidget& window, QSize size) {
    // Smallest and base size are the same, so sizes count up from there: at width 400 the next
    // step is 400 + 32767 = 33167, more than X11 can express. The maximum is opened up because a
    // fixed size would rule out maximising.
    window.setMinimumSize(size);
    window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window.setBaseSize(size);
    window.setSizeIncrement(kSizeStepBeyondAnyScreen, kSizeStepBeyondAnyScreen);
    // QWidget hands the steps to its system window only when they change, and not at all when
    // that window is made later: tell the system window itself.
    QWindow* handle = window.windowHandle();
    if (handle != nullptr && NativeWindowOf(window).connection != nullptr) {
        handle->setBaseSize(size);
        handle->setSizeIncrement(QSize(kSizeStepBeyondAnyScreen, kSizeStepBeyondAnyScreen));
    }
}

void SetIconName(QWidget& window, const std::string& name) {
    // Done before the check for a system window, so Qt has the name even when the function returns
    // early.
    window.setWindowIconText(QString::fromStdString(name));  // _NET_WM_ICON_NAME, where Qt sets it
    X11Window native = NativeWindowOf(window);
    if (native.connection == nullptr) return;
    // WM_ICON_NAME as Latin-1 where the name allows, else as UTF-8.
    const QString text = QString::fromStdString(name);
    // "Größe" stays below 0x100 throughout and goes out as STRING, one byte a character. "Łódź"
    // starts with U+0141, so the whole name goes out as UTF-8.
    const bool latin1 = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
    const QByteArray bytes = latin1 ? text.toLatin1() : text.toUtf8();
    // The UTF8_STRING atom is looked up only when needed, as that waits for the server.
    const xcb_atom_t type = latin1 ? xcb_atom_t{XCB_ATOM_STRING} : Atom(native.connection, "UTF8_STRING");
    xcb_change_property(native.connection, XCB_PROP_MODE_REPLACE, native.id, XCB_ATOM_WM_ICON_NAME, type, 8,
                        static_cast<uint32_t>(bytes.size()), bytes.constData());
    xcb_flush(native.connection);
}

}  // namespace vcl::qt

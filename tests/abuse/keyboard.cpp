/*
 * Builds synthetic keyboard input for Qt windows, with the modifier presses and the text that go
 * with a key. The short form of Key derives the text from the key and modifiers, while TypeText
 * starts from characters and looks up their keys. Both end in the long form of Key, which sends
 * its events to whichever window has the focus at that moment.
 */
#include "keyboard.h"

#include <iterator>
#include <utility>

#include "uKurswandler1.h"
#include "vcl/qt/qt_backend.h"

// Ends in a plus sign so that a key name can follow: Ctrl with Shift gives "Ctrl+Shift+".
QString ModifierNames(Qt::KeyboardModifiers modifiers) {
    QString names;
    if (modifiers & Qt::ControlModifier) names += "Ctrl+";
    if (modifiers & Qt::AltModifier) names += "Alt+";
    if (modifiers & Qt::ShiftModifier) names += "Shift+";
    if (modifiers & Qt::KeypadModifier) names += "Keypad+";
    return names;
}

// Entries that appear twice, such as Space and Tab, come up twice as often in an even pick by
// index.
const std::vector<NamedKey> kKeys = {
    {Qt::Key_A, "a"}, {Qt::Key_E, "e"}, {Qt::Key_I, "i"}, {Qt::Key_I, "i"}, {Qt::Key_S, "s"}, {Qt::Key_V, "v"},
    {Qt::Key_C, "c"}, {Qt::Key_X, "x"}, {Qt::Key_Z, "z"}, {Qt::Key_Y, "y"}, {Qt::Key_Q, "q"},
    {Qt::Key_0, "0"}, {Qt::Key_1, "1"}, {Qt::Key_2, "2"}, {Qt::Key_5, "5"}, {Qt::Key_9, "9"},
    {Qt::Key_Comma, ","}, {Qt::Key_Period, "."}, {Qt::Key_Minus, "-"}, {Qt::Key_Plus, "+"},
    {Qt::Key_Space, "Space"}, {Qt::Key_Space, "Space"}, {Qt::Key_Return, "Return"}, {Qt::Key_Return, "Return"},
    {Qt::Key_Enter, "Enter"}, {Qt::Key_Escape, "Escape"}, {Qt::Key_Tab, "Tab"}, {Qt::Key_Tab, "Tab"},
    {Qt::Key_Backtab, "Backtab"}, {Qt::Key_Left, "Left"}, {Qt::Key_Right, "Right"}, {Qt::Key_Up, "Up"},
    {Qt::Key_Down, "Down"}, {Qt::Key_Home, "Home"}, {Qt::Key_End, "End"}, {Qt::Key_PageUp, "PageUp"},
    {Qt::Key_Backspace, "Backspace"}, {Qt::Key_Delete, "Delete"}, {Qt::Key_Insert, "Insert"},
    {Qt::Key_F1, "F1"}, {Qt::Key_F4, "F4"}, {Qt::Key_F10, "F10"}, {Qt::Key_Menu, "Menu"},
    {Qt::Key_Alt, "Alt"}, {Qt::Key_Shift, "Shift"}, {Qt::Key_Control, "Control"}, {Qt::Key_CapsLock, "CapsLock"},
};

QString TextOf(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        const int offset = key - Qt::Key_A;
        // Ctrl turns a letter into its control character and wins over Shift: Ctrl+C has offset 2
        // and gives character 3.
        if (modifiers & Qt::ControlModifier) return QChar(static_cast<char16_t>(1 + offset));
        return QChar(static_cast<char16_t>(((modifiers & Qt::ShiftModifier) ? u'A' : u'a') + offset));
    }
    // Qt's key codes equal ASCII in this range. Shift is ignored here, so Shift+1 still gives "1".
    if (key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde) return QChar(static_cast<char16_t>(key));
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return QStringLiteral("\r");
    case Qt::Key_Escape: return QStringLiteral("\x1b");
    case Qt::Key_Tab: return QStringLiteral("\t");
    case Qt::Key_Backspace: return QStringLiteral("\b");
    case Qt::Key_Delete: return QStringLiteral("\x7f");
    default: return {};
    }
}

Qt::Key KeyOf(const QString& character) {
    if (character.size() != 1) return Qt::Key_unknown;
    const char16_t code = character.at(0).toUpper().unicode();
    // Qt names letter keys by their capitals, so "a" becomes 0x41, Key_A. The upper bound is
    // tested after the case change: a character whose capital lies above 0xFF has no key here.
    return code >= 0x20 && code <= 0xFF && code != 0x7F ? Qt::Key(code) : Qt::Key_unknown;
}

QWindow* KeyboardWindow() {
    QWindow* focus = QGuiApplication::focusWindow();
    return focus != nullptr ? focus : vcl::qt::WidgetOf(*Form1)->windowHandle();
}

// Ctrl+Shift+A as a click presses Shift, Control, A, then releases A, Control, Shift. Each
// modifier event carries only the other modifiers still held, plus the keypad flag if given. A
// Press leaves the modifiers down until a Release with the same set.
void Key(QTest::KeyAction action, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
    static const std::pair<Qt::KeyboardModifier, Qt::Key> kModifierKeys[] = {
        {Qt::ShiftModifier, Qt::Key_Shift}, {Qt::ControlModifier, Qt::Key_Control}, {Qt::AltModifier, Qt::Key_Alt}};
    Qt::KeyboardModifiers held = modifiers & Qt::KeypadModifier;
    if (action != QTest::Release) {
        for (const auto& [modifier, modifierKey] : kModifierKeys) {
            if (!(modifiers & modifier)) continue;
            // The window is looked up anew for every event, because an earlier one may have moved
            // the focus.
            QTest::simulateEvent(KeyboardWindow(), true, modifierKey, held, {}, false);
            held |= modifier;
        }
        QTest::simulateEvent(KeyboardWindow(), true, key, modifiers, text, false);
    }
    if (action != QTest::Press) {
        QTest::simulateEvent(KeyboardWindow(), false, key, modifiers, text, false);
        held = modifiers;
        for (auto it = std::rbegin(kModifierKeys); it != std::rend(kModifierKeys); ++it) {
            if (!(modifiers & it->first)) continue;
            held &= ~Qt::KeyboardModifiers(it->first);
            QTest::simulateEvent(KeyboardWindow(), false, it->second, held, {}, false);
        }
    }
}

void Key(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    Key(QTest::Click, key, modifiers, TextOf(key, modifiers));
}

void TypeText(const QString& text) {
    // No Shift is sent for capitals; the text alone carries the case, and a character without a
    // key still goes out as Key_unknown with its text.
    for (QChar c : text) Key(QTest::Click, KeyOf(QString(c)), Qt::NoModifier, QString(c));
}

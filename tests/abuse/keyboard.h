// The keyboard as the abuse drives it: key events as X11 delivers them, each sent to the
// window that has the keyboard at that moment.
//
//   Key(Qt::Key_I, Qt::AltModifier)      Alt pressed, i pressed and released (text "i"), Alt released
//   Key(QTest::Press, Qt::Key_Space, {}) a press whose release never comes
//   TypeText("12,50")                    one key click per character
#pragma once

#include <vector>

#include <QString>
#include <QWindow>
#include <QtTest>

struct NamedKey {
    Qt::Key key;
    const char* name;
};

// The keys the abuse presses at random; some twice, to come up more often.
extern const std::vector<NamedKey> kKeys;

// "Ctrl+Alt+Shift+" and the like, for the log.
QString ModifierNames(Qt::KeyboardModifiers modifiers);

// The text a keyboard sends with a key, as X11 does: the letter in the case Shift gives it, a
// control character with Ctrl, the character of a digit or sign, and the control codes of
// Return, Escape, Tab, Backspace and Delete.
QString TextOf(Qt::Key key, Qt::KeyboardModifiers modifiers);

// The key code a keyboard reports for a typed character: its upper case for the characters
// that have a key of their own (Latin-1), no key for the rest.
Qt::Key KeyOf(const QString& character);

// The window that the keyboard's input goes to: the focus window, else the main window.
QWindow* KeyboardWindow();

// Key events as a keyboard sends them: the modifiers pressed first and released last, each
// event to KeyboardWindow() at that moment (a menu that one key closes is gone for the next).
void Key(QTest::KeyAction action, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text = {});
// A click of the key with the text it types.
void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Types `text`, one key click per character.
void TypeText(const QString& text);

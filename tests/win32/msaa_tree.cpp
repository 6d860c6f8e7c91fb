// What a screen reader reads of a window through MSAA, one line per object, children indented:
//   role 'name' value='…' readonly keys=Alt+I
//   msaa_tree.exe <window title> [press <button name> | type <text>]
// Waits up to 20 s for a visible top-level window with that title, reads its client area's
// accessible object (AccessibleObjectFromWindow) and walks its children (AccessibleChildren).
// "press" runs the default action of the push button of that name instead; "type" puts the
// text into the window's first edit field, as typing it would.
#include <windows.h>
#include <oleacc.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>
#include <vector>

#include "utf16/utf16.h"

namespace {

// Travels through EnumWindows as its LPARAM: title is the text wanted, window stays null until a
// match is stored.
struct Found {
    std::wstring title;
    HWND window = nullptr;
};

// Returning TRUE lets the enumeration go on, FALSE ends it at the first match. The title must
// match whole and in case; a hidden window is passed over even if its title matches.
BOOL CALLBACK MatchTitle(HWND hwnd, LPARAM data) {
    auto* found = reinterpret_cast<Found*>(data);
    wchar_t title[256] = {};
    GetWindowTextW(hwnd, title, 256);
    if (!IsWindowVisible(hwnd) || found->title != title) return TRUE;
    found->window = hwnd;
    return FALSE;
}

// Up to 200 rounds with a pause of 100 ms after each miss; null when no round finds the window.
HWND WaitForWindow(const std::wstring& title) {
    Found found{title};
    for (int i = 0; i < 200 && found.window == nullptr; ++i) {
        EnumWindows(MatchTitle, reinterpret_cast<LPARAM>(&found));
        if (found.window == nullptr) Sleep(100);
    }
    return found.window;
}

// The text on one line: a line break (CR LF or LF) is written "\n".
std::string Text(BSTR text) {
    // The length comes from the BSTR itself, not from a search for a terminating zero.
    const std::string narrow = text != nullptr ? utf16::Narrow(std::wstring_view(text, SysStringLen(text))) : std::string();
    SysFreeString(text);
    std::string line;
    for (char c : narrow) {
        if (c == '\n') line += "\\n";
        else if (c != '\r') line += c;
    }
    return line;
}

// Child id CHILDID_SELF makes a query answer for the object itself and not for one of its
// children.
VARIANT Self() {
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    return self;
}

std::string RoleName(LONG role) {
    switch (role) {
    case ROLE_SYSTEM_CLIENT: return "client";
    case ROLE_SYSTEM_WINDOW: return "window";
    case ROLE_SYSTEM_DIALOG: return "dialog";
    case ROLE_SYSTEM_STATICTEXT: return "text";
    case ROLE_SYSTEM_TEXT: return "editable text";
    case ROLE_SYSTEM_GRAPHIC: return "graphic";
    case ROLE_SYSTEM_PUSHBUTTON: return "push button";
    case ROLE_SYSTEM_WHITESPACE: return "white space";
    default: return "role " + std::to_string(role);
    }
}

std::string Line(IAccessible* object) {
    const VARIANT self = Self();
    BSTR text = nullptr;
    object->get_accName(self, &text);
    const std::string name = Text(text);
    VARIANT role;
    VariantInit(&role);
    object->get_accRole(self, &role);
    // A role that is not a number is passed on as -1 and reads "role -1".
    std::string line = RoleName(role.vt == VT_I4 ? role.lVal : -1) + " '" + name + "'";
    // Text has freed the string this pointer held, so it is cleared before the next query.
    text = nullptr;
    // Compared with S_OK and not tested by SUCCEEDED, because S_FALSE also counts as success but
    // means there is nothing to show.
    if (object->get_accValue(self, &text) == S_OK) line += " value='" + Text(text) + "'";
    VARIANT state;
    VariantInit(&state);
    if (object->get_accState(self, &state) == S_OK && state.vt == VT_I4 && (state.lVal & STATE_SYSTEM_READONLY) != 0)
        line += " readonly";
    text = nullptr;
    if (object->get_accKeyboardShortcut(self, &text) == S_OK) line += " keys=" + Text(text);
    return line;
}

// The caller owns one reference to each returned object and must release it. Children given only
// as a number, without an object of their own, are left out.
std::vector<IAccessible*> ChildrenOf(IAccessible* object) {
    long count = 0;
    object->get_accChildCount(&count);
    std::vector<VARIANT> slots(static_cast<size_t>(count));
    long obtained = 0;
    std::vector<IAccessible*> children;
    if (count == 0 || FAILED(AccessibleChildren(object, 0, count, slots.data(), &obtained))) return children;
    // Fewer slots may be filled than were asked for, so the loop runs to obtained, not to count.
    for (long i = 0; i < obtained; ++i) {
        VARIANT& slot = slots[static_cast<size_t>(i)];
        IAccessible* child = nullptr;
        if (slot.vt == VT_DISPATCH && slot.pdispVal != nullptr)
            slot.pdispVal->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(&child));
        // Drops the slot's own reference. QueryInterface has already added one for child, which
        // keeps it alive.
        VariantClear(&slot);
        if (child != nullptr) children.push_back(child);
    }
    return children;
}

void Dump(IAccessible* object, int depth) {
    // Two blanks per level: at depth 2 the line starts after four.
    std::printf("%s%s\n", std::string(static_cast<size_t>(depth) * 2, ' ').c_str(), Line(object).c_str());
    for (IAccessible* child : ChildrenOf(object)) {
        Dump(child, depth + 1);
        child->Release();
    }
}

// Depth first, the object itself before its children. The name is compared as Text writes it, and
// the result is true only if the default action succeeded.
bool Press(IAccessible* object, const std::string& name) {
    const VARIANT self = Self();
    BSTR text = nullptr;
    VARIANT role;
    VariantInit(&role);
    object->get_accName(self, &text);
    object->get_accRole(self, &role);
    if (Text(text) == name && role.vt == VT_I4 && role.lVal == ROLE_SYSTEM_PUSHBUTTON)
        return SUCCEEDED(object->accDoDefaultAction(self));
    bool pressed = false;
    for (IAccessible* child : ChildrenOf(object)) {
        // Once one button is pressed the short circuit skips the remaining siblings, but the loop
        // goes on so that each child is released.
        pressed = pressed || Press(child, name);
        child->Release();
    }
    return pressed;
}

}  // namespace

// Exit code 2 means wrong usage, 1 a failed step, 0 success.
int wmain(int argc, wchar_t** argv) {
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: msaa_tree.exe <window title> [press <button name>]\n");
        return 2;
    }
    _setmode(_fileno(stdout), _O_BINARY);  // UTF-8 and LF, as written
    HWND window = WaitForWindow(argv[1]);
    if (window == nullptr) {
        std::fprintf(stderr, "no window titled %s\n", utf16::Narrow(argv[1]).c_str());
        return 1;
    }
    CoInitialize(nullptr);
    IAccessible* root = nullptr;
    const HRESULT result = AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                                      reinterpret_cast<void**>(&root));
    if (FAILED(result) || root == nullptr) {
        std::fprintf(stderr, "no accessible object: 0x%08lx\n", static_cast<unsigned long>(result));
        return 1;
    }
    int status = 0;
    if (argc == 4 && std::wstring(argv[2]) == L"type") {
        // Searches the window's direct children only, not deeper levels.
        HWND field = FindWindowExW(window, nullptr, L"Edit", nullptr);
        // WM_SETTEXT replaces the field's whole content; a result of zero counts as failure.
        status = field != nullptr && SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(argv[3])) ? 0 : 1;
    } else if (argc == 4) {
        if (!Press(root, utf16::Narrow(argv[3]))) {
            std::fprintf(stderr, "no push button %s to press\n", utf16::Narrow(argv[3]).c_str());
            status = 1;
        }
    } else {
        Dump(root, 0);
    }
    // The last reference has to go before COM is shut down.
    root->Release();
    CoUninitialize();
    return status;
}

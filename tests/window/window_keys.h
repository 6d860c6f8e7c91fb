// What the main window does with each key, by the control that has the focus: one table for the
// Qt window tests (test_commands.cpp) and the Win32 ones (test_win32_window.cpp), each of which
// sends the keys the way its toolkit delivers them.
#pragma once

#include <string>
#include <vector>

#include "vcl/backend.h"

namespace window_keys {

enum Effect { Nothing, Converts, Informs, Closes, Types };
enum class Key { I, S, X, Space, Escape, Enter, KeypadEnter };

struct KeyRow {
    std::string name;   // "Alt+I in EdtDollar"
    std::string focus;  // the control that has the focus
    Key key;
    bool alt = false;
    bool shift = false;
    bool ctrl = false;
    Effect effect = Nothing;
};

// The focus, a key and what it does; "12,50" stands in the amount field.
inline std::vector<KeyRow> KeyRows() {
    std::vector<KeyRow> rows;
    for (const std::string focus : {"EdtDollar", "EdtKurs", "BitBtnDollarInEuro", "BitBtnInformation", "BitBtnSchliessen"}) {
        const bool onButton = focus.rfind("BitBtn", 0) == 0;
        const bool editable = focus == "EdtDollar";
        const Effect ofButton = focus == "BitBtnDollarInEuro" ? Converts : focus == "BitBtnInformation" ? Informs : Closes;
        auto row = [&](const char* what, Key key, bool alt, bool shift, bool ctrl, Effect effect) {
            rows.push_back({std::string(what) + " in " + focus, focus, key, alt, shift, ctrl, effect});
        };
        row("Alt+I", Key::I, true, false, false, Converts);  // the convert button is asked first
        row("Alt+Shift+I", Key::I, true, true, false, Converts);
        row("Alt+S", Key::S, true, false, false, Closes);
        row("Alt+X", Key::X, true, false, false, Nothing);
        row("Alt+Space", Key::Space, true, false, false, Nothing);  // left to the window menu
        row("i", Key::I, false, false, false, onButton ? Converts : editable ? Types : Nothing);
        row("I", Key::I, false, true, false, onButton ? Converts : editable ? Types : Nothing);
        row("s", Key::S, false, false, false, onButton ? Closes : editable ? Types : Nothing);
        row("x", Key::X, false, false, false, editable ? Types : Nothing);
        row("Escape", Key::Escape, false, false, false, Nothing);
        row("Ctrl+I", Key::I, false, false, true, Nothing);
        row("Enter", Key::Enter, false, false, false, onButton ? ofButton : Nothing);
        row("keypad Enter", Key::KeypadEnter, false, false, false, onButton ? ofButton : Nothing);
        row("Space", Key::Space, false, false, false, onButton ? ofButton : editable ? Types : Nothing);
        row("Shift+Enter", Key::Enter, false, true, false, Nothing);
        row("Ctrl+Enter", Key::Enter, false, false, true, Nothing);
        row("Alt+Enter", Key::Enter, true, false, false, Nothing);
    }
    return rows;
}

// The arrow keys on a button move the focus along the tab order.
struct ArrowRow {
    const char* name;
    const char* from;
    vcl::TKeyCode key;
    const char* to;
};

inline constexpr ArrowRow kArrowRows[] = {
    {"convert Left", "BitBtnDollarInEuro", vcl::TKeyCode::Left, "EdtEuro"},
    {"convert Up", "BitBtnDollarInEuro", vcl::TKeyCode::Up, "EdtEuro"},
    {"convert Right", "BitBtnDollarInEuro", vcl::TKeyCode::Right, "BitBtnInformation"},
    {"information Down", "BitBtnInformation", vcl::TKeyCode::Down, "BitBtnSchliessen"},
    {"close Right", "BitBtnSchliessen", vcl::TKeyCode::Right, "EdtKurs"},
    {"close Down", "BitBtnSchliessen", vcl::TKeyCode::Down, "EdtKurs"},
    {"close Left", "BitBtnSchliessen", vcl::TKeyCode::Left, "BitBtnInformation"},
};

// Tab from the amount field, all the way round.
inline const std::vector<std::string> kTabOrder = {"EdtEuro", "BitBtnDollarInEuro", "BitBtnInformation",
                                                   "BitBtnSchliessen", "EdtKurs", "EdtDollar"};

}  // namespace window_keys

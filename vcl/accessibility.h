// What a screen reader is told about a control, decided here once for every backend: its
// role, its name, its value, the key that presses it and whether it can be edited.
//   form "Notizen (V2.1)"                   -> Window, named by its caption
//   label "Länge in Metern:"                -> Label, its caption
//   panel "Notizen"                         -> Label, its caption
//   edit field on the "Breite:" row          -> Text, "Breite: in cm = … mm" (the labels on its row)
//   picture with an AccessibleName          -> Graphic, that name
//   button "&Schließen"                      -> Button "Schließen", shortcut "Alt+S"
//   button " cm &in mm" made before "&Information" -> Button "cm in mm", "Alt+I"; "Information" none
//   bevel                                    -> Filler, no name
#pragma once

#include <string>

namespace vcl {

class TBitBtn;
class TControl;

// Dialog: a box the backend makes of the system's own controls.
enum class TAccessibleRole { Window, Dialog, Label, Text, Graphic, Button, Filler };

struct TAccessibleFacts {
    TAccessibleRole role = TAccessibleRole::Filler;
    std::string name;
    std::string value;     // what an edit field holds
    std::string shortcut;  // "Alt+S", or "" where no key presses it
    bool readOnly = false;
};

TAccessibleFacts AccessibleFactsOf(const TControl& control);

// "Alt+" and the button's accelerator, upper case, when typing it presses this button wherever
// the focus is on its form; "" when it marks none or a button made before it takes that key.
std::string AcceleratorShortcut(const TBitBtn& button);

}  // namespace vcl

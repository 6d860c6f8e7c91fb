/*
 * Derives what a screen reader is told from a control's runtime type and its current properties.
 * AccessibleFactsOf picks the role by type; for a button it also asks AcceleratorShortcut, which
 * searches the form's controls for an earlier claim to the same key. Nothing is cached here, so
 * each call works from the captions as they are then.
 */
#include "vcl/accessibility.h"

#include "vcl/buttons.h"
#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/stdctrls.h"

namespace vcl {
namespace {

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    // The second search cannot fail, since a non-blank was found: "  OK " gives first 2, last 3
    // and so a length of 2.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string UpperAscii(std::string text) {
    // Only a to z change; the bytes of a UTF-8 "ü" stay as they are, so its shortcut reads
    // "Alt+ü".
    for (char& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return text;
}

// Whether a focusable button made before `button` on its form has the same accelerator: the
// form offers a typed character to its buttons in creation order.
bool TakenBefore(const TBitBtn& button, const std::string& accelerator) {
    const TCustomForm* form = GetParentForm(button.Parent());
    if (form == nullptr) return false;
    for (TControl* control : form->Controls()) {
        auto* other = dynamic_cast<TBitBtn*>(control);
        // Reaching the button itself ends the search, so a later button with the same key does not
        // cost it the shortcut.
        if (other == &button) return false;
        // An earlier button that cannot take the focus does not claim the key.
        if (other != nullptr && other->CanFocus() && AcceleratorMatches(accelerator, AcceleratorOf(other->Caption())))
            return true;
    }
    return false;
}

TAccessibleFacts Facts(TAccessibleRole role, std::string name) {
    TAccessibleFacts facts;
    facts.role = role;
    facts.name = std::move(name);
    return facts;
}

}  // namespace

std::string AcceleratorShortcut(const TBitBtn& button) {
    const std::string accelerator = AcceleratorOf(button.Caption());
    if (accelerator.empty() || TakenBefore(button, accelerator)) return {};
    return "Alt+" + UpperAscii(accelerator);
}

// The first matching type decides, and a class derived from one of these gets its base's role. A
// control that matches none ends as Filler.
TAccessibleFacts AccessibleFactsOf(const TControl& control) {
    if (auto* form = dynamic_cast<const TCustomForm*>(&control)) return Facts(TAccessibleRole::Window, form->Caption());
    if (auto* label = dynamic_cast<const TLabel*>(&control)) return Facts(TAccessibleRole::Label, label->Caption());
    if (auto* panel = dynamic_cast<const TPanel*>(&control)) return Facts(TAccessibleRole::Label, panel->Caption());
    if (dynamic_cast<const TImage*>(&control) != nullptr) return Facts(TAccessibleRole::Graphic, control.AccessibleName());
    if (auto* edit = dynamic_cast<const TEdit*>(&control)) {
        TAccessibleFacts facts = Facts(TAccessibleRole::Text, edit->AccessibleName());
        facts.value = edit->Text();
        facts.readOnly = edit->ReadOnly();
        return facts;
    }
    if (auto* button = dynamic_cast<const TBitBtn*>(&control)) {
        // The spoken name loses marks and outer blanks, while the shortcut below is worked out
        // from the raw caption, which still has the mark.
        TAccessibleFacts facts = Facts(TAccessibleRole::Button, Trimmed(CaptionWithoutMarks(button->Caption())));
        facts.shortcut = AcceleratorShortcut(*button);
        return facts;
    }
    return Facts(TAccessibleRole::Filler, control.AccessibleName());
}

}  // namespace vcl

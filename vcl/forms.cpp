#include "vcl/forms.h"

#include <algorithm>

#include "vcl/application.h"
#include "vcl/seams.h"
#include "vcl/stdctrls.h"

namespace vcl {

std::function<int(const TFont&)> seams::textHeight;

namespace {

// H, the height of "0" in the font.
int TextHeight(const TFont& font) { return seams::textHeight ? seams::textHeight(font) : backend::LineHeight(font); }

}  // namespace

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner) {
    auto peer = backend::CreateFormPeer(*this);
    formPeer_ = peer.get();
    AttachPeer(std::move(peer), /*fontAtLoaded=*/true);
}

TCustomForm::~TCustomForm() {
    // The controls go first, while this window still stands.
    DestroyComponents();
}

void TCustomForm::ControlRemoved(TControl* control) {
    if (control == activeControl_) activeControl_ = nullptr;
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
        formPeer_->SetCaption(caption_);
    } else if (name == "Left") {
        designPosition_.x = static_cast<int>(IntegerValue(property));
    } else if (name == "Top") {
        designPosition_.y = static_cast<int>(IntegerValue(property));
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
        FontChanged();
    }
    int h = TextHeight(Font());
    if (h == designTextHeight_) return;
    for (TControl* control : Controls()) control->ChangeScale(h, designTextHeight_);
    clientWidth_ = MulDiv(clientWidth_, h, designTextHeight_);
    clientHeight_ = MulDiv(clientHeight_, h, designTextHeight_);
}

void TCustomForm::Loaded() {
    TWinControl::Loaded();
    ScaleToScreen();
    formPeer_->SetFixedClientSize({clientWidth_, clientHeight_});
    ApplyTabOrder();
    NameFieldsByTheirRows();
}

namespace {

// A label stands on a field's row when its vertical centre lies within the field.
bool OnRowOf(const TControl& label, const TControl& field) {
    const int centre = label.Top() + label.Height() / 2;
    return centre >= field.Top() && centre < field.Top() + field.Height();
}

// "Kurs:    1 US-Dollar  =" -> "Kurs: 1 US-Dollar =": blanks as a reader speaks them.
std::string Simplified(const std::string& text) {
    std::string simple;
    for (char c : text) {
        if (c != ' ' || (!simple.empty() && simple.back() != ' ')) simple += c;
    }
    while (!simple.empty() && simple.back() == ' ') simple.pop_back();
    return simple;
}

}  // namespace

void TCustomForm::NameFieldsByTheirRows() {
    // For a screen reader each edit field is labelled by the labels on its row, left to right,
    // joined by " … " where the field stands between them ("Kurs: … Euro").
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
        std::string name;
        for (TLabel* label : labels) {
            label->SetLabelled(*field);
            name += (name.empty() ? "" : " … ") + Simplified(label->Caption());
        }
        field->SetAccessibleName(name);
    }
}

void TCustomForm::ApplyTabOrder() {
    std::vector<TWinControlPeer*> order;
    for (TWinControl* control : TabList()) {
        if (control->TakesFocus()) order.push_back(&control->WinPeer());
    }
    formPeer_->SetTabOrder(order);
}

void TCustomForm::FocusFirstControl() {
    for (TWinControl* control : TabList()) {
        if (control->TabStop() && control->TakesFocus() && control->Visible() && control->Enabled()) {
            control->SetFocus();
            return;
        }
    }
}

void TCustomForm::PlaceOnScreen() {
    placedOuter_ = formPeer_->OuterSize();
    formPeer_->MoveTo(CentredTopLeft(backend::PrimaryScreen(), placedOuter_));
}

void TCustomForm::Activated() {
    Guarded(this, [this] {
        // A window manager adds its frame only once the window is up; centre again by the real
        // outer size if it differs from the one used before showing.
        if (placementPending_) {
            placementPending_ = false;
            if (formPeer_->OuterSize() != placedOuter_) PlaceOnScreen();
        }
        if (activeControl_ != nullptr && activeControl_->Enabled() && !activeControl_->Focused()) activeControl_->SetFocus();
    });
}

void TCustomForm::FrameChanged() {
    Guarded(this, [this] {
        if (centredAtFirstShowing_) PlaceOnScreen();
    });
}

void TCustomForm::CreateHandle() { formPeer_->CreateHandle(); }

void TCustomForm::Show(TShowMode mode) {
    PrepareFirstShowing();
    formPeer_->Show(mode);
}

void TCustomForm::PrepareFirstShowing() {
    if (shownBefore_) return;
    shownBefore_ = true;
    if (position_ == TPosition::poScreenCenter) {
        PlaceOnScreen();
        placementPending_ = true;
        centredAtFirstShowing_ = true;
    } else {
        formPeer_->MoveTo(designPosition_);
    }
    if (activeControl_ == nullptr) FocusFirstControl();
}

void TCustomForm::Close() {
    // No close query and no close handler are set: the answer is yes, the action caHide.
    TCloseAction action = TCloseAction::caHide;
    if (Application != nullptr && Application->MainForm() == this) {
        Application->Terminate();
    } else if (action == TCloseAction::caHide) {
        formPeer_->Hide();
    }
}

void TCustomForm::CloseRequested() {
    // The window stays until the event loop has ended.
    Guarded(this, [this] { Close(); });
}

std::string AcceleratorCharacter(const TKeyPress& key) {
    const auto first = key.text.empty() ? 0u : static_cast<unsigned char>(key.text[0]);
    if (first >= 0x20 && first != 0x7F) return key.text;
    if (key.code >= TKeyCode::A && key.code <= TKeyCode::Z) {
        const char letter = static_cast<char>(static_cast<int>(key.code));
        return std::string(1, key.shift ? letter : static_cast<char>(letter - 'A' + 'a'));
    }
    return {};
}

TKeyResult TCustomForm::KeyPreview(TWinControl* target, const TKeyPress& key) {
    // A control whose handler failed on the key took it.
    TKeyResult result = TKeyResult::Taken;
    Guarded(this, [&] { result = PreviewKey(target != nullptr && target != this ? target : ActiveControl(), key); });
    return result;
}

TKeyResult TCustomForm::PreviewKey(TWinControl* focused, const TKeyPress& key) {
    if (key.code == TKeyCode::Tab && !key.ctrl && !key.alt) {
        SelectNext(focused, !key.shift);
        return TKeyResult::Taken;
    }
    const std::string character = AcceleratorCharacter(key);
    if (character.empty() || key.ctrl) return TKeyResult::Pass;
    if (key.alt) {
        // Alt+Space belongs to the window menu; any other Alt character goes to no field,
        // taken by a button or not.
        if (character == " ") return TKeyResult::WindowMenu;
        OfferCharacter(character);
        return TKeyResult::Taken;
    }
    if (focused != nullptr && focused->WantsCharacters()) return TKeyResult::Pass;
    return OfferCharacter(character) ? TKeyResult::Taken : TKeyResult::Pass;
}

void TCustomForm::SelectNext(TWinControl* current, bool forward) {
    const std::vector<TWinControl*>& list = TabList();
    const auto count = static_cast<std::ptrdiff_t>(list.size());
    const std::ptrdiff_t start = std::find(list.begin(), list.end(), current) - list.begin();
    for (std::ptrdiff_t step = 1; step <= count; ++step) {
        const std::ptrdiff_t at = ((forward ? start + step : start - step) % count + count) % count;
        TWinControl* candidate = list[static_cast<size_t>(at)];
        if (candidate->TabStop() && candidate->CanFocus()) {
            candidate->SetFocus();
            return;
        }
    }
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

}  // namespace vcl

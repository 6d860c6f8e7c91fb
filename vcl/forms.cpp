#include "vcl/forms.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <vector>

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

// Run in this destructor and not left to the base: here virtual calls still reach this class's
// `ControlRemoved`, and `activeControl_` still exists.
TCustomForm::~TCustomForm() {
    // The controls go first, while this window still stands.
    DestroyComponents();
}

void TCustomForm::ControlRemoved(TControl* control) {
    // Only the addresses are compared. Without the reset, `Activated` would call into a control
    // that is gone.
    if (control == activeControl_) activeControl_ = nullptr;
}

void TCustomForm::ReadFormLayout(std::string_view layout, const std::string& className) {
    TLayoutObject root = ParseLayout(layout);
    // Checked before any property is applied, so a layout of the wrong class leaves the form as it
    // was.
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
        // Kept as design values for now; `ScaleToScreen` converts them before the peer gets the
        // size.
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
        // `ScaleToScreen` uses 96 as the fixed design resolution, so a layout made for another one
        // is refused.
        if (IntegerValue(property) != 96) InvalidValue(property);
    } else if (name == "TextHeight") {
        designTextHeight_ = static_cast<int>(IntegerValue(property));
        // This value is the divisor in `ScaleToScreen`, so zero must not get through.
        if (designTextHeight_ <= 0) InvalidValue(property);
    } else {
        TWinControl::SetProperty(property);
    }
}

// Works in two steps: the font follows the screen resolution, then everything else follows the
// measured height of that font. At 120 dpi a font height of 12 becomes 15; if the text then
// measures 16 against a design height of 13, a client width of 260 becomes 320.
void TCustomForm::ScaleToScreen() {
    int dpi = ScreenPixelsPerInch();
    if (dpi != 96) {
        Font().height = MulDiv(Font().height, dpi, 96);
        // The height was changed directly through the reference, so the change has to be
        // announced, and before the text is measured.
        FontChanged();
    }
    int h = TextHeight(Font());
    // Skips only the scaling of controls and client size; a font change made above stays.
    if (h == designTextHeight_) return;
    for (TControl* control : Controls()) control->ChangeScale(h, designTextHeight_);
    clientWidth_ = MulDiv(clientWidth_, h, designTextHeight_);
    clientHeight_ = MulDiv(clientHeight_, h, designTextHeight_);
}

namespace {

void ForEachControl(const TWinControl& parent, const std::function<void(TControl&)>& visit) {
    for (TControl* control : parent.Controls()) {
        visit(*control);
        if (auto* windowed = dynamic_cast<TWinControl*>(control)) ForEachControl(*windowed, visit);
    }
}

}  // namespace

namespace {

int BlanksIn(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), ' ')); }

// Once a stretch has been drawn, the measured widths show how the toolkit realises it, and a
// change of the blank spacing alone needs no new face: the spacing (within -2..2 in all) after
// which the label missing most misses least, where that is within what it may miss and less
// than now; otherwise no change.
TStandInFit SpacingAlone(const std::vector<TWidthSample>& samples, int spacingNow) {
    TStandInFit best;
    int bestMiss = std::min(WidthMiss(samples), 1000 + 1);
    for (const int spacing : {-1, 1, -2, 2}) {
        if (std::abs(spacingNow + spacing) > 2) continue;
        std::vector<TWidthSample> spaced = samples;
        for (TWidthSample& sample : spaced) sample.measured += sample.blanks * spacing;
        if (const int miss = WidthMiss(spaced); miss < bestMiss) {
            best = {100, spacing};
            bestMiss = miss;
        }
    }
    return best;
}

// Draws the labels in the face at the stretch and with the blank spacing, or, with
// `labels` false, every other control in it at the stretch.
void DrawFaceAs(TWinControl& parent, const std::string& face, const TFont& drawn, bool labels) {
    ForEachControl(parent, [&](TControl& control) {
        auto* label = dynamic_cast<TLabel*>(&control);
        TFont& font = control.Font();
        if (font.name != face || (label != nullptr) != labels) return;
        const int spacing = labels ? drawn.blankSpacing : 0;
        if (font.stretch == drawn.stretch && font.blankSpacing == spacing) return;
        font.stretch = drawn.stretch;
        font.blankSpacing = spacing;
        control.FontChanged();
        if (label != nullptr) label->AdjustBounds();
    });
}

}  // namespace

// A face that stands in for a missing one is stretched, and its labels' blanks spaced, until
// the auto-sized labels written in it have their designed widths again (StandInFit). The
// toolkit may draw a stretch wider or narrower than asked, so the labels are measured again
// after each change, a few times, and the best kept (after the first, a change of the blank
// spacing alone is preferred where it suffices: each new stretch loads a face anew); then every other control in the face, at
// every size, takes that stretch, once (each font a field is given is one it lays out anew).
void TCustomForm::FitStandInFaces() {
    std::map<std::string, std::vector<TLabel*>> faces;
    ForEachControl(*this, [&](TControl& control) {
        auto* label = dynamic_cast<TLabel*>(&control);
        if (label != nullptr && label->AutoSize() && NarrowedWhereMissing(label->Font())) faces[label->Font().name].push_back(label);
    });
    for (const auto& [name, labels] : faces) {
        auto samples = [&labels = labels] {
            std::vector<TWidthSample> measured;
            for (const TLabel* label : labels) measured.push_back({label->Width(), label->DesignedWidth(), BlanksIn(label->Caption())});
            return measured;
        };
        TFont drawn = labels.front()->Font();
        TFont best = drawn;
        int bestMiss = WidthMiss(samples());
        for (int round = 0; round < 4; ++round) {
            const std::vector<TWidthSample> measured = samples();
            TStandInFit change = round > 0 ? SpacingAlone(measured, drawn.blankSpacing) : TStandInFit{};
            if (change == TStandInFit{}) change = StandInFit(drawn, measured);
            if (change == TStandInFit{}) break;
            drawn.stretch = std::clamp(MulDiv(drawn.stretch, change.stretch, 100), 50, 150);
            drawn.blankSpacing = std::clamp(drawn.blankSpacing + change.blankSpacing, -2, 2);
            DrawFaceAs(*this, name, drawn, true);
            if (const int miss = WidthMiss(samples()); miss < bestMiss) {
                best = drawn;
                bestMiss = miss;
            }
        }
        DrawFaceAs(*this, name, best, true);
        DrawFaceAs(*this, name, best, false);
    }
}

void TCustomForm::Loaded() {
    TWinControl::Loaded();
    ScaleToScreen();
    FitStandInFaces();
    formPeer_->SetFixedClientSize({clientWidth_, clientHeight_});
    ApplyTabOrder();
    NameFieldsByTheirRows();
}

namespace {

// A label stands on a field's row when its vertical centre lies within the field.
bool OnRowOf(const TControl& label, const TControl& field) {
    const int centre = label.Top() + label.Height() / 2;
    // The lower edge is exclusive. A field at top 40 with height 21 covers 40 to 60: a label at
    // top 44 with height 13 has its centre at 50 and belongs to it, one at top 55 has 61 and does
    // not.
    return centre >= field.Top() && centre < field.Top() + field.Height();
}

// "Breite:    in  cm  =" -> "Breite: in cm =": blanks as a reader speaks them.
std::string Simplified(const std::string& text) {
    std::string simple;
    for (char c : text) {
        // A blank is dropped at the start and after another blank. Going byte by byte does not
        // damage UTF-8, whose multi-byte characters contain no byte equal to a blank.
        if (c != ' ' || (!simple.empty() && simple.back() != ' ')) simple += c;
    }
    while (!simple.empty() && simple.back() == ' ') simple.pop_back();
    return simple;
}

}  // namespace

void TCustomForm::NameFieldsByTheirRows() {
    // For a screen reader each edit field is labelled by the labels on its row, left to right,
    // joined by " … " where the field stands between them ("Breite: … mm").
    for (TControl* control : Controls()) {
        auto* field = dynamic_cast<TEdit*>(control);
        if (field == nullptr) continue;
        std::vector<TLabel*> labels;
        for (TControl* other : Controls()) {
            auto* label = dynamic_cast<TLabel*>(other);
            if (label != nullptr && OnRowOf(*label, *field)) labels.push_back(label);
        }
        // A field with no label on its row gets no accessible name here.
        if (labels.empty()) continue;
        // `Controls()` is not ordered by position, so the reading order has to be made from the
        // left edges.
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
        // Controls that never take the focus, such as `TPanel`, are left out. `TabStop` is not
        // consulted here, unlike in `FocusFirstControl`.
        if (control->TakesFocus()) order.push_back(&control->WinPeer());
    }
    formPeer_->SetTabOrder(order);
}

// Takes the first control in the tab list that passes all four tests; if none does, the focus is
// left alone.
void TCustomForm::FocusFirstControl() {
    for (TWinControl* control : TabList()) {
        if (control->TabStop() && control->TakesFocus() && control->Visible() && control->Enabled()) {
            control->SetFocus();
            return;
        }
    }
}

void TCustomForm::PlaceOnScreen() {
    // Remembered so that `Activated` can tell whether the frame has changed the outer size since.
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
    // Later calls return above, so hiding and showing the window again does not move it from where
    // the user put it.
    shownBefore_ = true;
    if (position_ == TPosition::poScreenCenter) {
        PlaceOnScreen();
        placementPending_ = true;
        centredAtFirstShowing_ = true;
    } else {
        formPeer_->MoveTo(designPosition_);
    }
    // A control made active before the first showing keeps its claim.
    if (activeControl_ == nullptr) FocusFirstControl();
}

void TCustomForm::Close() {
    // No close query and no close handler are set: the answer is yes, the action caHide.
    TCloseAction action = TCloseAction::caHide;
    // The main form is not hidden here; it only asks the application to end. Other forms are
    // hidden and stay alive, so they can be shown again.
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
        // The second `% count` is there because `%` keeps the sign. With four entries, stepping
        // back from 0 gives -1 % 4 = -1, then -1 + 4 = 3, the last entry. An empty list never gets
        // here, so there is no division by zero; the last step comes round to `current` itself.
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
        // The first taker ends the search, so of two controls with the same accelerator the
        // earlier one wins.
        if (control->DialogChar(character)) return true;
    }
    return false;
}

TCustomForm* GetParentForm(TControl* control) {
    while (control != nullptr && control->Parent() != nullptr) control = control->Parent();
    // The climb ends at the topmost control, which need not be a form; the cast then gives null,
    // as it does for a null argument.
    return dynamic_cast<TCustomForm*>(control);
}

}  // namespace vcl

/*
 * Keeps the values of controls and passes each change on to the native peers, along with the
 * arithmetic for scaling and for fitting a substitute font. A layout property travels from
 * TWinControl to TControl to TFont and finally to TComponent, which rejects it. Parent and child
 * are linked in both directions, and SetParent and the destructors keep the two sides in step. A
 * leaf's constructor has to call AttachPeer before most setters may run, because they use the peer
 * unchecked. Fonts read from a layout are held back until Loaded.
 */
#include "vcl/controls.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>

#include "vcl/forms.h"

namespace vcl {

int MulDiv(int a, int b, int c) {
    // The 64-bit product cannot overflow for any two ints.
    int64_t product = static_cast<int64_t>(a) * b;
    int64_t quotient = product / c;
    int64_t remainder = product % c;
    // Division truncates towards zero, so a remainder of half the divisor or more moves the result
    // one step away from zero. For -11 * 120 / 96 the quotient is -13 and the remainder -72; 144
    // >= 96 makes it -14. The direction comes from product and c because the quotient may be 0 and
    // carry no sign, as with -1 * 1 / 2, which gives -1.
    if (2 * std::llabs(remainder) >= std::llabs(static_cast<int64_t>(c))) {
        quotient += ((product < 0) != (c < 0)) ? -1 : 1;
    }
    return static_cast<int>(quotient);
}

TColor ColorFromName(const std::string& name) {
    static const std::map<std::string, TColor> names = {
        {"clBlack", clBlack},   {"clNavy", clNavy},           {"clWhite", clWhite},
        {"clWindow", clWindow}, {"clWindowText", clWindowText}, {"clBtnFace", clBtnFace},
    };
    auto found = names.find(name);
    if (found == names.end()) throw EReadError("Unbekannte Farbe " + name);
    return found->second;
}

int ScreenPixelsPerInch() {
    // Asked of the backend once, so all conversions between points and pixels use the same value
    // for the whole run.
    static const int dpi = backend::ScreenPixelsPerInch();
    return dpi;
}

// ---------------------------------------------------------------------------------------------
// Fonts

int TFont::Size() const { return MulDiv(-height, 72, ScreenPixelsPerInch()); }

// Stores a negative height, the form that means character height. At 96 pixels per inch 8 points
// give -11, at 120 they give -13. Sizes are whole points, so a height does not always survive the
// way through Size and back: -10 becomes 8 points and then -11.
void TFont::SetSize(int points) { height = -MulDiv(points, ScreenPixelsPerInch(), 72); }

bool NarrowedWhereMissing(const TFont& font) { return font.name == "MS Sans Serif"; }

namespace {

// How far a label would miss its designed width with its stretch changed by `percent` and
// `spacing` pixels added to each blank, in per mille of what it may miss: 4 % of its designed
// width, at least 2 pixels.
int64_t MissAt(const TWidthSample& sample, int percent, int spacing) {
    // 4 % of a width in pixels is 4 times that width in hundredths, so the 2-pixel minimum applies
    // below a designed width of 50.
    const int64_t allowance = std::max<int64_t>(200, 4LL * sample.designed);  // in 1/100 pixel
    // In hundredths of a pixel, which lets the percentage be applied without rounding. A label of
    // 142 for 128 at 91 % gives 12922 against 12800; 122 of the 512 allowed is 238 per mille.
    const int64_t width = int64_t{sample.measured} * percent + 100LL * sample.blanks * spacing;
    return std::abs(width - 100LL * sample.designed) * 1000 / allowance;
}

// Samples without a measured or a designed width say nothing about the face and are left out.
bool Counts(const TWidthSample& sample) { return sample.measured > 0 && sample.designed > 0; }

int64_t LargestMissAt(const std::vector<TWidthSample>& samples, int percent, int spacing) {
    int64_t largest = 0;
    for (const TWidthSample& sample : samples) {
        if (Counts(sample)) largest = std::max(largest, MissAt(sample, percent, spacing));
    }
    return largest;
}

}  // namespace

// The samples are measured with the current fit already drawn, hence no further change here. A
// result above 1000 means that some label misses by more than it may.
int WidthMiss(const std::vector<TWidthSample>& samples) { return static_cast<int>(LargestMissAt(samples, 100, 0)); }

TStandInFit StandInFit(const TFont& font, const std::vector<TWidthSample>& samples) {
    // The default result, 100 % and 0 pixels, means no change.
    if (!NarrowedWhereMissing(font) || std::none_of(samples.begin(), samples.end(), Counts)) return {};
    // Widths follow the stretch in proportion. The changes are walked from the smallest up:
    // the first that misses least, or at most half of what a label may miss, is taken.
    std::vector<TStandInFit> changes;
    // Spacing is the outer loop, so every stretch from 50 to 150 is tried with untouched blanks
    // before any blank is changed. Within one spacing the order is 100, 99, 101, 98, 102 and so
    // on. This order defines which change counts as smallest.
    for (const int spacing : {0, -1, 1, -2, 2}) {
        for (int distance = 0; distance <= 50; ++distance) {
            changes.push_back({100 - distance, spacing});
            if (distance > 0) changes.push_back({100 + distance, spacing});
        }
    }
    auto missOf = [&](const TStandInFit& change) { return LargestMissAt(samples, change.stretch, change.blankSpacing); };
    int64_t least = missOf(changes.front());
    for (const TStandInFit& change : changes) least = std::min(least, missOf(change));
    // If some change gets to 500 or below, the first one that does is taken, even if a later one
    // fits better. Otherwise only a change that reaches the least miss qualifies. With 142 for 128
    // and 136 for 123, 92 % still misses by 515, so 91 % is chosen.
    const int64_t enough = std::max<int64_t>(least, 500);
    for (const TStandInFit& change : changes) {
        if (missOf(change) <= enough) return change;
    }
    return {};
}

// Answers false for a name that is not a font property so that the caller can go on looking; a bad
// value for a known name throws instead.
bool TFont::SetProperty(const TLayoutProperty& property) {
    if (property.name == "Font.Name") {
        name = StringValue(property);
    } else if (property.name == "Font.Height") {
        height = static_cast<int>(IntegerValue(property));
        if (height == 0 || height < -1000 || height > 1000) InvalidValue(property);
    } else if (property.name == "Font.Color") {
        color = ColorFromName(IdentifierValue(property));
    } else if (property.name == "Font.Style") {
        if (property.value.kind != TLayoutValue::Kind::Set) InvalidValue(property);
        // Cleared first, because the set replaces the former style: [] makes the font regular.
        bold = false;
        for (const std::string& style : property.value.names) {
            if (style != "fsBold") InvalidValue(property);
            bold = true;
        }
    } else if (property.name == "Font.Charset") {
        // The only accepted charset is checked but not stored.
        if (IdentifierValue(property) != "DEFAULT_CHARSET") InvalidValue(property);
    } else {
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// TControl

TControl::TControl(TComponent* owner) : TComponent(owner) {}

// Also reached when the control is deleted while still parented. By now it is no longer a
// TWinControl or any leaf class, so ControlRemoved may use the pointer it gets only to tell which
// control is leaving.
TControl::~TControl() {
    if (parent_ != nullptr) parent_->RemoveControl(this);
}

void TControl::AttachPeer(std::unique_ptr<TControlPeer> peer, bool fontAtLoaded) {
    peer_ = std::move(peer);
    // The values may have been set before the peer existed, so all of them are handed over here.
    peer_->SetBounds(bounds_);
    if (fontAtLoaded || ReadingLayout())
        fontRead_ = true;  // handed over by Loaded, when the layout's font is known
    else
        peer_->SetFont(font_);
    peer_->SetColor(color_);
    peer_->SetEnabled(enabled_);
    // Without a parent the peer stays hidden whatever Visible says; SetParent shows it later.
    peer_->SetVisible(visible_ && parent_ != nullptr);
}

void TControl::SetParent(TWinControl* parent) {
    if (parent_ == parent) return;
    // Leaves the old parent while parent_ still points to it, then joins the new one at the end of
    // its lists. A control that changes parent therefore loses its former tab position.
    if (parent_ != nullptr) parent_->RemoveControl(this);
    parent_ = parent;
    peer_->SetParent(parent != nullptr ? &parent->Peer() : nullptr);
    if (parent_ != nullptr) parent_->AddControl(this);
    peer_->SetVisible(visible_ && parent_ != nullptr);
}

void TControl::SetBounds(int left, int top, int width, int height) {
    // Negative sizes become 0; negative positions are kept.
    bounds_ = {left, top, std::max(0, width), std::max(0, height)};
    peer_->SetBounds(bounds_);
}

void TControl::FontChanged() {
    // Clearing the flag means Loaded does not hand over the same font a second time if this ran
    // before it.
    fontRead_ = false;
    peer_->SetFont(font_);
}

void TControl::Loaded() {
    if (fontRead_) FontChanged();
}

void TControl::SetColor(TColor color) {
    color_ = color;
    // Unlike the other setters, this may be called before AttachPeer, which then passes on the
    // stored colour.
    if (peer_) peer_->SetColor(color_);
}

void TControl::SetVisible(bool visible) {
    visible_ = visible;
    peer_->SetVisible(visible && parent_ != nullptr);
}

void TControl::SetEnabled(bool enabled) {
    enabled_ = enabled;
    peer_->SetEnabled(enabled);
}

void TControl::ChangeScale(int m, int d) {
    int left = MulDiv(Left(), m, d);
    int top = MulDiv(Top(), m, d);
    // Edges are scaled, not sizes, so that controls which touch still touch afterwards. At 3/2, a
    // control at 3 with width 3 runs from 5 to 9, and a neighbour at 6 starts at 9. Scaling the
    // width itself would give 5 and an overlap of one pixel.
    int right = MulDiv(Left() + Width(), m, d);
    int bottom = MulDiv(Top() + Height(), m, d);
    SetBounds(left, top, right - left, bottom - top);
    // Scaled in whole points: 8 at 120/96 gives 10.
    font_.SetSize(MulDiv(font_.Size(), m, d));
    FontChanged();
}

bool TControl::DialogChar(const std::string&) { return false; }

void TControl::SetProperty(const TLayoutProperty& property) {
    const std::string& name = property.name;
    // A lambda, so the value is required to be an integer only in the branches that call it.
    auto integer = [&] { return static_cast<int>(IntegerValue(property)); };
    if (name == "Left") {
        SetBounds(integer(), Top(), Width(), Height());
    } else if (name == "Top") {
        SetBounds(Left(), integer(), Width(), Height());
    } else if (name == "Width") {
        SetBounds(Left(), Top(), integer(), Height());
    } else if (name == "Height") {
        SetBounds(Left(), Top(), Width(), integer());
    } else if (name == "Color") {
        SetColor(ColorFromName(IdentifierValue(property)));
    } else if (name == "Visible") {
        SetVisible(BooleanValue(property));
    } else if (name == "Enabled") {
        SetEnabled(BooleanValue(property));
    } else if (name == "AccessibleName") {
        SetAccessibleName(StringValue(property));
    } else if (font_.SetProperty(property)) {
        // Only noted here; Loaded passes the finished font to the peer.
        fontRead_ = true;
    } else {
        TComponent::SetProperty(property);
    }
}

void TControl::SetAccessibleName(const std::string& name) {
    accessibleName_ = name;
    peer_->SetAccessibleName(name);
}

// ---------------------------------------------------------------------------------------------
// TWinControl

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

// SetParent(nullptr) takes the control off controls_, which ends the loop. Controls this one owns
// are detached here as well and deleted afterwards by the TComponent destructor.
TWinControl::~TWinControl() {
    // Controls that outlive their parent (owned elsewhere) leave it first, so their peers
    // never hang from a handle that is gone.
    while (!controls_.empty()) controls_.back()->SetParent(nullptr);
}

void TWinControl::AddControl(TControl* control) {
    controls_.push_back(control);
    // Only windowed controls enter the tab list, so positions in it differ from those in
    // controls_.
    if (auto* windowed = dynamic_cast<TWinControl*>(control)) tabList_.push_back(windowed);
}

void TWinControl::RemoveControl(TControl* control) {
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
    // Compares plain pointers instead of casting, because a control arriving from its destructor
    // would no longer pass as a TWinControl.
    tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), control), tabList_.end());
    ControlRemoved(control);
}

void TWinControl::InsertChild(TComponent* child) {
    // A component that is not a control gets no parent and is merely owned.
    if (auto* control = dynamic_cast<TControl*>(child)) control->SetParent(this);
}

// The order is not stored but is the position in the parent's tab list, so moving one control
// renumbers the others.
int TWinControl::TabOrder() const {
    if (Parent() == nullptr) return -1;
    const auto& list = Parent()->tabList_;
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void TWinControl::SetTabOrder(int order) {
    if (Parent() == nullptr) return;
    auto& list = Parent()->tabList_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // Measured after this control has been taken out: with A, B, C, moving A to 5 is limited to 2
    // and gives B, C, A. Negative orders mean first.
    size_t index = static_cast<size_t>(std::clamp(order, 0, static_cast<int>(list.size())));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), this);
}

void TWinControl::SetTabStop(bool tabStop) {
    tabStop_ = tabStop;
    ApplyFocusMode();
}

void TWinControl::ApplyFocusMode() {
    // A control with TabStop off can still be focused by a click; one that does not take the focus
    // gets no mode, whatever TabStop says. TakesFocus is virtual, so during construction it
    // answers for the class being constructed.
    WinPeer().SetFocusMode(!TakesFocus() ? TFocusMode::None : tabStop_ ? TFocusMode::Tab : TFocusMode::Click);
}

bool TWinControl::CanFocus() const {
    const TControl* control = this;
    // Stops at the outermost control without checking its own Visible and Enabled, since the
    // form's peer is asked about that below. If the outermost control is not a form, the answer is
    // false.
    for (; control->Parent() != nullptr; control = control->Parent()) {
        if (!control->Visible() || !control->Enabled()) return false;
    }
    // The window itself: shown and not disabled by a modal box.
    const auto* form = dynamic_cast<const TCustomForm*>(control);
    return TakesFocus() && form != nullptr && form->FormPeer().ShownAndEnabled();
}

bool TWinControl::Focused() const { return WinPeer().Focused(); }

void TWinControl::SetFocus() {
    // Recorded before the peer is asked, so the form knows its active control whether or not the
    // peer gains the focus now. A form is not entered as its own active control.
    if (TCustomForm* form = GetParentForm(this); form != nullptr && form != this) form->SetActiveControl(this);
    WinPeer().SetFocus();
}

// Covers focus that arrives from the backend without SetFocus, so the form's active control
// follows it too.
void TWinControl::FocusEntered(TFocusReason) {
    if (TCustomForm* form = GetParentForm(this); form != nullptr && form != this) form->SetActiveControl(this);
}

// Takes the two names that need a tab list or a focus mode and leaves the rest to TControl, whose
// chain ends in an EReadError for an unknown name.
void TWinControl::SetProperty(const TLayoutProperty& property) {
    if (property.name == "TabOrder") {
        SetTabOrder(static_cast<int>(IntegerValue(property)));
    } else if (property.name == "TabStop") {
        SetTabStop(BooleanValue(property));
    } else {
        TControl::SetProperty(property);
    }
}

}  // namespace vcl

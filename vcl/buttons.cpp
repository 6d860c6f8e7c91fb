/*
 * Turns keys, pointer events and accelerator characters into a button's activation, and keeps its
 * peer in step with caption, glyph and pressed state. Two flags carry a press: down_ is what the
 * peer draws, followingPointer_ says that a left press on the button is still under way. Space and
 * the pointer press first and activate on release, after EndPress has cleared both flags; Enter
 * activates at once through the same Activate. The functions for captions and layout are free of
 * any button state and work on their arguments alone.
 */
#include "vcl/buttons.h"

#include <algorithm>

#include <map>

#include "vcl/forms.h"
#include "vcl/graphics.h"

namespace vcl {

namespace {

struct KindDefaults {
    const char* caption;
    const char* glyphResource;  // the layer's own resources, which every program carries
};

KindDefaults DefaultsOf(TBitBtnKind kind) {
    switch (kind) {
    case TBitBtnKind::bkRetry: return {"&Wiederholen", "BBRETRY.bmp"};
    case TBitBtnKind::bkHelp: return {"&Hilfe", "BBHELP.bmp"};
    case TBitBtnKind::bkClose: return {"&Schließen", "BBCLOSE.bmp"};
    case TBitBtnKind::bkCustom: break;
    }
    return {"", nullptr};
}

// Each kind's glyph is read once and shared by every button of that kind; a missing
// resource gives no glyph.
const TPixelBuffer* KindGlyph(TBitBtnKind kind) {
    // Map entries do not move when others are added, so the pointers handed to buttons stay valid
    // as further kinds are loaded. A kind without a glyph is stored as a null buffer, so its
    // resource is looked up only once.
    static std::map<TBitBtnKind, TPixelBuffer> glyphs;
    auto found = glyphs.find(kind);
    if (found == glyphs.end()) {
        TPixelBuffer glyph;
        std::string bytes;
        const char* resource = DefaultsOf(kind).glyphResource;
        if (resource != nullptr && backend::ReadResource(resource, bytes)) glyph = LoadGlyphImages(bytes).normal;
        found = glyphs.emplace(kind, std::move(glyph)).first;
    }
    return found->second.IsNull() ? nullptr : &found->second;
}

TBitBtnKind KindFromName(const TLayoutProperty& property) {
    const std::string& name = IdentifierValue(property);
    if (name == "bkCustom") return TBitBtnKind::bkCustom;
    if (name == "bkRetry") return TBitBtnKind::bkRetry;
    if (name == "bkHelp") return TBitBtnKind::bkHelp;
    if (name == "bkClose") return TBitBtnKind::bkClose;
    InvalidValue(property);
}

bool IsAsciiLetter(const std::string& s) {
    return s.size() == 1 && ((s[0] >= 'a' && s[0] <= 'z') || (s[0] >= 'A' && s[0] <= 'Z'));
}

// The length of the UTF-8 sequence that starts with lead (1 for a stray byte).
size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

std::string AcceleratorOf(const std::string& caption) {
    std::string accelerator;
    // Stops one byte short, so a lone "&" at the very end marks nothing; CaptionWithoutMarks keeps
    // it as text.
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] == '&') {
            ++i;  // a literal ampersand
            continue;
        }
        size_t length = SequenceLength(static_cast<unsigned char>(caption[i + 1]));
        // A later mark overwrites an earlier one. The whole sequence is taken, two bytes for "Ü";
        // substr stops at the caption's end if the sequence is cut off.
        accelerator = caption.substr(i + 1, length);
    }
    return accelerator;
}

std::string CaptionWithoutMarks(const std::string& caption) {
    std::string text;
    for (size_t i = 0; i < caption.size(); ++i) {
        // The character after a mark is copied unseen, so a second "&" is not taken for a new
        // mark: "A&&&B" reads "A&B", and AcceleratorOf finds "B" in it.
        if (caption[i] == '&' && i + 1 < caption.size()) ++i;  // the mark goes; "&&" leaves one
        text += caption[i];
    }
    return text;
}

bool AcceleratorMatches(const std::string& typed, const std::string& accelerator) {
    if (typed.empty() || accelerator.empty()) return false;
    // Setting bit 0x20 turns "S" (0x53) into "s" (0x73). It holds for letters only; "@" and "`"
    // would match each other too, hence the test before it.
    if (IsAsciiLetter(typed) && IsAsciiLetter(accelerator)) return (typed[0] | 0x20) == (accelerator[0] | 0x20);
    return typed == accelerator;
}

TBitBtn::TBitBtn(TComponent* owner) : TWinControl(owner) {
    auto peer = backend::CreateButtonPeer(*this);
    // Taken before the move, which passes ownership on and leaves the local pointer empty.
    peer_ = peer.get();
    AttachPeer(std::move(peer));
    ApplyFocusMode();
}

void TBitBtn::SetCaption(const std::string& caption) {
    caption_ = caption;
    peer_->SetCaption(caption_);
}

void TBitBtn::SetKind(TBitBtnKind kind) {
    kind_ = kind;
    glyph_ = KindGlyph(kind);
    // A caption filled in here counts as the button's own from then on: a later change of kind
    // keeps it, while a later SetCaption replaces it.
    if (caption_.empty()) caption_ = DefaultsOf(kind).caption;
    peer_->SetGlyph(glyph_);
    peer_->SetCaption(caption_);
}

TGlyphButtonLayout LayoutGlyphButton(TSize button, TSize glyph, TSize caption, bool pressed) {
    constexpr int kSpacing = 4;
    constexpr int kFocusInset = 4;
    const int spacing = glyph.width > 0 && caption.width > 0 ? kSpacing : 0;
    const int offset = pressed ? 1 : 0;
    // Negative when the block is wider than the button: 60 wide with glyph 18 and caption 60 gives
    // (60 - 82) / 2 = -11, so it overhangs both sides equally.
    const int left = (button.width - (glyph.width + spacing + caption.width)) / 2 + offset;
    TGlyphButtonLayout layout;
    layout.glyph = {left, (button.height - glyph.height) / 2 + offset, glyph.width, glyph.height};
    layout.caption = {left + glyph.width + spacing, (button.height - caption.height) / 2 + offset, caption.width, caption.height};
    // Above and below, the focus rectangle keeps clear of the glyph at rest (a low button moves
    // it out towards the edge), but never onto the edge itself.
    const int glyphTop = (button.height - glyph.height) / 2;
    const int rows = glyph.height > 0 ? std::min({kFocusInset, glyphTop - 1, button.height - glyphTop - glyph.height - 1}) : kFocusInset;
    // A button 20 high with a glyph 18 high has glyphTop 1 and so rows 0, which is raised to 1
    // here.
    const int inset = std::max(1, rows);
    // Leaves offset out, so the focus rectangle stays put while glyph and caption shift with a
    // press.
    layout.focus = {kFocusInset, inset, button.width - 2 * kFocusInset, button.height - 2 * inset};
    return layout;
}

namespace {

bool NoModifiers(const TKeyPress& key) { return !key.shift && !key.ctrl && !key.alt; }

}  // namespace

void TBitBtn::SetDown(bool down) {
    // MouseMoved calls this for every move during a press; the peer hears only of real changes.
    if (down_ == down) return;
    down_ = down;
    peer_->SetDown(down);
}

void TBitBtn::EndPress() {
    followingPointer_ = false;
    SetDown(false);
}

void TBitBtn::Activate() {
    Guarded(this, [this] { Click(); });
}

void TBitBtn::MoveFocus(bool forward) {
    if (TCustomForm* form = GetParentForm(this)) form->SelectNext(this, forward);
}

bool TBitBtn::KeyDown(const TKeyPress& key) {
    switch (key.code) {
    case TKeyCode::Space:
        // A repeated or modified Space starts no press but is still reported as taken.
        if (!key.repeat && NoModifiers(key)) SetDown(true);
        return true;
    case TKeyCode::Enter:
        if (NoModifiers(key)) Activate();
        return true;
    case TKeyCode::Right:
    case TKeyCode::Down:
        MoveFocus(true);
        return true;
    case TKeyCode::Left:
    case TKeyCode::Up:
        MoveFocus(false);
        return true;
    default:
        return false;
    }
}

bool TBitBtn::KeyUp(const TKeyPress& key) {
    // Auto-repeat can report releases while the key is still held; acting on one would activate
    // the button too early.
    if (key.code != TKeyCode::Space || key.repeat) return false;
    if (down_) {
        // The press ends before the handler runs, so the button is already drawn up while the
        // handler works or shows a box.
        EndPress();
        Activate();
    }
    return true;
}

bool TBitBtn::MousePressed(bool leftButton, bool over) {
    followingPointer_ = leftButton && over;
    if (followingPointer_) SetDown(true);
    return followingPointer_;
}

bool TBitBtn::MouseMoved(bool over) {
    if (!followingPointer_) return false;
    // Leaving the button only lets it up; the press goes on, and coming back pushes it down again.
    SetDown(over);
    return true;
}

bool TBitBtn::MouseReleased(bool leftButton, bool over) {
    if (!leftButton || !followingPointer_) return false;
    // Read before EndPress, which clears down_.
    const bool click = down_ && over;
    EndPress();
    if (click) Activate();
    return true;
}

void TBitBtn::FocusLeft() {
    // Clears down_, so a Space released after the focus has gone finds no press to complete.
    EndPress();
    TWinControl::FocusLeft();
}

void TBitBtn::Click() {
    if (kind_ == TBitBtnKind::bkClose) {
        if (TCustomForm* form = GetParentForm(this)) form->Close();
        return;
    }
    if (OnClick) OnClick(this);
}

bool TBitBtn::DialogChar(const std::string& character) {
    // A caption without a mark gives an empty accelerator, which matches nothing. A button that
    // cannot take the focus leaves the character to others.
    if (!AcceleratorMatches(character, AcceleratorOf(caption_)) || !CanFocus()) return false;
    // Calls Click without the guard in Activate, so an exception from the handler passes on to the
    // caller.
    Click();
    return true;
}

void TBitBtn::SetProperty(const TLayoutProperty& property) {
    if (property.name == "Caption") {
        SetCaption(StringValue(property));
    } else if (property.name == "Kind") {
        SetKind(KindFromName(property));
    } else if (property.name == "OnClick") {
        OnClick = ResolveHandler(property);
    } else {
        TWinControl::SetProperty(property);
    }
}

}  // namespace vcl

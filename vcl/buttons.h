// Glyph buttons (TBitBtn) and their kinds.
//
// The kind supplies a glyph (two 18 x 18 images in one bitmap, loaded once per kind), a
// caption used only when the layout gave none, and what activation does:
//   bkRetry, bkHelp: raise OnClick       bkClose: close the button's form, no OnClick
// Activation: a click (press and release over the button; a double click is two clicks; the
// press ends when the button loses the focus), Space released or Enter (no Shift, Ctrl, Alt)
// while it has the focus, or its accelerator character offered by the form. Right/Down and
// Left/Up move the focus along the tab order.
// Captions mark the accelerator with "&" ("&&" is a literal "&"; the last mark counts); the
// mark is drawn as an underline, never registered as a toolkit shortcut.
#pragma once

#include <string>

#include "vcl/controls.h"

namespace vcl {

enum class TBitBtnKind { bkCustom, bkRetry, bkHelp, bkClose };

// The accelerator character a caption marks (UTF-8), or "" when it marks none.
//   "&Schließen" -> "S"   " $ &in €" -> "i"   "A&&B" -> ""   "&a&b" -> "b"
std::string AcceleratorOf(const std::string& caption);
// The caption as it reads, without its marks: "&" goes, "&&" becomes "&".
//   " $ &in €" -> " $ in €"   "A&&B" -> "A&B"
std::string CaptionWithoutMarks(const std::string& caption);
// Whether a typed character matches an accelerator: A-Z without regard to case, any other
// character only when identical.
bool AcceleratorMatches(const std::string& typed, const std::string& accelerator);

// Where a glyph button draws: glyph and caption as one block, glyph on the left, 4 pixels
// between them (none without either), the block centred across the button and each of the two
// centred down it; everything 1 pixel right and down while the button is held. The focus
// rectangle lies 4 pixels inside the button's edges; above and below, less where it would touch
// the glyph at rest (at least 1).
//   button 100 x 26, glyph 18 x 18 -> glyph at row 4, focus rectangle from row 3 to row 22
//   button 100 x 28, glyph 18 x 18, caption 60 x 13 -> glyph at 9, 5; caption at 31, 7
struct TGlyphButtonLayout {
    TRect glyph;
    TRect caption;
    TRect focus;
};
TGlyphButtonLayout LayoutGlyphButton(TSize button, TSize glyph, TSize caption, bool pressed);

class TBitBtn : public TWinControl {
public:
    explicit TBitBtn(TComponent* owner);

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    TBitBtnKind Kind() const { return kind_; }
    // Applies a kind: glyph; the kind's caption only while the button has none.
    void SetKind(TBitBtnKind kind);
    // The normal image of the kind's glyph, shared by every button of that kind; null for none.
    const TPixelBuffer* Glyph() const { return glyph_; }

    TNotifyEvent OnClick;
    // What activation does, by kind; the backend calls it for a click or Space.
    void Click();
    // Enter while the button has the focus: activates it when none of Shift, Ctrl, Alt is held.
    void EnterPressed(const TKeyPress& key);
    bool DialogChar(const std::string& character) override;

protected:
    void SetProperty(const TLayoutProperty& property) override;

private:
    TButtonPeer* peer_ = nullptr;
    std::string caption_;
    TBitBtnKind kind_ = TBitBtnKind::bkCustom;
    const TPixelBuffer* glyph_ = nullptr;
};

}  // namespace vcl

// Glyph buttons (TBitBtn) and their kinds.
//
// The kind supplies a glyph (two 18 x 18 images in one bitmap, loaded once per kind), a
// caption used only when the layout gave none, and what activation does:
//   bkRetry, bkHelp: raise OnClick       bkClose: close the button's form, no OnClick
// Activation: a click (a left press on the button, followed by the pointer: held down while the
// pointer is over it, activating when released over it; a double click is two clicks), Space
// pressed (no Shift, Ctrl, Alt; not the repeat) and released, Enter (no Shift, Ctrl, Alt) while
// it has the focus, or its accelerator character offered by the form. A press ends for good when
// the button loses the focus. Right/Down and Left/Up move the focus along the tab order.
// Captions mark the accelerator with "&" ("&&" is a literal "&"; the last mark counts); the
// mark is drawn as an underline, never registered as a toolkit shortcut.
#pragma once

#include <string>

#include "vcl/controls.h"

namespace vcl {

enum class TBitBtnKind { bkCustom, bkRetry, bkHelp, bkClose };

// The accelerator character a caption marks (UTF-8), or "" when it marks none.
//   "&Schließen" -> "S"   " cm &in mm" -> "i"   "A&&B" -> ""   "&a&b" -> "b"
std::string AcceleratorOf(const std::string& caption);
// The caption as it reads, without its marks: "&" goes, "&&" becomes "&".
//   " cm &in mm" -> " cm in mm"   "A&&B" -> "A&B"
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
    // What activation does, by kind.
    void Click();
    bool DialogChar(const std::string& character) override;
    // Held down now (by Space or the pointer).
    bool Down() const { return down_; }

    // Reported by the backend: Space, Enter and the arrow keys; the left button pressed, moved
    // and released (over: the pointer is over the button); the focus gone. True when taken.
    bool KeyDown(const TKeyPress& key) override;
    bool KeyUp(const TKeyPress& key) override;
    bool MousePressed(bool leftButton, bool over);
    bool MouseMoved(bool over);
    bool MouseReleased(bool leftButton, bool over);
    void FocusLeft() override;

protected:
    void SetProperty(const TLayoutProperty& property) override;

private:
    void SetDown(bool down);
    void EndPress();
    void Activate();  // Click, its errors to the error display
    void MoveFocus(bool forward);

    TButtonPeer* peer_ = nullptr;
    bool down_ = false;
    bool followingPointer_ = false;
    std::string caption_;
    TBitBtnKind kind_ = TBitBtnKind::bkCustom;
    const TPixelBuffer* glyph_ = nullptr;
};

}  // namespace vcl

// Controls: position and size, font, colour, visibility, the tab order and the focus.
//
// Every control is a TComponent whose form is its owner and its parent. A windowed or painted
// control owns a peer (vcl/backend.h) that the backend makes from its properties; the control
// keeps the values and hands each change to its peer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vcl/backend.h"
#include "vcl/classes.h"
#include "vcl/types.h"

namespace vcl {

// a * b / c, rounded to the nearest integer, halves away from zero; c must not be 0.
//   MulDiv(8, 16, 13) -> 10     MulDiv(-11, 120, 96) -> -14
int MulDiv(int a, int b, int c);

TColor ColorFromName(const std::string& name);  // "clNavy"; EReadError when unknown

// The logical pixels per inch of the screen, read once.
int ScreenPixelsPerInch();

struct TFont {
    std::string name = "MS Sans Serif";
    int height = -11;  // negative: character height in pixels without internal leading
    bool bold = false;
    TColor color = clWindowText;
    int stretch = 100;     // the width the face is drawn at, in percent of its own
    int blankSpacing = 0;  // pixels added to each blank of a label's text (or taken, when negative)

    int Size() const;  // in points
    void SetSize(int points);
    // Font.Name, Font.Height, Font.Style, Font.Color, Font.Charset; false for other names.
    bool SetProperty(const TLayoutProperty& property);
};

// "MS Sans Serif" is a narrow face, and the faces that stand in for it where it is missing are
// wider or narrower, their blanks most of all. The layout's labels carry the widths their texts
// had in the face itself, so a stand-in is stretched, and the blanks of labels widened or
// narrowed by whole pixels, until its labels have those widths again; the line height, and so
// the scaling, stay. A label may miss its width by 4 % of it, or 2 pixels where that is more.
// StandInFit takes each label's width as drawn now, its designed width (at the size the window
// is drawn at) and its number of blanks, and gives the smallest change of stretch in percent
// (50..150) and of blank spacing (-2..2 pixels) after which the label missing most misses at
// most half of what it may miss, or, where no change does, as little as can be. A toolkit
// realises a stretch only roughly (a condensed face, whole average widths), so the form
// measures again after each change (WidthMiss: that largest miss now, in per mille of what it
// may miss) and keeps the best.
//   "MS Sans Serif", labels 142 for 128 and 136 for 123, no blanks   -> 91 %, 0 pixels
//   "MS Sans Serif", 128 for 128 with 3 blanks, 130 for 123 with 7   -> 101 %, -1 pixel
//   "MS Sans Serif", no labels                                       -> no change
//   any other face                                                   -> no change
// NarrowedWhereMissing tells beforehand whether a face is ever stretched.
struct TWidthSample {
    int measured = 0;
    int designed = 0;
    int blanks = 0;
};
struct TStandInFit {
    int stretch = 100;     // in percent of the stretch drawn now
    int blankSpacing = 0;  // pixels to add to the blank spacing drawn now
    bool operator==(const TStandInFit& other) const { return stretch == other.stretch && blankSpacing == other.blankSpacing; }
};
bool NarrowedWhereMissing(const TFont& font);
int WidthMiss(const std::vector<TWidthSample>& samples);
TStandInFit StandInFit(const TFont& font, const std::vector<TWidthSample>& samples);

class TWinControl;

// Delivers the exception being handled to the application's error display; the one place
// where errors from event handlers end, so none of them ever reaches a toolkit.
void HandleEventException(TObject* sender);

template <class F>
void Guarded(TObject* sender, F&& action) {
    try {
        action();
    } catch (...) {
        HandleEventException(sender);
    }
}

class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    // The control's native peer; made by each leaf's constructor, never null afterwards.
    TControlPeer& Peer() const { return *peer_; }

    TWinControl* Parent() const { return parent_; }
    void SetParent(TWinControl* parent);

    int Left() const { return bounds_.left; }
    int Top() const { return bounds_.top; }
    int Width() const { return bounds_.width; }
    int Height() const { return bounds_.height; }
    TRect BoundsRect() const { return bounds_; }
    virtual void SetBounds(int left, int top, int width, int height);

    TFont& Font() { return font_; }
    const TFont& Font() const { return font_; }
    void FontChanged();  // hands Font to the peer
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // What a screen reader calls the control, where the layout names it (AccessibleName).
    const std::string& AccessibleName() const { return accessibleName_; }
    void SetAccessibleName(const std::string& name);

    // Scales position, size and font by m / d (the form's scaling).
    virtual void ChangeScale(int m, int d);
    // A character offered by the form (accelerators); true when this control took it.
    virtual bool DialogChar(const std::string& character);

protected:
    void SetProperty(const TLayoutProperty& property) override;
    // The font read from the layout goes to the peer here, once, rather than once for each of
    // its properties and not before as the class's default: every font the peer is given is
    // one the toolkit resolves, and one an edit field lays its text out in.
    void Loaded() override;
    // Takes the peer the leaf's constructor made and gives it the control's properties; with
    // fontAtLoaded, the font waits for Loaded (a form: it draws no text of its own, and the
    // controls its layout parents meanwhile would lay their texts out in it).
    void AttachPeer(std::unique_ptr<TControlPeer> peer, bool fontAtLoaded = false);

private:
    std::unique_ptr<TControlPeer> peer_;
    TWinControl* parent_ = nullptr;
    TRect bounds_;
    TFont font_;
    bool fontRead_ = false;  // the peer has not been given the font the layout left
    TColor color_ = clBtnFace;
    bool visible_ = true;
    bool enabled_ = true;
    std::string accessibleName_;
};

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* owner);
    ~TWinControl() override;

    TWinControlPeer& WinPeer() const { return static_cast<TWinControlPeer&>(Peer()); }

    int TabOrder() const;
    void SetTabOrder(int order);
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool tabStop);
    // Visible and enabled, and so are all enclosing controls.
    bool CanFocus() const;
    bool Focused() const;
    void SetFocus();
    // Controls that never take the focus (the panel) answer false.
    virtual bool TakesFocus() const { return true; }

    // The controls whose parent this is, in creation order, and the tab list.
    const std::vector<TControl*>& Controls() const { return controls_; }
    const std::vector<TWinControl*>& TabList() const { return tabList_; }
    // Controls that take typed characters themselves (edit fields) answer true.
    virtual bool WantsCharacters() const { return false; }

    // Reported by the backend: this control got the keyboard focus (the form remembers it as
    // its active control), or lost it.
    virtual void FocusEntered(TFocusReason reason);
    virtual void FocusLeft() {}
    // Reported by the backend: a key went down or up while this control had the focus; true
    // when the control took it (the toolkit then does nothing more with it).
    virtual bool KeyDown(const TKeyPress&) { return false; }
    virtual bool KeyUp(const TKeyPress&) { return false; }

protected:
    void SetProperty(const TLayoutProperty& property) override;
    void InsertChild(TComponent* child) override;
    void ApplyFocusMode();
    // A control whose parent this was is going away.
    virtual void ControlRemoved(TControl*) {}

private:
    friend class TControl;
    void AddControl(TControl* control);
    void RemoveControl(TControl* control);

    std::vector<TControl*> controls_;
    std::vector<TWinControl*> tabList_;
    bool tabStop_ = true;
};

// A control that never takes the focus (labels, pictures, bevels).
class TGraphicControl : public TControl {
public:
    using TControl::TControl;
};

}  // namespace vcl

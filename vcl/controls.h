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

    int Size() const;  // in points
    void SetSize(int points);
    // Font.Name, Font.Height, Font.Style, Font.Color, Font.Charset; false for other names.
    bool SetProperty(const TLayoutProperty& property);
};

// "MS Sans Serif" is a narrow face: at 15 pixels "Betrag in US-Dollar $:" is 128 pixels wide.
// The faces that stand in for it where it is missing are wider, so a backend narrows such a
// stand-in until that text has about its width again; the line height, and so the scaling,
// stay. StandInStretch takes the width of the reference text in the stand-in's regular style
// and gives the width to draw with, in percent (100: leave it).
//   font "MS Sans Serif" -15, reference 142 pixels wide -> 90     any other face -> 100
// NarrowedWhereMissing tells beforehand whether a face is ever narrowed, so that a backend
// measures only those.
constexpr char kStandInWidthReference[] = "Betrag in US-Dollar $:";
constexpr int kStandInReferencePixels = 15;  // the size at which that text is 128 pixels wide
bool NarrowedWhereMissing(const TFont& font);
int StandInStretch(const TFont& font, int referenceWidth);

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

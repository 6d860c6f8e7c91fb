// Controls: position and size, font, colour, visibility, the tab order and the focus.
//
// Every control is a TComponent and, through Widget(), the Qt widget that shows it. The
// control's form is its owner and its parent; Qt's parent deletes the widget, which takes the
// control with it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QColor>
#include <QFont>
#include <QPalette>

#include "vcl/classes.h"

class QStyle;
class QWidget;

namespace vcl {

// a * b / c, rounded to the nearest integer, halves away from zero; c must not be 0.
//   MulDiv(8, 16, 13) -> 10     MulDiv(-11, 120, 96) -> -14
int MulDiv(int a, int b, int c);

// Colours as the layout names them: 0x00BBGGRR, or a system colour (0x80000000 | index).
using TColor = uint32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clNavy = 0x800000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clWindow = 0x80000005;
constexpr TColor clWindowText = 0x80000008;
constexpr TColor clBtnFace = 0x8000000F;
TColor ColorFromName(const std::string& name);  // "clNavy"; EReadError when unknown
QColor ToQColor(TColor color, const QPalette& system);

// The classic three-dimensional look for every control inside a window, and its palette.
QStyle* WindowsStyle();
QPalette WindowsPalette();

// The logical pixels per inch of the screen, read once.
int ScreenPixelsPerInch();

struct TFont {
    std::string name = "MS Sans Serif";
    int height = -11;  // negative: character height in pixels without internal leading
    bool bold = false;
    TColor color = clWindowText;

    int Size() const;  // in points
    void SetSize(int points);
    QFont ToQFont() const;
    // Font.Name, Font.Height, Font.Style, Font.Color, Font.Charset; false for other names.
    bool SetProperty(const TLayoutProperty& property);
};

class TWinControl;

// Delivers the exception being handled to the application's error display; the one place
// where errors from event handlers end, so none of them ever reaches Qt.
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

    virtual QWidget* Widget() = 0;
    const QWidget* Widget() const { return const_cast<TControl*>(this)->Widget(); }

    TWinControl* Parent() const { return parent_; }
    void SetParent(TWinControl* parent);

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetBounds(int left, int top, int width, int height);

    TFont& Font() { return font_; }
    const TFont& Font() const { return font_; }
    void FontChanged();  // applies Font to the widget
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    // Scales position, size and font by m / d (the form's scaling).
    virtual void ChangeScale(int m, int d);
    // A character offered by the form (accelerators); true when this control took it.
    virtual bool DialogChar(const std::string& character);

protected:
    void SetProperty(const TLayoutProperty& property) override;
    // Applies position, size, font and colour to the widget; run by each leaf's constructor.
    void InitWidget();
    virtual void ApplyFont();
    virtual void ApplyColor();

private:
    TWinControl* parent_ = nullptr;
    TFont font_;
    TColor color_ = clBtnFace;
    bool visible_ = true;
    bool enabled_ = true;
};

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* owner);

    int TabOrder() const;
    void SetTabOrder(int order);
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool tabStop);
    // Visible and enabled, and so are all enclosing controls.
    bool CanFocus() const;
    bool Focused() const;
    void SetFocus();

    // The controls whose parent this is, in creation order, and the tab list.
    const std::vector<TControl*>& Controls() const { return controls_; }
    const std::vector<TWinControl*>& TabList() const { return tabList_; }
    // Hands the tab list to Qt's focus chain.
    void ApplyTabOrder();
    // Controls that take typed characters themselves (edit fields) answer true.
    virtual bool WantsCharacters() const { return false; }

protected:
    void SetProperty(const TLayoutProperty& property) override;
    void InsertChild(TComponent* child) override;
    // Controls that never take the focus (the panel) answer false.
    virtual bool TakesFocus() const { return true; }
    void ApplyFocusPolicy();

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

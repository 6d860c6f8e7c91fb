// The Win32 peers. Each windowed control's peer keeps the properties it was given, so that a
// handle made only once the control has a parent (CreateWindowEx needs it) gets them all.
#pragma once

#include "vcl/win32/win32.h"

#include <string>
#include <vector>


namespace vcl {
class TBitBtn;
class TCustomForm;
class TEdit;
class TImage;
class TPanel;
}  // namespace vcl

namespace vcl::win32 {

// The system refused to make a window class or a window.
class EOutOfResources : public Exception {
public:
    explicit EOutOfResources(std::string message);
    const char* ClassName() const noexcept override { return "EOutOfResources"; }
};

class WindowPeer;
class FormPeer;

WindowPeer* PeerOf(HWND hwnd);
// The form peer of the top-level window that holds hwnd, or nullptr.
FormPeer* FormOf(HWND hwnd);

// A control without a window of its own: its parent paints it, in creation order.
class PaintedPeer {
public:
    virtual ~PaintedPeer();
    virtual void PaintOn(HDC dc) = 0;  // dc: the parent's client area

protected:
    void MoveTo(WindowPeer* container);
    void Repaint();
    void Detach();

    TRect bounds_;
    bool visible_ = true;
    TFont font_;
    TColor color_ = clBtnFace;
    WindowPeer* container_ = nullptr;

    friend class WindowPeer;
};

class WindowPeer {
public:
    explicit WindowPeer(TWinControl& control);
    virtual ~WindowPeer();
    WindowPeer(const WindowPeer&) = delete;
    WindowPeer& operator=(const WindowPeer&) = delete;

    HWND Hwnd() const { return hwnd_; }
    TWinControl& Control() const { return control_; }
    const TFont& Font() const { return font_; }
    TColor Color() const { return color_; }

    void Attach(HWND hwnd);
    // Every message of the window passes here first; the default reports the focus and the keys.
    virtual LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void InvalidateArea(const TRect& area);

    void TakeFocus();
    bool HasFocus() const;
    // Moves the window to its bounds, now or, while its form is laid out, when that is done.
    void PlaceWindow(BOOL repaint);

protected:
    // Makes the handle as a child of parent and Attach()es it; the properties follow.
    virtual void MakeHandle(HWND) {}
    void PlaceInParent(TControlPeer* parent);
    // WS_CHILD and what the control's visibility, enabled state and focus mode ask for.
    DWORD CreationStyle() const;
    void Subclass();
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);
    void PaintChildren(HDC dc, const RECT& update);
    // Why the window is getting the focus now (WM_SETFOCUS).
    virtual TFocusReason FocusReason() const { return TFocusReason::Other; }

    void ApplyBounds(const TRect& bounds);
    void ApplyVisible(bool visible);
    void ApplyEnabled(bool enabled);
    void ApplyFont(const TFont& font);
    void ApplyColor(TColor color);
    void ApplyFocusMode(TFocusMode mode);

    TWinControl& control_;
    HWND hwnd_ = nullptr;
    HWND parentHwnd_ = nullptr;
    WNDPROC original_ = nullptr;
    TRect bounds_;
    bool visible_ = true;
    bool enabled_ = true;
    TFont font_;
    TColor color_ = clBtnFace;
    TFocusMode focusMode_ = TFocusMode::Tab;

private:
    void ApplyAll();

    std::vector<PaintedPeer*> painted_;
    friend class PaintedPeer;
};

// The layer's peer interface on top of a window.
template <class Interface>
class Windowed : public Interface, public WindowPeer {
public:
    using WindowPeer::WindowPeer;
    void SetParent(TControlPeer* parent) override { PlaceInParent(parent); }
    void SetBounds(const TRect& bounds) override { ApplyBounds(bounds); }
    void SetVisible(bool visible) override { ApplyVisible(visible); }
    void SetEnabled(bool enabled) override { ApplyEnabled(enabled); }
    void SetFont(const TFont& font) override { ApplyFont(font); }
    void SetColor(TColor color) override { ApplyColor(color); }
    void Invalidate() override {
        if (hwnd_ != nullptr) InvalidateRect(hwnd_, nullptr, TRUE);
    }
    TSize TextExtent(const std::string& text) const override { return MeasureText(font_, text); }
    void SetFocusMode(TFocusMode mode) override { ApplyFocusMode(mode); }
    void SetFocus() override { TakeFocus(); }
    bool Focused() const override { return HasFocus(); }
};

// The layer's peer interface for a control its parent paints.
template <class Interface>
class Painted : public Interface, public PaintedPeer {
public:
    void SetParent(TControlPeer* parent) override { MoveTo(dynamic_cast<WindowPeer*>(parent)); }
    void SetBounds(const TRect& bounds) override {
        Repaint();
        bounds_ = bounds;
        Repaint();
    }
    void SetVisible(bool visible) override {
        visible_ = visible;
        Repaint();
    }
    void SetEnabled(bool) override {}
    void SetFont(const TFont& font) override {
        font_ = font;
        Repaint();
    }
    void SetColor(TColor color) override {
        color_ = color;
        Repaint();
    }
    void Invalidate() override { Repaint(); }
    TSize TextExtent(const std::string& text) const override { return MeasureText(font_, text); }
};

class FormPeer : public Windowed<TFormPeer> {
public:
    explicit FormPeer(TCustomForm& form);
    TCustomForm& Form() const { return form_; }

    void SetParent(TControlPeer*) override {}
    void SetBounds(const TRect&) override {}  // a form is sized by its client size, placed by MoveTo
    void SetCaption(const std::string& caption) override;
    void SetFixedClientSize(TSize size) override;
    void CreateHandle() override {}  // made with the peer
    TSize OuterSize() const override;
    void MoveTo(TPoint where) override;
    void Show(TShowMode mode) override;
    void Hide() override;
    bool ShownAndEnabled() const override;
    void SetTabOrder(const std::vector<TWinControlPeer*>& order) override;

    void FocusWhenActive(WindowPeer* peer);
    // While the form is laid out (until its client size is set or it is shown), its children
    // are placed only then: true when `peer` is to wait.
    bool PlaceLater(WindowPeer* peer);
    void Forget(WindowPeer* peer);
    bool IsMainForm() const;
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    LRESULT OnActivate(WPARAM wParam, LPARAM lParam);

    void PlaceChildren();

    TCustomForm& form_;
    WindowPeer* pendingFocus_ = nullptr;
    bool layingOut_ = true;
    std::vector<WindowPeer*> unplaced_;
};

class PanelPeer : public Windowed<TCaptionPeer> {
public:
    explicit PanelPeer(TPanel& panel);
    void SetCaption(const std::string& caption) override;
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void MakeHandle(HWND parent) override;

private:
    std::wstring caption_;
};

class EditPeer : public Windowed<TEditPeer> {
public:
    explicit EditPeer(TEdit& edit);
    std::string Text() const override;
    void SetText(const std::string& text) override;
    void SetReadOnly(bool readOnly) override;
    void SelectAll() override;
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void MakeHandle(HWND parent) override;
    // A press of the left button places the caret.
    TFocusReason FocusReason() const override { return pressing_ ? TFocusReason::LeftPress : TFocusReason::Other; }

private:
    std::wstring text_;  // until the handle exists
    bool readOnly_ = false;
    bool pressing_ = false;
};

class ButtonPeer : public Windowed<TButtonPeer> {
public:
    explicit ButtonPeer(TBitBtn& button);
    void SetCaption(const std::string& caption) override;
    void SetGlyph(const TPixelBuffer* glyph) override;
    void SetDown(bool down) override;
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Draw(const DRAWITEMSTRUCT& item);

protected:
    void MakeHandle(HWND parent) override;

private:
    bool Over(LPARAM lParam) const;

    TBitBtn& button_;
    std::wstring caption_;
    const TPixelBuffer* glyph_ = nullptr;
};

class LabelPeer : public Painted<TLabelPeer> {
public:
    void SetCaption(const std::string& caption) override;
    void PaintOn(HDC dc) override;

private:
    std::wstring caption_;
};

class BevelPeer : public Painted<TControlPeer> {
public:
    void PaintOn(HDC dc) override;
};

class ImagePeer : public Painted<TControlPeer> {
public:
    explicit ImagePeer(TImage& image) : image_(image) {}
    void PaintOn(HDC dc) override;

private:
    TImage& image_;
};

}  // namespace vcl::win32

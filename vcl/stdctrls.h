// Labels and edit fields.
//
// TLabel: one line of text at its top left, on the window's face colour; with AutoSize (on by
// default) it takes exactly the size of its text once read and whenever its font changes.
// TEdit: a single-line field with a sunken edge; its height follows its font (line height
// plus 8); no length limit; entering it other than by a left mouse press selects its text.
#pragma once

#include <string>

#include "vcl/controls.h"

namespace vcl {

class TLabel : public TGraphicControl {
public:
    explicit TLabel(TComponent* owner);

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    bool AutoSize() const { return autoSize_; }
    void AdjustBounds();
    // The width the layout gave, scaled with the window: its text's width in the layout's face.
    int DesignedWidth() const { return designedWidth_; }
    // This label names `field` for a screen reader (it is on the field's row).
    void SetLabelled(TWinControl& field);

protected:
    void SetProperty(const TLayoutProperty& property) override;
    void Loaded() override {
        TGraphicControl::Loaded();
        AdjustBounds();
    }
    void ChangeScale(int m, int d) override;

private:
    TLabelPeer* peer_ = nullptr;
    std::string caption_;
    bool autoSize_ = true;
    int designedWidth_ = 0;
};

class TEdit : public TWinControl {
public:
    explicit TEdit(TComponent* owner);

    std::string Text() const { return peer_->Text(); }
    void SetText(const std::string& text) { peer_->SetText(text); }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);
    // The height the field's font gives it: line height plus 8.
    int AutoHeight() const;
    void AdjustHeight();
    bool WantsCharacters() const override { return true; }
    // Entered other than by a left press, the field selects its whole text.
    void FocusEntered(TFocusReason reason) override;

protected:
    void SetProperty(const TLayoutProperty& property) override;
    void Loaded() override {
        TWinControl::Loaded();
        AdjustHeight();
    }
    void ChangeScale(int m, int d) override;

private:
    TEditPeer* peer_ = nullptr;
    bool readOnly_ = false;
};

}  // namespace vcl

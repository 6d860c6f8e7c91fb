/*
 * Keeps a label's size and an edit field's height in step with their text and font, while backend
 * peers do the measuring and showing. Each constructor makes its peer, keeps a raw pointer to it
 * and moves ownership out through AttachPeer, so the other methods can use peer_ without a test.
 * Layout values come in through SetProperty; Loaded and each ChangeScale then settle the size.
 */
#include "vcl/stdctrls.h"

namespace vcl {

// ---------------------------------------------------------------------------------------------
// TLabel

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {
    auto peer = backend::CreateLabelPeer(*this);
    peer_ = peer.get();
    AttachPeer(std::move(peer));
}

void TLabel::SetCaption(const std::string& caption) {
    caption_ = caption;
    peer_->SetCaption(caption_);
    AdjustBounds();
    peer_->Invalidate();
}

void TLabel::SetLabelled(TWinControl& field) { peer_->SetLabelledControl(&field.WinPeer()); }

void TLabel::AdjustBounds() {
    if (!autoSize_) return;
    TSize extent = Peer().TextExtent(caption_);
    SetBounds(Left(), Top(), extent.width, extent.height);
}

void TLabel::ChangeScale(int m, int d) {
    // The width is the distance between the scaled edges, so Left() must be read before the base
    // class scales it: at Left 10 and width 20, 3/2 gives 45 - 15 = 30.
    designedWidth_ = MulDiv(Left() + designedWidth_, m, d) - MulDiv(Left(), m, d);
    TGraphicControl::ChangeScale(m, d);
    AdjustBounds();
}

void TLabel::SetProperty(const TLayoutProperty& property) {
    if (property.name == "Caption") {
        // Not resized here: AutoSize may still follow, and Loaded fits the bounds.
        caption_ = StringValue(property);
        peer_->SetCaption(caption_);
    } else if (property.name == "AutoSize") {
        autoSize_ = BooleanValue(property);
    } else {
        TGraphicControl::SetProperty(property);
        // Read back after the base class has taken the value in.
        if (property.name == "Width") designedWidth_ = Width();
    }
}

// ---------------------------------------------------------------------------------------------
// TEdit

TEdit::TEdit(TComponent* owner) : TWinControl(owner) {
    SetColor(clWindow);
    auto peer = backend::CreateEditPeer(*this);
    peer_ = peer.get();
    AttachPeer(std::move(peer));
    ApplyFocusMode();
}

void TEdit::SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    peer_->SetReadOnly(readOnly);
}

int TEdit::AutoHeight() const { return Peer().TextExtent("").height + 8; }

void TEdit::FocusEntered(TFocusReason reason) {
    TWinControl::FocusEntered(reason);
    if (reason != TFocusReason::LeftPress) peer_->SelectAll();
}

void TEdit::AdjustHeight() { SetBounds(Left(), Top(), Width(), AutoHeight()); }

void TEdit::ChangeScale(int m, int d) {
    TWinControl::ChangeScale(m, d);
    AdjustHeight();
}

void TEdit::SetProperty(const TLayoutProperty& property) {
    if (property.name == "Text") {
        SetText(StringValue(property));
    } else if (property.name == "ReadOnly") {
        SetReadOnly(BooleanValue(property));
    } else {
        TWinControl::SetProperty(property);
    }
}

}  // namespace vcl

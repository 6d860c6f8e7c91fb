/*
 * Applies layout properties to a panel, a bevel and a picture box, and paints the picture. Each
 * constructor attaches a backend peer, and each SetProperty handles the names it knows and passes
 * the rest to its base class. For an image, LoadPicture turns the layout value into bytes, hands
 * them to the picture and invalidates the peer; Paint then draws the graphic into DestRect, which
 * is worked out anew from the current sizes and flags.
 */
#include "vcl/extctrls.h"

namespace vcl {

namespace {

// The value is checked and then dropped: the caller names the one look it accepts, so there is
// nothing to store.
void ExpectIdentifier(const TLayoutProperty& property, const char* expected) {
    if (IdentifierValue(property) != expected) InvalidValue(property);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TPanel

TPanel::TPanel(TComponent* owner) : TWinControl(owner) {
    auto peer = backend::CreatePanelPeer(*this);
    // Taken before the move below empties the local pointer; peer_ owns nothing and is kept so
    // that SetProperty can reach SetCaption.
    peer_ = peer.get();
    AttachPeer(std::move(peer));
    SetTabStop(false);
}

void TPanel::SetProperty(const TLayoutProperty& property) {
    if (property.name == "Caption") {
        caption_ = StringValue(property);
        peer_->SetCaption(caption_);
    } else if (property.name == "BevelOuter") {
        ExpectIdentifier(property, "bvRaised");
    } else {
        TWinControl::SetProperty(property);
    }
}

// ---------------------------------------------------------------------------------------------
// TBevel

TBevel::TBevel(TComponent* owner) : TGraphicControl(owner) { AttachPeer(backend::CreateBevelPeer(*this)); }

void TBevel::SetProperty(const TLayoutProperty& property) {
    if (property.name == "Shape") {
        ExpectIdentifier(property, "bsBox");
    } else if (property.name == "Style") {
        ExpectIdentifier(property, "bsLowered");
    } else {
        TGraphicControl::SetProperty(property);
    }
}

// ---------------------------------------------------------------------------------------------
// TImage

TImage::TImage(TComponent* owner) : TGraphicControl(owner), picture_(std::make_unique<TPicture>()) {
    AttachPeer(backend::CreateImagePeer(*this));
}

TImage::~TImage() = default;

TRect TImage::DestRect() const {
    return FitPictureRect({picture_->Width(), picture_->Height()}, {Width(), Height()}, stretch_, proportional_,
                          center_);
}

void TImage::SetProperty(const TLayoutProperty& property) {
    if (property.name == "Stretch") {
        stretch_ = BooleanValue(property);
    } else if (property.name == "Proportional") {
        proportional_ = BooleanValue(property);
    } else if (property.name == "Center") {
        center_ = BooleanValue(property);
    } else if (property.name == "Picture.Data") {
        LoadPicture(property);
    } else {
        TGraphicControl::SetProperty(property);
    }
}

// Picture.Data = ('TJPEGImage' 'res:photo.jpg')   or   ('TJPEGImage' {FFD8...})
// A resource that is missing, like a kind that is not registered, gives an empty picture.
void TImage::LoadPicture(const TLayoutProperty& property) {
    const TLayoutValue& value = property.value;
    // Kind and count are tested before the first item is read. Reading the second item below
    // relies on InvalidValue not returning.
    if (value.kind != TLayoutValue::Kind::List || value.items.size() != 2 ||
        value.items[0].kind != TLayoutValue::Kind::String) {
        InvalidValue(property);
    }
    const TLayoutValue& data = value.items[1];
    std::string bytes;
    if (data.kind == TLayoutValue::Kind::Binary) {
        bytes = data.text;
    } else if (data.kind == TLayoutValue::Kind::String) {
        // Whatever a failed read left behind is dropped, so the picture is loaded with its class
        // name and no bytes.
        if (!ReadPictureBytes(data.text, bytes)) bytes.clear();
    } else {
        InvalidValue(property);
    }
    picture_->LoadFromLayout(value.items[0].text, bytes);
    Peer().Invalidate();
}

void TImage::Paint(TCanvas& canvas) {
    TGraphic* graphic = picture_->Graphic();
    if (graphic == nullptr || graphic->Empty() || drawFailed_) return;
    try {
        graphic->Draw(canvas, DestRect());
    } catch (...) {
        // Set before rethrowing, so that the next Paint returns at the check above instead of
        // raising the same error at every repaint.
        drawFailed_ = true;
        throw;
    }
}

}  // namespace vcl

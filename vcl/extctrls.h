// The heading panel, the bevel and the picture box.
//
// TPanel: face colour, a raised one-pixel outer bevel, its caption centred; never focused.
// TBevel: bsBox + bsLowered: a one-pixel sunken frame; its inside is not painted.
// TImage: draws its picture into the rectangle the fitting rule gives (Stretch,
// Proportional, Center); the picture comes from the layout as a graphic class name and its
// bytes, or the path of a file or resource holding them (ReadPictureBytes).
#pragma once

#include <memory>
#include <string>

#include "vcl/controls.h"
#include "vcl/graphics.h"

namespace vcl {

class TPanel : public TWinControl {
public:
    explicit TPanel(TComponent* owner);
    const std::string& Caption() const { return caption_; }
    bool TakesFocus() const override { return false; }

protected:
    void SetProperty(const TLayoutProperty& property) override;

private:
    TCaptionPeer* peer_ = nullptr;
    std::string caption_;
};

class TBevel : public TGraphicControl {
public:
    explicit TBevel(TComponent* owner);

protected:
    void SetProperty(const TLayoutProperty& property) override;
};

class TImage : public TGraphicControl {
public:
    explicit TImage(TComponent* owner);
    ~TImage() override;

    TPicture& Picture() { return *picture_; }
    bool Stretch() const { return stretch_; }
    bool Proportional() const { return proportional_; }
    bool Center() const { return center_; }
    // Where the picture is drawn inside the box, by the fitting rule.
    TRect DestRect() const;

    // Reported by the backend: the box is painted. A picture that cannot be drawn (corrupt
    // data) throws once, for the backend to end its painting and hand the error to
    // HandleEventException; from then on the box is left blank.
    void Paint(TCanvas& canvas);

protected:
    void SetProperty(const TLayoutProperty& property) override;

private:
    void LoadPicture(const TLayoutProperty& property);

    std::unique_ptr<TPicture> picture_;
    bool stretch_ = false;
    bool proportional_ = false;
    bool center_ = false;
    bool drawFailed_ = false;
};

}  // namespace vcl

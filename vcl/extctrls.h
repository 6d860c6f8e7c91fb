// The heading panel, the bevel and the picture box.
//
// TPanel: face colour, a raised one-pixel outer bevel, its caption centred; never focused.
// TBevel: bsBox + bsLowered: a one-pixel sunken frame; its inside is not painted.
// TImage: draws its picture into the rectangle the fitting rule gives (Stretch,
// Proportional, Center); the picture comes from the layout as a graphic class name and its
// bytes, or a resource path to them.
#pragma once

#include <memory>
#include <string>

#include <QWidget>

#include "vcl/controls.h"
#include "vcl/graphics.h"

namespace vcl {

class TPanel : public TWinControl, public QWidget {
public:
    explicit TPanel(TComponent* owner);
    QWidget* Widget() override { return this; }
    const std::string& Caption() const { return caption_; }

protected:
    void SetProperty(const TLayoutProperty& property) override;
    bool TakesFocus() const override { return false; }
    void paintEvent(QPaintEvent* event) override;

private:
    std::string caption_;
};

class TBevel : public TGraphicControl, public QWidget {
public:
    explicit TBevel(TComponent* owner);
    QWidget* Widget() override { return this; }

protected:
    void SetProperty(const TLayoutProperty& property) override;
    void paintEvent(QPaintEvent* event) override;
};

class TImage : public TGraphicControl, public QWidget {
public:
    explicit TImage(TComponent* owner);
    ~TImage() override;
    QWidget* Widget() override { return this; }

    TPicture& Picture() { return *picture_; }
    bool Stretch() const { return stretch_; }
    bool Proportional() const { return proportional_; }
    bool Center() const { return center_; }
    // Where the picture is drawn inside the box, by the fitting rule.
    QRect DestRect() const;

protected:
    void SetProperty(const TLayoutProperty& property) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void LoadPicture(const TLayoutProperty& property);

    std::unique_ptr<TPicture> picture_;
    bool stretch_ = false;
    bool proportional_ = false;
    bool center_ = false;
    bool drawFailed_ = false;
};

}  // namespace vcl

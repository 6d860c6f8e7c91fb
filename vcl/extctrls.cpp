#include "vcl/extctrls.h"

#include <QFile>
#include <QPainter>
#include <qdrawutil.h>

namespace vcl {

namespace {

void ExpectIdentifier(const TLayoutProperty& property, const char* expected) {
    if (IdentifierValue(property) != expected) InvalidValue(property);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TPanel

TPanel::TPanel(TComponent* owner) : TWinControl(owner) {
    SetTabStop(false);
    InitWidget();
    ApplyFocusPolicy();
}

void TPanel::SetProperty(const TLayoutProperty& property) {
    if (property.name == "Caption") {
        caption_ = StringValue(property);
    } else if (property.name == "BevelOuter") {
        ExpectIdentifier(property, "bvRaised");
    } else {
        TWinControl::SetProperty(property);
    }
}

void TPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QBrush face = palette().brush(QPalette::Button);
    qDrawShadePanel(&painter, rect(), palette(), false, 1, &face);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, QString::fromStdString(caption_));
}

// ---------------------------------------------------------------------------------------------
// TBevel

TBevel::TBevel(TComponent* owner) : TGraphicControl(owner) {
    setFocusPolicy(Qt::NoFocus);
    InitWidget();
}

void TBevel::SetProperty(const TLayoutProperty& property) {
    if (property.name == "Shape") {
        ExpectIdentifier(property, "bsBox");
    } else if (property.name == "Style") {
        ExpectIdentifier(property, "bsLowered");
    } else {
        TGraphicControl::SetProperty(property);
    }
}

void TBevel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    qDrawShadeRect(&painter, rect(), palette(), true, 1, 0, nullptr);
}

// ---------------------------------------------------------------------------------------------
// TImage

TImage::TImage(TComponent* owner) : TGraphicControl(owner), picture_(std::make_unique<TPicture>()) {
    setFocusPolicy(Qt::NoFocus);
    InitWidget();
}

TImage::~TImage() = default;

QRect TImage::DestRect() const {
    return FitPictureRect(QSize(picture_->Width(), picture_->Height()), size(), stretch_, proportional_, center_);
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

// Picture.Data = ('TJPEGImage' ':/resources/geld.jpg')   or   ('TJPEGImage' {FFD8...})
// A resource that is missing, like a kind that is not registered, gives an empty picture.
void TImage::LoadPicture(const TLayoutProperty& property) {
    const TLayoutValue& value = property.value;
    if (value.kind != TLayoutValue::Kind::List || value.items.size() != 2 ||
        value.items[0].kind != TLayoutValue::Kind::String) {
        InvalidValue(property);
    }
    const TLayoutValue& data = value.items[1];
    std::string bytes;
    if (data.kind == TLayoutValue::Kind::Binary) {
        bytes = data.text;
    } else if (data.kind == TLayoutValue::Kind::String) {
        QFile file(QString::fromStdString(data.text));
        if (file.open(QIODevice::ReadOnly)) {
            QByteArray content = file.readAll();
            bytes.assign(content.constData(), static_cast<size_t>(content.size()));
        }
    } else {
        InvalidValue(property);
    }
    picture_->LoadFromLayout(value.items[0].text, bytes);
    update();
}

void TImage::paintEvent(QPaintEvent*) {
    TGraphic* graphic = picture_->Graphic();
    if (graphic == nullptr || graphic->Empty() || drawFailed_) return;
    QPainter painter(this);
    // A picture that cannot be drawn (corrupt data) is reported once, then left blank, so
    // the error box does not come back with every repaint.
    try {
        graphic->Draw(painter, DestRect());
    } catch (...) {
        drawFailed_ = true;
        painter.end();
        HandleEventException(this);
    }
}

}  // namespace vcl

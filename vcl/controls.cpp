#include "vcl/controls.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace vcl {

int MulDiv(int a, int b, int c) {
    int64_t product = static_cast<int64_t>(a) * b;
    int64_t quotient = product / c;
    int64_t remainder = product % c;
    if (2 * std::llabs(remainder) >= std::llabs(static_cast<int64_t>(c))) {
        quotient += ((product < 0) != (c < 0)) ? -1 : 1;
    }
    return static_cast<int>(quotient);
}

TColor ColorFromName(const std::string& name) {
    static const std::map<std::string, TColor> names = {
        {"clBlack", clBlack},   {"clNavy", clNavy},           {"clWhite", clWhite},
        {"clWindow", clWindow}, {"clWindowText", clWindowText}, {"clBtnFace", clBtnFace},
    };
    auto found = names.find(name);
    if (found == names.end()) throw EReadError("Unbekannte Farbe " + name);
    return found->second;
}

QColor ToQColor(TColor color, const QPalette& system) {
    switch (color) {
    case clWindow: return system.color(QPalette::Base);
    case clWindowText: return system.color(QPalette::WindowText);
    case clBtnFace: return system.color(QPalette::Button);
    default: return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                           static_cast<int>((color >> 16) & 0xFF));
    }
}

QStyle* WindowsStyle() {
    // Made on first use and kept for the program's life: widgets may still ask for their
    // style while they are being destroyed at the very end.
    static QStyle* style = QStyleFactory::create("Windows");
    return style;
}

QPalette WindowsPalette() { return WindowsStyle()->standardPalette(); }

int ScreenPixelsPerInch() {
    static const int dpi = [] {
        QScreen* screen = QGuiApplication::primaryScreen();
        return screen != nullptr ? qRound(screen->logicalDotsPerInch()) : 96;
    }();
    return dpi;
}

// ---------------------------------------------------------------------------------------------
// Fonts

int TFont::Size() const { return MulDiv(-height, 72, ScreenPixelsPerInch()); }

void TFont::SetSize(int points) { height = -MulDiv(points, ScreenPixelsPerInch(), 72); }

namespace {

// "MS Sans Serif" is a narrow face: at 15 pixels "Betrag in US-Dollar $:" is 128 pixels wide.
// The faces that stand in for it where it is missing are wider, so a stand-in is narrowed
// until that text has about its width again; the line height, and so the scaling, stay.
constexpr char kNarrowDesignFace[] = "MS Sans Serif";
constexpr char kWidthReference[] = "Betrag in US-Dollar $:";
constexpr int kReferenceWidth = 128;
constexpr int kReferencePixelSize = 15;

void NarrowStandIn(QFont& font) {
    if (font.family() != QLatin1String(kNarrowDesignFace)) return;
    if (QFontInfo(font).family().compare(font.family(), Qt::CaseInsensitive) == 0) return;
    QFont regular = font;
    regular.setBold(false);
    const int width = QFontMetrics(regular).horizontalAdvance(QLatin1String(kWidthReference));
    const int wanted = kReferenceWidth * font.pixelSize() / kReferencePixelSize;
    if (width <= wanted || width <= 0) return;
    font.setStretch(std::max(50, 100 * wanted / width));
}

}  // namespace

QFont TFont::ToQFont() const {
    QFont font(QString::fromStdString(name));
    font.setPixelSize(std::max(1, std::abs(height)));
    font.setBold(bold);
    NarrowStandIn(font);
    return font;
}

bool TFont::SetProperty(const TLayoutProperty& property) {
    if (property.name == "Font.Name") {
        name = StringValue(property);
    } else if (property.name == "Font.Height") {
        height = static_cast<int>(IntegerValue(property));
        if (height == 0 || height < -1000 || height > 1000) InvalidValue(property);
    } else if (property.name == "Font.Color") {
        color = ColorFromName(IdentifierValue(property));
    } else if (property.name == "Font.Style") {
        if (property.value.kind != TLayoutValue::Kind::Set) InvalidValue(property);
        bold = false;
        for (const std::string& style : property.value.names) {
            if (style != "fsBold") InvalidValue(property);
            bold = true;
        }
    } else if (property.name == "Font.Charset") {
        if (IdentifierValue(property) != "DEFAULT_CHARSET") InvalidValue(property);
    } else {
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// TControl

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() {
    if (parent_ != nullptr) parent_->RemoveControl(this);
}

void TControl::InitWidget() {
    QWidget* widget = Widget();
    widget->setStyle(WindowsStyle());
    widget->setAttribute(Qt::WA_DeleteOnClose, false);
    ApplyFont();
    ApplyColor();
}

void TControl::SetParent(TWinControl* parent) {
    if (parent_ == parent) return;
    if (parent_ != nullptr) parent_->RemoveControl(this);
    parent_ = parent;
    Widget()->setParent(parent != nullptr ? parent->Widget() : nullptr);
    if (parent_ != nullptr) parent_->AddControl(this);
    Widget()->setVisible(visible_ && parent_ != nullptr);
}

int TControl::Left() const { return Widget()->x(); }
int TControl::Top() const { return Widget()->y(); }
int TControl::Width() const { return Widget()->width(); }
int TControl::Height() const { return Widget()->height(); }

void TControl::SetBounds(int left, int top, int width, int height) {
    Widget()->setGeometry(left, top, std::max(0, width), std::max(0, height));
}

void TControl::FontChanged() { ApplyFont(); }

void TControl::ApplyFont() {
    QWidget* widget = Widget();
    widget->setFont(font_.ToQFont());
    QPalette palette = widget->palette();
    QColor text = ToQColor(font_.color, WindowsPalette());
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::ButtonText, text);
    widget->setPalette(palette);
}

void TControl::SetColor(TColor color) {
    color_ = color;
    ApplyColor();
}

void TControl::ApplyColor() {
    QWidget* widget = Widget();
    QPalette palette = widget->palette();
    QColor color = ToQColor(color_, WindowsPalette());
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::Base, color);
    widget->setPalette(palette);
}

void TControl::SetVisible(bool visible) {
    visible_ = visible;
    Widget()->setVisible(visible && parent_ != nullptr);
}

void TControl::SetEnabled(bool enabled) {
    enabled_ = enabled;
    Widget()->setEnabled(enabled);
}

void TControl::ChangeScale(int m, int d) {
    int left = MulDiv(Left(), m, d);
    int top = MulDiv(Top(), m, d);
    int right = MulDiv(Left() + Width(), m, d);
    int bottom = MulDiv(Top() + Height(), m, d);
    SetBounds(left, top, right - left, bottom - top);
    font_.SetSize(MulDiv(font_.Size(), m, d));
    ApplyFont();
}

bool TControl::DialogChar(const std::string&) { return false; }

void TControl::SetProperty(const TLayoutProperty& property) {
    const std::string& name = property.name;
    auto integer = [&] { return static_cast<int>(IntegerValue(property)); };
    if (name == "Left") {
        SetBounds(integer(), Top(), Width(), Height());
    } else if (name == "Top") {
        SetBounds(Left(), integer(), Width(), Height());
    } else if (name == "Width") {
        SetBounds(Left(), Top(), integer(), Height());
    } else if (name == "Height") {
        SetBounds(Left(), Top(), Width(), integer());
    } else if (name == "Color") {
        SetColor(ColorFromName(IdentifierValue(property)));
    } else if (name == "Visible") {
        SetVisible(BooleanValue(property));
    } else if (name == "Enabled") {
        SetEnabled(BooleanValue(property));
    } else if (name == "AccessibleName") {
        Widget()->setAccessibleName(QString::fromStdString(StringValue(property)));
    } else if (font_.SetProperty(property)) {
        ApplyFont();
    } else {
        TComponent::SetProperty(property);
    }
}

// ---------------------------------------------------------------------------------------------
// TWinControl

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

void TWinControl::AddControl(TControl* control) {
    controls_.push_back(control);
    if (auto* windowed = dynamic_cast<TWinControl*>(control)) tabList_.push_back(windowed);
}

void TWinControl::RemoveControl(TControl* control) {
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
    tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), control), tabList_.end());
}

void TWinControl::InsertChild(TComponent* child) {
    if (auto* control = dynamic_cast<TControl*>(child)) control->SetParent(this);
}

int TWinControl::TabOrder() const {
    if (Parent() == nullptr) return -1;
    const auto& list = Parent()->tabList_;
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void TWinControl::SetTabOrder(int order) {
    if (Parent() == nullptr) return;
    auto& list = Parent()->tabList_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    size_t index = static_cast<size_t>(std::clamp(order, 0, static_cast<int>(list.size())));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), this);
}

void TWinControl::SetTabStop(bool tabStop) {
    tabStop_ = tabStop;
    ApplyFocusPolicy();
}

void TWinControl::ApplyFocusPolicy() {
    Qt::FocusPolicy policy = !TakesFocus() ? Qt::NoFocus : tabStop_ ? Qt::StrongFocus : Qt::ClickFocus;
    Widget()->setFocusPolicy(policy);
}

bool TWinControl::CanFocus() const {
    const TControl* control = this;
    for (; control->Parent() != nullptr; control = control->Parent()) {
        if (!control->Visible() || !control->Enabled()) return false;
    }
    // The window itself: shown and not disabled by a modal box.
    return TakesFocus() && control->Widget()->isVisible() && control->Widget()->isEnabled();
}

bool TWinControl::Focused() const { return Widget()->hasFocus(); }

void TWinControl::SetFocus() { Widget()->setFocus(Qt::OtherFocusReason); }

void TWinControl::ApplyTabOrder() {
    QWidget* previous = nullptr;
    for (TWinControl* control : tabList_) {
        QWidget* widget = control->Widget();
        if (widget->focusPolicy() == Qt::NoFocus) continue;
        if (previous != nullptr) QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

void TWinControl::SetProperty(const TLayoutProperty& property) {
    if (property.name == "TabOrder") {
        SetTabOrder(static_cast<int>(IntegerValue(property)));
    } else if (property.name == "TabStop") {
        SetTabStop(BooleanValue(property));
    } else {
        TControl::SetProperty(property);
    }
}

}  // namespace vcl

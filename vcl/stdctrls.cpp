#include "vcl/stdctrls.h"

#include <limits>

#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QTimerEvent>

namespace vcl {

// ---------------------------------------------------------------------------------------------
// TLabel

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) {
    setFocusPolicy(Qt::NoFocus);
    setTextFormat(Qt::PlainText);  // the text is what a screen reader reads; painting is our own
    InitWidget();
}

void TLabel::SetCaption(const std::string& caption) {
    caption_ = caption;
    setText(QString::fromStdString(caption_));
    AdjustBounds();
    update();
}

void TLabel::SetLabelled(QWidget* field) {
    // Qt turns a buddy into a shortcut when the text has an "&"; a label binds no key.
    if (caption_.find('&') == std::string::npos) setBuddy(field);
}

void TLabel::AdjustBounds() {
    if (!autoSize_) return;
    QFontMetrics metrics(font());
    QString text = QString::fromStdString(caption_);
    SetBounds(Left(), Top(), metrics.horizontalAdvance(text), metrics.height());
}

void TLabel::ChangeScale(int m, int d) {
    TGraphicControl::ChangeScale(m, d);
    AdjustBounds();
}

void TLabel::SetProperty(const TLayoutProperty& property) {
    if (property.name == "Caption") {
        caption_ = StringValue(property);
        setText(QString::fromStdString(caption_));
    } else if (property.name == "AutoSize") {
        autoSize_ = BooleanValue(property);
    } else {
        TGraphicControl::SetProperty(property);
    }
}

void TLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, QString::fromStdString(caption_));
}

// ---------------------------------------------------------------------------------------------
// TEdit

TEdit::TEdit(TComponent* owner) : TWinControl(owner) {
    setMaxLength(std::numeric_limits<int>::max());
    setFrame(true);
    SetColor(clWindow);
    InitWidget();
    ApplyFocusPolicy();
    QObject::connect(this, &QLineEdit::cursorPositionChanged, [this] { RestartCaret(); });
}

std::string TEdit::Text() const { return text().toStdString(); }

void TEdit::SetText(const std::string& text) { setText(QString::fromStdString(text)); }

int TEdit::AutoHeight() const { return QFontMetrics(font()).height() + 8; }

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

void TEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // A left press places the caret where it lands; any other way in selects the whole text.
    bool leftPress = event->reason() == Qt::MouseFocusReason &&
                     (QGuiApplication::mouseButtons() & Qt::LeftButton);
    if (!leftPress) selectAll();
    RestartCaret();
}

void TEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    caretBlink_.stop();
    caretShown_ = false;
}

void TEdit::RestartCaret() {
    if (!isReadOnly() || !hasFocus()) return;
    caretShown_ = true;
    const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
    if (flashTime >= 2) {
        caretBlink_.start(flashTime / 2, this);
    } else {
        caretBlink_.stop();  // a flash time of 0 or 1: the caret stands still
    }
    update();
}

void TEdit::timerEvent(QTimerEvent* event) {
    if (event->timerId() != caretBlink_.timerId()) return QLineEdit::timerEvent(event);
    caretShown_ = !caretShown_;
    update(cursorRect());
}

void TEdit::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    if (isReadOnly() && hasFocus() && caretShown_) DrawReadOnlyCaret();
}

void TEdit::DrawReadOnlyCaret() {
    // Where and how Qt draws the caret of an editable field: cursorRect() reaches 5 pixels to
    // its left and two pixels below the caret.
    QStyleOptionFrame option;
    initStyleOption(&option);
    const int width = style()->pixelMetric(QStyle::PM_TextCursorWidth, &option, this);
    const QRect around = cursorRect();
    QPainter painter(this);
    painter.fillRect(QRect(around.x() + 5, around.y(), width, around.height() - 2), palette().color(QPalette::Text));
}

}  // namespace vcl

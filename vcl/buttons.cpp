#include "vcl/buttons.h"

#include <map>

#include <QFile>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <qdrawutil.h>

#include "vcl/forms.h"
#include "vcl/graphics.h"

namespace vcl {

namespace {

struct KindDefaults {
    const char* caption;
    const char* glyphResource;
};

KindDefaults DefaultsOf(TBitBtnKind kind) {
    switch (kind) {
    case TBitBtnKind::bkRetry: return {"&Wiederholen", ":/resources/BBRETRY.bmp"};
    case TBitBtnKind::bkHelp: return {"&Hilfe", ":/resources/BBHELP.bmp"};
    case TBitBtnKind::bkClose: return {"&Schließen", ":/resources/BBCLOSE.bmp"};
    case TBitBtnKind::bkCustom: break;
    }
    return {"", nullptr};
}

// Each kind's glyph is read once and shared by every button of that kind; a missing
// resource gives no glyph.
const QPixmap& KindGlyph(TBitBtnKind kind) {
    static std::map<TBitBtnKind, QPixmap> glyphs;
    auto found = glyphs.find(kind);
    if (found != glyphs.end()) return found->second;
    QPixmap glyph;
    if (const char* resource = DefaultsOf(kind).glyphResource) {
        QFile file(resource);
        if (file.open(QIODevice::ReadOnly)) {
            QByteArray bytes = file.readAll();
            glyph = LoadGlyphImages(std::string(bytes.constData(), static_cast<size_t>(bytes.size()))).normal;
        }
    }
    return glyphs.emplace(kind, glyph).first->second;
}

TBitBtnKind KindFromName(const TLayoutProperty& property) {
    const std::string& name = IdentifierValue(property);
    if (name == "bkCustom") return TBitBtnKind::bkCustom;
    if (name == "bkRetry") return TBitBtnKind::bkRetry;
    if (name == "bkHelp") return TBitBtnKind::bkHelp;
    if (name == "bkClose") return TBitBtnKind::bkClose;
    InvalidValue(property);
}

bool IsAsciiLetter(const std::string& s) {
    return s.size() == 1 && ((s[0] >= 'a' && s[0] <= 'z') || (s[0] >= 'A' && s[0] <= 'Z'));
}

// The length of the UTF-8 sequence that starts with lead (1 for a stray byte).
size_t SequenceLength(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

std::string AcceleratorOf(const std::string& caption) {
    std::string accelerator;
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] == '&') {
            ++i;  // a literal ampersand
            continue;
        }
        size_t length = SequenceLength(static_cast<unsigned char>(caption[i + 1]));
        accelerator = caption.substr(i + 1, length);
    }
    return accelerator;
}

std::string CaptionWithoutMarks(const std::string& caption) {
    std::string text;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size()) ++i;  // the mark goes; "&&" leaves one
        text += caption[i];
    }
    return text;
}

bool AcceleratorMatches(const std::string& typed, const std::string& accelerator) {
    if (typed.empty() || accelerator.empty()) return false;
    if (IsAsciiLetter(typed) && IsAsciiLetter(accelerator)) return (typed[0] | 0x20) == (accelerator[0] | 0x20);
    return typed == accelerator;
}

TBitBtn::TBitBtn(TComponent* owner) : TWinControl(owner) {
    InitWidget();
    ApplyFocusPolicy();
}

void TBitBtn::SetCaption(const std::string& caption) {
    caption_ = caption;
    update();
}

void TBitBtn::SetKind(TBitBtnKind kind) {
    kind_ = kind;
    glyph_ = KindGlyph(kind);
    if (caption_.empty()) caption_ = DefaultsOf(kind).caption;
    update();
}

void TBitBtn::Click() {
    if (kind_ == TBitBtnKind::bkClose) {
        if (TCustomForm* form = GetParentForm(this)) form->Close();
        return;
    }
    if (OnClick) OnClick(this);
}

bool TBitBtn::DialogChar(const std::string& character) {
    if (!AcceleratorMatches(character, AcceleratorOf(caption_)) || !CanFocus()) return false;
    Click();
    return true;
}

void TBitBtn::SetProperty(const TLayoutProperty& property) {
    if (property.name == "Caption") {
        SetCaption(StringValue(property));
    } else if (property.name == "Kind") {
        SetKind(KindFromName(property));
    } else if (property.name == "OnClick") {
        OnClick = ResolveHandler(property);
    } else {
        TWinControl::SetProperty(property);
    }
}

void TBitBtn::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& colours = palette();
    QRect frame = rect();
    bool focused = hasFocus();
    bool down = isDown();
    painter.fillRect(frame, colours.color(QPalette::Button));
    if (focused) {
        // The focused button carries a dark outline around its raised frame.
        painter.setPen(colours.color(QPalette::Shadow));
        painter.drawRect(frame.adjusted(0, 0, -1, -1));
        frame.adjust(1, 1, -1, -1);
    }
    if (down) {
        painter.setPen(colours.color(QPalette::Dark));
        painter.drawRect(frame.adjusted(0, 0, -1, -1));
    } else {
        qDrawWinButton(&painter, frame, colours, false, nullptr);
    }

    QString text = QString::fromStdString(caption_);
    QSize textSize = QFontMetrics(font()).size(Qt::TextShowMnemonic | Qt::TextSingleLine, text);
    int glyphWidth = glyph_.isNull() ? 0 : glyph_.width();
    int spacing = glyphWidth > 0 && !text.isEmpty() ? 4 : 0;
    int offset = down ? 1 : 0;
    int x = (width() - (glyphWidth + spacing + textSize.width())) / 2 + offset;
    if (glyphWidth > 0) painter.drawPixmap(x, (height() - glyph_.height()) / 2 + offset, glyph_);
    QRect textRect(x + glyphWidth + spacing, (height() - textSize.height()) / 2 + offset, textSize.width(),
                   textSize.height());
    painter.setPen(colours.color(QPalette::ButtonText));
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic | Qt::TextSingleLine, text);

    if (focused) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect().adjusted(4, 4, -4, -4);
        option.backgroundColor = colours.color(QPalette::Button);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void TBitBtn::mouseReleaseEvent(QMouseEvent* event) {
    bool click = event->button() == Qt::LeftButton && isDown() && hitButton(event->position().toPoint());
    QAbstractButton::mouseReleaseEvent(event);
    if (click) Guarded(this, [this] { Click(); });
}

void TBitBtn::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers held = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    switch (event->key()) {
    case Qt::Key_Space:
        if (!event->isAutoRepeat() && held == Qt::NoModifier) setDown(true);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (held == Qt::NoModifier) Guarded(this, [this] { Click(); });
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        focusNextPrevChild(true);
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
        focusNextPrevChild(false);
        break;
    default:
        QAbstractButton::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TBitBtn::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Space || event->isAutoRepeat()) {
        QAbstractButton::keyReleaseEvent(event);
        return;
    }
    event->accept();
    if (!isDown()) return;
    setDown(false);
    Guarded(this, [this] { Click(); });
}

void TBitBtn::focusInEvent(QFocusEvent* event) {
    QAbstractButton::focusInEvent(event);
    update();
}

void TBitBtn::focusOutEvent(QFocusEvent* event) {
    setDown(false);
    QAbstractButton::focusOutEvent(event);
    update();
}

}  // namespace vcl

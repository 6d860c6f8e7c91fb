// The peers of labels, edit fields, panels, bevels, picture boxes and glyph buttons: Qt
// widgets that draw the classic look and report clicks, keys and painting to their controls.
#include <limits>
#include <optional>

#include <QAbstractButton>
#include <QAction>
#include <QBasicTimer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QLabel>
#include <QPaintEngine>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QTimerEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <qdrawutil.h>

#include "vcl/buttons.h"
#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/qt/peer.h"
#include "vcl/stdctrls.h"

namespace vcl::qt {

namespace {

// ---------------------------------------------------------------------------------------------
// Labels: opaque, the caption at the top left.

// A QLabel, so that Qt's accessibility reads its text and pairs it with its field (the buddy);
// the painting is its own, with the font's blank spacing added to each blank.
class LabelPeer : public PeerWidget<QLabel, TLabelPeer> {
public:
    explicit LabelPeer(TControl& control) : PeerWidget(control) {
        setFocusPolicy(Qt::NoFocus);
        setTextFormat(Qt::PlainText);
    }
    void SetCaption(const std::string& caption) override {
        caption_ = QString::fromStdString(caption);
        setText(caption_);
    }
    void SetFont(const TFont& font) override {
        PeerWidget::SetFont(font);
        blankSpacing_ = font.blankSpacing;
    }
    TSize TextExtent(const std::string& text) const override {
        const QString shown = QString::fromStdString(text);
        QFontMetrics metrics(font());
        return {metrics.horizontalAdvance(shown) + static_cast<int>(shown.count(QLatin1Char(' '))) * blankSpacing_, metrics.height()};
    }
    void SetLabelledControl(TWinControlPeer* field) override {
        // Qt would make a buddy a shortcut where the text has an "&"; a label binds no key.
        if (!caption_.contains(QLatin1Char('&'))) setBuddy(field != nullptr ? WidgetOfPeer(field) : nullptr);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Window));
        painter.setPen(palette().color(QPalette::WindowText));
        if (blankSpacing_ == 0) {
            painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption_);
            return;
        }
        // Word by word, each blank its own advance plus the spacing.
        QFontMetrics metrics(font());
        const int blank = metrics.horizontalAdvance(QLatin1Char(' ')) + blankSpacing_;
        int x = 0;
        const QStringList words = caption_.split(QLatin1Char(' '));
        for (qsizetype i = 0; i < words.size(); ++i) {
            if (i > 0) x += blank;
            painter.drawText(QRect(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, words[i]);
            x += metrics.horizontalAdvance(words[i]);
        }
    }

private:
    QString caption_;
    int blankSpacing_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Edit fields: no length limit.

// A field keeps one level of undo, as the system's edit field on Windows does: Ctrl+Z (or the
// context menu's Undo) goes back to the text before the last change, and again forth. Qt's own
// history, which would keep every change there ever was (a megabyte paste costs tens of
// megabytes in it), is let go after each change; a paste makes none.
class EditPeer : public WinPeerWidget<QLineEdit, TEditPeer> {
public:
    explicit EditPeer(TEdit& control) : WinPeerWidget(control) {
        setMaxLength(std::numeric_limits<int>::max());
        setFrame(true);
        QObject::connect(this, &QLineEdit::cursorPositionChanged, this, [this] { RestartCaret(); });
        QObject::connect(this, &QLineEdit::textEdited, this, [this] { Edited(); });
    }
    std::string Text() const override { return text().toStdString(); }
    void SetText(const std::string& text) override {
        setText(QString::fromStdString(text));
        undo_ = {};
        shown_ = this->text();
    }
    void SetReadOnly(bool readOnly) override { setReadOnly(readOnly); }
    void SelectAll() override { selectAll(); }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event == QKeySequence::Paste) return Paste();
        if (event == QKeySequence::Undo) return Undo();
        if (event == QKeySequence::Redo) return;  // there is no history to redo from
        QLineEdit::keyPressEvent(event);
    }

    void contextMenuEvent(QContextMenuEvent* event) override {
        QMenu* menu = createStandardContextMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        for (QAction* action : menu->actions()) {
            if (action->objectName() == QLatin1String("edit-undo")) Redirect(action, !isReadOnly() && undo_.has_value(), [this] { Undo(); });
            if (action->objectName() == QLatin1String("edit-redo")) menu->removeAction(action);
            if (action->objectName() == QLatin1String("edit-paste")) Redirect(action, action->isEnabled(), [this] { Paste(); });
        }
        menu->popup(event->globalPos());  // as Qt's own: the menu runs in the program's loop
    }

    void focusInEvent(QFocusEvent* event) override {
        WinPeerWidget::focusInEvent(event);
        RestartCaret();
    }

    void focusOutEvent(QFocusEvent* event) override {
        WinPeerWidget::focusOutEvent(event);
        caretBlink_.stop();
        caretShown_ = false;
    }

    void timerEvent(QTimerEvent* event) override {
        if (event->timerId() != caretBlink_.timerId()) return QLineEdit::timerEvent(event);
        caretShown_ = !caretShown_;
        update(cursorRect());
    }

    void paintEvent(QPaintEvent* event) override {
        QLineEdit::paintEvent(event);
        if (isReadOnly() && hasFocus() && caretShown_) DrawReadOnlyCaret();
    }

private:
    struct State {
        QString text;
        int cursor = 0;
    };

    template <class F>
    void Redirect(QAction* action, bool enabled, F&& run) {
        action->disconnect();
        action->setEnabled(enabled);
        QObject::connect(action, &QAction::triggered, this, std::forward<F>(run));
    }

    // The clipboard's text in place of the selection, without an entry in Qt's history.
    void Paste() {
        if (isReadOnly()) return;
        const QString pasted = QGuiApplication::clipboard()->text();
        const int start = hasSelectedText() ? selectionStart() : cursorPosition();
        const int length = hasSelectedText() ? int(selectedText().size()) : 0;
        QString changed = text();
        changed.replace(start, length, pasted);
        Replace({changed, start + int(pasted.size())});
    }

    void Undo() {
        if (isReadOnly() || !undo_) return;
        const State before = *undo_;
        Replace(before);
    }

    // A change by the user: the text before it is what Undo goes back to.
    void Edited() {
        undo_ = State{shown_, int(shown_.size())};
        shown_ = text();
        // Qt's history is let go once this change is through.
        QMetaObject::invokeMethod(this, [this] { ForgetQtHistory(); }, Qt::QueuedConnection);
    }

    void Replace(const State& now) {
        undo_ = State{text(), cursorPosition()};
        setText(now.text);  // leaves nothing in Qt's history
        setCursorPosition(now.cursor);
        shown_ = text();
    }

    void ForgetQtHistory() {
        if (!isUndoAvailable() && !isRedoAvailable()) return;
        const int cursor = cursorPosition();
        const int anchor = hasSelectedText() ? (cursor == selectionStart() ? selectionEnd() : selectionStart()) : cursor;
        setText(text());
        setSelection(anchor, cursor - anchor);
    }

    std::optional<State> undo_;
    QString shown_;

    // Qt draws no caret in a read-only field; there the field draws its own, blinking at the
    // desktop's rate, so that the focus can be seen after a click into it.
    void RestartCaret() {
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

    void DrawReadOnlyCaret() {
        // Where and how Qt draws the caret of an editable field: cursorRect() reaches 5 pixels
        // to its left and two pixels below the caret, which inverts what lies under it (black
        // on the white field, but a glyph's dark pixels it crosses turn light).
        QStyleOptionFrame option;
        initStyleOption(&option);
        const int width = style()->pixelMetric(QStyle::PM_TextCursorWidth, &option, this);
        const QRect around = cursorRect();
        QPainter painter(this);
        if (painter.paintEngine()->hasFeature(QPaintEngine::RasterOpModes)) {
            painter.setCompositionMode(QPainter::RasterOp_NotDestination);
            painter.fillRect(QRect(around.x() + 5, around.y(), width, around.height() - 2), Qt::white);
        } else {
            painter.fillRect(QRect(around.x() + 5, around.y(), width, around.height() - 2), palette().color(QPalette::Text));
        }
    }

    QBasicTimer caretBlink_;
    bool caretShown_ = false;
};

// ---------------------------------------------------------------------------------------------
// The heading panel: a raised one-pixel bevel, the caption centred.

class PanelPeer : public WinPeerWidget<QWidget, TCaptionPeer> {
public:
    using WinPeerWidget::WinPeerWidget;
    void SetCaption(const std::string& caption) override { caption_ = QString::fromStdString(caption); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QBrush face = palette().brush(QPalette::Button);
        qDrawShadePanel(&painter, rect(), palette(), false, 1, &face);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, caption_);
    }

private:
    QString caption_;
};

// ---------------------------------------------------------------------------------------------
// The bevel: a one-pixel sunken frame, the inside not painted.

class BevelPeer : public PeerWidget<QWidget, TControlPeer> {
public:
    explicit BevelPeer(TControl& control) : PeerWidget(control) { setFocusPolicy(Qt::NoFocus); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        qDrawShadeRect(&painter, rect(), palette(), true, 1, 0, nullptr);
    }
};

// ---------------------------------------------------------------------------------------------
// The picture box: the neutral control draws its picture on a canvas.

class ImagePeer : public PeerWidget<QWidget, TControlPeer> {
public:
    explicit ImagePeer(TImage& image) : PeerWidget(image), image_(image) { setFocusPolicy(Qt::NoFocus); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QtCanvas canvas(painter);
        try {
            image_.Paint(canvas);
        } catch (...) {
            painter.end();  // the error box must not come up while this widget is being painted
            HandleEventException(&image_);
        }
    }

private:
    TImage& image_;
};

// ---------------------------------------------------------------------------------------------
// Glyph buttons: drawn here, activated by the neutral button. The "&" mark is drawn as an
// underline only; no Qt shortcut is registered (the button's Qt text stays empty).

class ButtonPeer : public WinPeerWidget<QAbstractButton, TButtonPeer> {
public:
    explicit ButtonPeer(TBitBtn& button) : WinPeerWidget(button), button_(button) {}

    void SetCaption(const std::string& caption) override {
        caption_ = QString::fromStdString(caption);
        update();
    }
    void SetGlyph(const TPixelBuffer* glyph) override {
        glyph_ = glyph != nullptr ? QPixmap::fromImage(ToQImage(*glyph)) : QPixmap();
        update();
    }
    void SetDown(bool down) override { setDown(down); }

protected:
    void paintEvent(QPaintEvent*) override {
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

        const QSize textSize = QFontMetrics(font()).size(Qt::TextShowMnemonic | Qt::TextSingleLine, caption_);
        const TSize glyphSize = glyph_.isNull() ? TSize{} : TSize{glyph_.width(), glyph_.height()};
        const TGlyphButtonLayout layout =
            LayoutGlyphButton({width(), height()}, glyphSize, {textSize.width(), textSize.height()}, down);
        if (!glyph_.isNull()) painter.drawPixmap(layout.glyph.left, layout.glyph.top, glyph_);
        const QRect textRect(layout.caption.left, layout.caption.top, layout.caption.width, layout.caption.height);
        painter.setPen(colours.color(QPalette::ButtonText));
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic | Qt::TextSingleLine, caption_);

        if (focused) {
            QStyleOptionFocusRect option;
            option.initFrom(this);
            option.rect = QRect(layout.focus.left, layout.focus.top, layout.focus.width, layout.focus.height);
            option.backgroundColor = colours.color(QPalette::Button);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
        }
    }

    // The left button's press, moves and release go to the neutral button, which follows the
    // pointer and decides whether they click.
    void mousePressEvent(QMouseEvent* event) override {
        event->setAccepted(button_.MousePressed(event->button() == Qt::LeftButton, Over(*event)));
    }
    void mouseMoveEvent(QMouseEvent* event) override { event->setAccepted(button_.MouseMoved(Over(*event))); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        event->setAccepted(button_.MouseReleased(event->button() == Qt::LeftButton, Over(*event)));
    }

    void focusInEvent(QFocusEvent* event) override {
        WinPeerWidget::focusInEvent(event);
        update();
    }

    void focusOutEvent(QFocusEvent* event) override {
        WinPeerWidget::focusOutEvent(event);
        update();
    }

private:
    bool Over(const QMouseEvent& event) const { return hitButton(event.position().toPoint()); }

    TBitBtn& button_;
    QString caption_;
    QPixmap glyph_;
};

}  // namespace

}  // namespace vcl::qt

namespace vcl::backend {

std::unique_ptr<TLabelPeer> CreateLabelPeer(TLabel& label) { return std::make_unique<qt::LabelPeer>(label); }
std::unique_ptr<TEditPeer> CreateEditPeer(TEdit& edit) { return std::make_unique<qt::EditPeer>(edit); }
std::unique_ptr<TButtonPeer> CreateButtonPeer(TBitBtn& button) { return std::make_unique<qt::ButtonPeer>(button); }
std::unique_ptr<TCaptionPeer> CreatePanelPeer(TPanel& panel) { return std::make_unique<qt::PanelPeer>(panel); }
std::unique_ptr<TControlPeer> CreateBevelPeer(TBevel& bevel) { return std::make_unique<qt::BevelPeer>(bevel); }
std::unique_ptr<TControlPeer> CreateImagePeer(TImage& image) { return std::make_unique<qt::ImagePeer>(image); }

}  // namespace vcl::backend

// The message box on Qt: a small fixed-size dialog with the icon left of the text, the text
// wrapped and cut to fit its screen, and one "OK" button centred below it.
#include "vcl/qt/message_box.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <QApplication>
#include <QBasicTimer>
#include <QDialog>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "vcl/dialogs.h"
#include "vcl/types.h"

namespace vcl {

namespace {

QPoint CentredOn(const QRect& screen, QSize box) {
    const TPoint corner = CentredTopLeft({screen.x(), screen.y(), screen.width(), screen.height()},
                                         {box.width(), box.height()});
    return {corner.x, corner.y};
}

constexpr int kIconSize = 32;
constexpr int kMinButtonWidth = 75;
const char* const kBoxName = "MessageBox";
const char* const kIconProperty = "messageIcon";
const char* const kTextProperty = "kwText";
const QChar kEllipsis(0x2026);

// ---- The text: lines from carriage returns, wrapped, and cut where the screen ends -------------

QStringList SplitIntoParagraphs(const QString& text) {
    QString unified = text;
    unified.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    unified.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return unified.split(QLatin1Char('\n'));
}

// A paragraph longer than this cannot be shown in full anyway (every visible character is at
// least a pixel wide), so it is cut before laying it out: a megabyte of text costs no more
// than a screenful.
QString CapLength(const QString& paragraph, qsizetype cap, bool* was_cut) {
    *was_cut = paragraph.size() > cap;
    if (!*was_cut) return paragraph;
    if (cap > 0 && paragraph.at(cap - 1).isHighSurrogate()) --cap;
    return paragraph.left(cap);
}

// The text as lines already wrapped and cut to fit, each drawn on its own just as it was
// measured. (Laid out as one text, as a label would, a line's bidirectional overrides and
// embeddings, U+202E and its kind, would run on into the lines below and could widen them far
// beyond the screen.) The label holds the whole shown text for readers of the box.
class MessageText : public QLabel {
public:
    MessageText(const QString& text, const QFont& font, QSize limit, QWidget* parent)
        : QLabel(parent) {
        setObjectName(QStringLiteral("MessageText"));
        setTextFormat(Qt::PlainText);
        setFocusPolicy(Qt::NoFocus);
        setFont(font);
        Layout(text, limit);
        setText(lines_.join(QLatin1Char('\n')));
    }

    const QStringList& Lines() const { return lines_; }
    // True when the text did not fit and was cut.
    bool WasCut() const { return cut_; }

    QSize sizeHint() const override { return TextSize(); }
    QSize minimumSizeHint() const override { return TextSize(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        const QFontMetrics metrics(font());
        int baseline = (height() - TextSize().height()) / 2 + metrics.ascent();
        for (const QString& line : lines_) {
            painter.drawText(QPoint(0, baseline), line);
            baseline += metrics.lineSpacing();
        }
    }

private:
    void Layout(const QString& text, QSize limit) {
        const QFontMetrics metrics(font());
        const int line_height = std::max(1, metrics.lineSpacing());
        const int max_lines = std::max(1, limit.height() / line_height);
        const int max_width = std::max(1, limit.width());
        const qsizetype cap = qsizetype(max_lines) * max_width + 1;
        bool more = false;
        const QStringList paragraphs = SplitIntoParagraphs(text);
        for (int p = 0; p < paragraphs.size() && !more; ++p) {
            bool cut = false;
            const QString paragraph = CapLength(paragraphs[p], cap, &cut);
            more = WrapParagraph(paragraph, max_width, max_lines) || cut;
            more = more || (lines_.size() == max_lines && p + 1 < paragraphs.size());
        }
        if (more) ElideLastLine(metrics, max_width);
        cut_ = more;
    }

    QSize TextSize() const {
        const QFontMetrics metrics(font());
        int width = 0;
        for (const QString& line : lines_) width = std::max(width, metrics.horizontalAdvance(line));
        return {width, int(lines_.size()) * metrics.lineSpacing()};
    }

    // Appends the paragraph's lines, wrapped at word boundaries (anywhere inside a word longer
    // than a line), until `max_lines` are there; true when some of the paragraph did not fit.
    bool WrapParagraph(const QString& paragraph, int max_width, int max_lines) {
        if (paragraph.isEmpty()) {
            lines_.append(QString());
            return false;
        }
        QTextLayout layout(paragraph, font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        bool left_over = false;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            if (lines_.size() == max_lines) {
                left_over = true;
                break;
            }
            line.setLineWidth(max_width);
            if (line.textStart() > 0) DropTrailingBlanks(lines_.last());  // it wrapped there
            lines_.append(CutToWidth(paragraph.mid(line.textStart(), line.textLength()), max_width));
        }
        layout.endLayout();
        return left_over;
    }

    // A line that no break could shorten (one character with a thousand combining marks, say)
    // is cut with the ellipsis, so that the box never grows wider than its limit.
    QString CutToWidth(const QString& line, int max_width) const {
        const QFontMetrics metrics(font());
        if (metrics.horizontalAdvance(line) <= max_width) return line;
        return metrics.elidedText(line, Qt::ElideRight, max_width);
    }

    static void DropTrailingBlanks(QString& line) {
        while (!line.isEmpty() && line.back().isSpace()) line.chop(1);
    }

    void ElideLastLine(const QFontMetrics& metrics, int max_width) {
        QString& last = lines_.last();
        while (!last.isEmpty() && metrics.horizontalAdvance(last + kEllipsis) > max_width)
            last.chop(last.size() >= 2 && last.at(last.size() - 1).isLowSurrogate() ? 2 : 1);
        last += kEllipsis;
    }

    QStringList lines_;
    bool cut_ = false;
};

// ---- The box ----------------------------------------------------------------------------------

QStyle::StandardPixmap PixmapOf(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Warning: return QStyle::SP_MessageBoxWarning;
        case MessageIcon::Error: return QStyle::SP_MessageBoxCritical;
        case MessageIcon::Question: return QStyle::SP_MessageBoxQuestion;
        default: return QStyle::SP_MessageBoxInformation;
    }
}

// The font the desktop names for message boxes, where the platform names one.
QFont MessageFont() { return QApplication::font("QMessageBoxLabel"); }

QScreen* ScreenOf(const QWidget* window) {
    return window ? window->screen() : QGuiApplication::primaryScreen();
}

QRect GeometryOf(const QScreen* screen) {
    return screen ? screen->geometry() : QRect(0, 0, 640, 480);
}

class MessageBox : public QDialog {
public:
    // `owner` is the window the box is shown for (or nullptr): its screen, and its frame as the
    // best guess of the frame the box will get.
    MessageBox(const QString& caption, const QString& text, MessageIcon icon, const QWidget* owner)
        : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowCloseButtonHint) {
        setObjectName(QString::fromLatin1(kBoxName));
        setWindowTitle(caption);
        setWindowModality(Qt::ApplicationModal);
        setProperty(kIconProperty, int(icon));
        setProperty(kTextProperty, text);
        setFont(MessageFont());

        auto* content = new QHBoxLayout;
        if (icon != MessageIcon::None) content->addWidget(MakeIcon(icon), 0, Qt::AlignTop);
        QScreen* screen = ScreenOf(owner);
        MessageText* shown = MakeText(text, StandardTextLimit(screen));
        content->addWidget(shown, 0, Qt::AlignVCenter);

        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(MakeOkButton());
        buttons->addStretch();

        auto* layout = new QVBoxLayout(this);
        layout->setSizeConstraint(QLayout::SetFixedSize);  // sized to its text, not resizable
        layout->addLayout(content);
        layout->addLayout(buttons);
        ensurePolished();  // the style's metrics are in the size from here on
        // At least as wide as the title bar needs for the whole caption beside its buttons.
        const QMargins margins = layout->contentsMargins();
        layout->addSpacerItem(new QSpacerItem(CaptionWidth(caption) - margins.left() - margins.right(), 0,
                                              QSizePolicy::Fixed, QSizePolicy::Fixed));
        layout->activate();
        if (shown->WasCut()) TakeTheWholeScreen(content, shown, text, GeometryOf(screen).size() - FrameSize(owner));
        PlaceOn(screen);
    }

protected:
    // OK is the cancel button as well: Escape and the close box end up here.
    void reject() override { done(mrOk); }

    // The window manager normally takes Alt+F4; without one the box handles it itself.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::AltModifier) {
            close();
            return;
        }
        QDialog::keyPressEvent(event);
    }

private:
    // Centres the whole window, frame included. A window manager adds its frame only around
    // a window it maps, so the box is placed with the frame known beforehand and, should the
    // frame turn out different within its first second on the screen, centred once more.
    void PlaceOn(QScreen* screen) {
        if (screen) setScreen(screen);
        create();
        screen_ = GeometryOf(screen);
        placed_with_ = FrameMargins();
        MoveFrameTo(CentredOn(screen_, size().grownBy(placed_with_)));
    }

    // Places the client area so that the frame's top left is at `corner` (moving the frame
    // itself is not done alike by every window manager).
    void MoveFrameTo(QPoint corner) {
        setGeometry(QRect(corner + QPoint(placed_with_.left(), placed_with_.top()), size()));
    }

    QMargins FrameMargins() const {
        return windowHandle() ? windowHandle()->frameMargins() : QMargins();
    }

    void showEvent(QShowEvent* event) override {
        QDialog::showEvent(event);
        frame_checks_left_ = kFrameChecks;
        frame_watch_.start(kFrameCheckInterval, this);
    }

    void timerEvent(QTimerEvent* event) override {
        if (event->timerId() != frame_watch_.timerId()) return QDialog::timerEvent(event);
        if (--frame_checks_left_ <= 0) frame_watch_.stop();
        if (FrameMargins() == placed_with_) return;
        placed_with_ = FrameMargins();
        MoveFrameTo(CentredOn(screen_, size().grownBy(placed_with_)));
    }

    static constexpr int kFrameCheckInterval = 20;  // ms
    static constexpr int kFrameChecks = 50;
    QRect screen_;
    QMargins placed_with_;
    QBasicTimer frame_watch_;
    int frame_checks_left_ = 0;

    // The text wrapped at half the primary screen's width, as message boxes are, but never
    // wider than the screen it opens on, and at most half that screen's height.
    static QSize StandardTextLimit(QScreen* screen) {
        const QRect area = GeometryOf(screen);
        const QRect primary = GeometryOf(QGuiApplication::primaryScreen());
        return {std::min(primary.width() / 2, area.width()), area.height() / 2};
    }

    MessageText* MakeText(const QString& text, QSize limit) { return new MessageText(text, font(), limit, this); }

    // A text cut in the standard limits takes the whole screen (`room`, frame excluded)
    // instead, when it fits there.
    void TakeTheWholeScreen(QHBoxLayout* content, MessageText*& shown, const QString& message, QSize room) {
        const QSize text = shown->sizeHint();
        const QSize limit = room - (size() - text);
        if (limit.width() <= text.width() && limit.height() <= text.height()) return;
        MessageText* larger = MakeText(message, limit.expandedTo(text));
        if (larger->WasCut()) {
            delete larger;
            return;
        }
        delete content->replaceWidget(shown, larger);
        layout()->activate();
        // The label may draw a line wider than it was measured (tabs, say): then the box
        // keeps the standard text.
        if (size().width() > room.width() || size().height() > room.height()) {
            delete content->replaceWidget(larger, shown);
            delete larger;
            layout()->activate();
            return;
        }
        delete shown;
        shown = larger;
    }

    // The frame of the window the box is for, where the window manager has given it one (the
    // best guess of the box's own frame); else a title bar and thin edges.
    static QSize FrameSize(const QWidget* owner) {
        const QWindow* window = owner ? owner->windowHandle() : nullptr;
        const QMargins frame = window != nullptr && window->isVisible()
                                   ? window->frameMargins()
                                   : QMargins(kAssumedFrame / 2, kAssumedTitleBar, kAssumedFrame / 2, kAssumedFrame / 2);
        return {frame.left() + frame.right(), frame.top() + frame.bottom()};
    }

    // The width of a title bar showing the caption in full: the caption in the bold title
    // font, and the window icon and minimise, maximise and close buttons that window managers
    // draw beside it.
    int CaptionWidth(const QString& caption) const {
        QFont title = QApplication::font("QMdiSubWindowTitleBar");
        title.setBold(true);
        const int buttons = std::max(kAssumedTitleBar, style()->pixelMetric(QStyle::PM_TitleBarHeight));
        return QFontMetrics(title).horizontalAdvance(caption) + kTitleBarItems * buttons + kAssumedFrame;
    }

    static constexpr int kAssumedFrame = 2 * 6;    // left and right (or top and bottom) frame
    static constexpr int kAssumedTitleBar = 24;    // height of a title bar, width of its buttons
    static constexpr int kTitleBarItems = 4;       // icon, minimise, maximise, close

    QLabel* MakeIcon(MessageIcon icon) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("MessageIcon"));
        label->setPixmap(style()->standardIcon(PixmapOf(icon)).pixmap(kIconSize, kIconSize));
        label->setFixedSize(kIconSize, kIconSize);
        return label;
    }

    QPushButton* MakeOkButton() {
        auto* ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setObjectName(QStringLiteral("OK"));
        ok->setAutoDefault(true);
        ok->setDefault(true);
        ok->setMinimumWidth(std::max(kMinButtonWidth, ok->sizeHint().width()));
        connect(ok, &QPushButton::clicked, this, [this] { done(mrOk); });
        ok->setFocus();
        return ok;
    }
};

// ---- Modality: what a box changes in the rest of the program, and gives back ------------------

// Remembers the active window and its focused control, and makes them active and focused
// again when the box has gone. Activation arrives later, through the event queue: a box that
// follows at once (two clicks of a double click) finds no active window yet and takes the one
// the previous box is giving back.
class FocusReturn {
public:
    FocusReturn()
        : window_(QApplication::activeWindow() ? QApplication::activeWindow() : BeingGivenBack().data()),
          focus_(window_ ? window_->focusWidget() : nullptr) {}
    ~FocusReturn() {
        if (!window_) return;
        if (focus_ && focus_->window() == window_) focus_->setFocus(Qt::ActiveWindowFocusReason);
        window_->activateWindow();
        BeingGivenBack() = window_;
    }
    FocusReturn(const FocusReturn&) = delete;
    FocusReturn& operator=(const FocusReturn&) = delete;
    QWidget* Window() const { return window_; }

private:
    static QPointer<QWidget>& BeingGivenBack() {
        static QPointer<QWidget> window;
        return window;
    }

    QPointer<QWidget> window_;
    QPointer<QWidget> focus_;
};

// Disables every visible and enabled top-level window for its lifetime.
class DisabledTopLevels {
public:
    DisabledTopLevels() {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible() || !window->isEnabled()) continue;
            window->setEnabled(false);
            disabled_.emplace_back(window);
        }
    }
    ~DisabledTopLevels() {
        for (const QPointer<QWidget>& window : disabled_)
            if (window) window->setEnabled(true);
    }
    DisabledTopLevels(const DisabledTopLevels&) = delete;
    DisabledTopLevels& operator=(const DisabledTopLevels&) = delete;

private:
    std::vector<QPointer<QWidget>> disabled_;
};

bool HaveWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// Without a GUI the text still reaches someone: one line on standard error.
void PrintInstead(const QString& caption, const QString& text) {
    QString line = text;
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::fprintf(stderr, "%s: %s\n", caption.toUtf8().constData(),
                 line.trimmed().toUtf8().constData());
}

// Every box is modal to the whole program, as the platform's message boxes and modal forms
// are: the other windows are disabled while it is up.
int RunBox(const QString& caption, const QString& text, MessageIcon icon) {
    if (!HaveWidgets()) {
        PrintInstead(caption, text);
        return mrOk;
    }
    const FocusReturn focus_return;  // declared first: runs last, once the windows are enabled
    const DisabledTopLevels disabled;
    QPointer<MessageBox> box = new MessageBox(caption, text, icon, focus_return.Window());
    const int result = box->exec();
    delete box;  // QPointer: null if something deleted it during its event loop
    return result;
}

}  // namespace

QDialog* ShownMessageBox() {
    auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (modal && modal->objectName() == QLatin1String(kBoxName)) return modal;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(window);
        if (dialog && dialog->isVisible() && dialog->objectName() == QLatin1String(kBoxName))
            return dialog;
    }
    return nullptr;
}

MessageBoxView InspectMessageBox(const QDialog& box) {
    MessageBoxView view;
    view.caption = box.windowTitle();
    view.icon = static_cast<MessageIcon>(box.property(kIconProperty).toInt());
    view.text = box.property(kTextProperty).toString();
    if (auto* icon = box.findChild<QLabel*>(QStringLiteral("MessageIcon")))
        view.icon_size = icon->pixmap().deviceIndependentSize().toSize();
    if (auto* text = box.findChild<QWidget*>(QStringLiteral("MessageText"))) {
        view.lines = static_cast<MessageText*>(text)->Lines();
        view.text_geometry = text->geometry();
    }
    std::vector<QPushButton*> buttons;
    for (QPushButton* button : box.findChildren<QPushButton*>()) buttons.push_back(button);
    std::sort(buttons.begin(), buttons.end(),
              [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
    for (QPushButton* button : buttons) view.buttons.append(button->text());
    view.geometry = box.geometry();
    view.frame_geometry = box.frameGeometry();
    return view;
}

void WhenMessageBoxShown(std::function<void(QDialog*)> action, int timeout_ms) {
    auto* timer = new QTimer(QCoreApplication::instance());
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, timeout_ms,
                                                       action = std::move(action)] {
        QDialog* box = ShownMessageBox();
        const bool ready = box && QApplication::activeWindow() == box;
        if (!ready && clock->elapsed() < timeout_ms) return;
        timer->stop();
        timer->deleteLater();
        action(ready ? box : nullptr);
    });
    timer->start(5);
}

}  // namespace vcl

namespace vcl::backend {

int ShowMessageBox(const std::string& caption, const std::string& text, TMessageIcon icon) {
    return RunBox(QString::fromStdString(caption), QString::fromStdString(text), icon);
}

}  // namespace vcl::backend

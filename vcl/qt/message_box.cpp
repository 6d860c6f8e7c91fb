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
#include <QVBoxLayout>
#include <QWindow>

#include "vcl/dialogs.h"
#include "vcl/qt/taskbar_entry.h"
#include "vcl/qt/x11.h"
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

// ---- The text: the lines as laid out, each drawn on its own just as it was measured --------

// (Laid out as one text, as a label would, a line's bidirectional overrides and embeddings,
// U+202E and its kind, would run on into the lines below and could widen them far beyond the
// screen.) The label holds the whole shown text for readers of the box.
class MessageText : public QLabel {
public:
    MessageText(const QFont& font, QWidget* parent) : QLabel(parent) {
        setObjectName(QLatin1String(qt::kMessageTextName));
        setTextFormat(Qt::PlainText);
        setFocusPolicy(Qt::NoFocus);
        setFont(font);
    }

    void SetLines(const TMessageLayout& layout) {
        lines_.clear();
        for (const TMessageLine& line : layout.lines) lines_.append(QString::fromStdString(line.text));
        size_ = {layout.size.width, layout.size.height};
        setText(lines_.join(QLatin1Char('\n')));
        setProperty(qt::kMessageLinesProperty, lines_);
        updateGeometry();
    }


    QSize sizeHint() const override { return size_; }
    QSize minimumSizeHint() const override { return size_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        const QFontMetrics metrics(font());
        int baseline = (height() - size_.height()) / 2 + metrics.ascent();
        for (const QString& line : lines_) {
            painter.drawText(QPoint(0, baseline), line);
            baseline += metrics.lineSpacing();
        }
    }

private:
    QStringList lines_;
    QSize size_{0, 0};
};

// ---- The box ----------------------------------------------------------------------------------

QStyle::StandardPixmap PixmapOf(TMessageIcon icon) {
    switch (icon) {
        case TMessageIcon::Warning: return QStyle::SP_MessageBoxWarning;
        case TMessageIcon::Error: return QStyle::SP_MessageBoxCritical;
        case TMessageIcon::Question: return QStyle::SP_MessageBoxQuestion;
        default: return QStyle::SP_MessageBoxInformation;
    }
}

// The font the desktop names for message boxes, where the platform names one.
QFont MessageFont() { return QApplication::font("QMessageBoxLabel"); }

// The program's top-level widget behind a window id, if it is still there.
QWidget* WindowOf(backend::TWindowId id) {
    if (id == 0) return nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (backend::TWindowId(window) == id) return window;
    return nullptr;
}

QScreen* ScreenAt(const QRect& area) {
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->geometry() == area) return screen;
    return QGuiApplication::screenAt(area.center());
}

class MessageBox : public QDialog {
public:
    // `owner` is the window the box blocks (or nullptr): the box stays above it, and its
    // frame is the best guess of the frame the box will get.
    MessageBox(const QString& caption, const QString& text, TMessageIcon icon, QWidget* owner)
        : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
          owner_(owner) {
        setObjectName(QString::fromLatin1(qt::kMessageBoxName));
        setWindowTitle(caption);
        setWindowModality(Qt::ApplicationModal);
        setProperty(qt::kMessageIconProperty, int(icon));
        setProperty(qt::kMessageTextProperty, text);
        setFont(MessageFont());

        auto* content = new QHBoxLayout;
        if (icon != TMessageIcon::None) content->addWidget(MakeIcon(icon), 0, Qt::AlignTop);
        text_ = new MessageText(font(), this);
        content->addWidget(text_, 0, Qt::AlignVCenter);

        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(MakeOkButton());
        buttons->addStretch();

        auto* layout = new QVBoxLayout(this);
        layout->setSizeConstraint(QLayout::SetFixedSize);  // sized to its text, not resizable
        layout->addLayout(content);
        layout->addLayout(buttons);
        ensurePolished();  // the style's metrics are in the size from here on
        layout->activate();
        // The text is empty so far, and its row as high as the icon: a text up to that high
        // makes the box no higher.
        chrome_ = size() - QSize(0, content->geometry().height()) + FrameSize(owner);
        // At least as wide as the title bar needs for the whole caption beside its buttons.
        const QMargins margins = layout->contentsMargins();
        layout->addSpacerItem(new QSpacerItem(CaptionWidth(caption) - margins.left() - margins.right(), 0,
                                              QSizePolicy::Fixed, QSizePolicy::Fixed));
        layout->activate();
    }

    QSize Chrome() const { return chrome_; }

    void SetLines(const TMessageLayout& lines) {
        text_->SetLines(lines);
        layout()->activate();
    }

    // Centres the whole window, frame included. A window manager adds its frame only around
    // a window it maps, so the box is placed with the frame known beforehand and, should the
    // frame turn out different within its first second on the screen, centred once more.
    void CentreOn(const QRect& screen) {
        if (QScreen* on = ScreenAt(screen)) setScreen(on);
        create();
        if (owner_ && owner_->windowHandle()) {
            windowHandle()->setTransientParent(owner_->windowHandle());
            qt::KeepOffTheTaskbar(*this);
        }
        qt::AskForDialogFrame(*this);
        screen_ = screen;
        placed_with_ = FrameMargins();
        MoveFrameTo(CentredOn(screen_, size().grownBy(placed_with_)));
    }

    int Run() {
        // The window manager may let the user minimise the box or put the blocked window in
        // front of it: whenever a window it blocks becomes active, the box comes back (the
        // uppermost box only: one shown from inside this one blocks this one).
        const QMetaObject::Connection comeBack =
            connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* now) {
                if (now != nullptr && now != windowHandle() && QApplication::activeModalWidget() == this) BringToFront();
            });
        const int result = exec();
        disconnect(comeBack);
        return result;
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
    void BringToFront() {
        if (!isVisible()) return;
        if (isMinimized()) showNormal();
        raise();
        activateWindow();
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
    QPointer<QWidget> owner_;
    MessageText* text_ = nullptr;
    QSize chrome_;
    QRect screen_;
    QMargins placed_with_;
    QBasicTimer frame_watch_;
    int frame_checks_left_ = 0;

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

    QLabel* MakeIcon(TMessageIcon icon) {
        auto* label = new QLabel(this);
        label->setObjectName(QLatin1String(qt::kMessageIconName));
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

// The box as the neutral side drives it. The dialog is made anew for each showing and deleted
// when it closes (QPointer: null if something deleted it during its event loop).
class MessageBoxPeer : public TMessageBoxPeer {
public:
    MessageBoxPeer(const QString& caption, const QString& text, TMessageIcon icon, QWidget* owner)
        : box_(new MessageBox(caption, text, icon, owner)), metrics_(box_->font()) {}
    ~MessageBoxPeer() override { delete box_; }

    TSize Chrome() const override { return {box_->Chrome().width(), box_->Chrome().height()}; }
    int LineHeight() const override { return metrics_.lineSpacing(); }
    int TextWidth(std::string_view line) const override {
        return metrics_.horizontalAdvance(QString::fromUtf8(line.data(), qsizetype(line.size())));
    }
    void SetLines(const TMessageLayout& layout) override { box_->SetLines(layout); }
    void CentreOn(const TRect& screen) override { box_->CentreOn(QRect(screen.left, screen.top, screen.width, screen.height)); }
    void RunModal() override {
        if (box_) box_->Run();
    }

private:
    QPointer<MessageBox> box_;
    QFontMetrics metrics_;
};

bool HaveWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace

}  // namespace vcl

namespace vcl::backend {

std::vector<TWindowId> ShownEnabledWindows() {
    std::vector<TWindowId> windows;
    if (!HaveWidgets()) return windows;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->isEnabled()) windows.push_back(TWindowId(window));
    return windows;
}

void SetWindowEnabled(TWindowId id, bool enabled) {
    if (QWidget* window = WindowOf(id)) window->setEnabled(enabled);
}

// The focused control is remembered before the box disables its window: a disabled window
// hands its focus on.
TFocusPlace FocusPlace() {
    if (!HaveWidgets()) return {};
    QWidget* window = QApplication::activeWindow();
    QWidget* focus = window ? window->focusWidget() : nullptr;
    return {TWindowId(window), TWindowId(focus)};
}

void GiveFocusBack(const TFocusPlace& place) {
    QWidget* window = WindowOf(place.window);
    if (window == nullptr) return;
    for (QWidget* focus : window->findChildren<QWidget*>())
        if (TWindowId(focus) == place.control) focus->setFocus(Qt::ActiveWindowFocusReason);
    window->activateWindow();
}

TRect ScreenOf(TWindowId id) {
    const QWidget* window = WindowOf(id);
    const QScreen* screen = window ? window->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) return {0, 0, 640, 480};
    const QRect area = screen->geometry();
    return {area.x(), area.y(), area.width(), area.height()};
}

std::unique_ptr<TMessageBoxPeer> CreateMessageBoxPeer(const std::string& caption, const std::string& text,
                                                      TMessageIcon icon, TWindowId owner) {
    if (!HaveWidgets()) return nullptr;
    return std::make_unique<MessageBoxPeer>(QString::fromStdString(caption), QString::fromStdString(text), icon,
                                            WindowOf(owner));
}

}  // namespace vcl::backend

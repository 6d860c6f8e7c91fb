/*
 * Closes message boxes from a 2 ms timer and checks that they go. Each tick counts a box that has
 * gone, finds the one now shown, and answers it once it is the active window: the look callback
 * runs first, then the picked input is sent. A box that stays too long is reported and ended by
 * force.
 */
#include "box_closer.h"

#include <QApplication>
#include <QPushButton>
#include <QWindow>
#include <QtTest>

namespace {

// Far beyond anything a box needs to come up, become active or go: only a box that is stuck.
constexpr int kStuckMs = 10000;

void SendClosingInput(QDialog& box, CloseBy way) {
    QWindow* window = box.windowHandle();
    switch (way) {
    case CloseBy::OkClick:
        if (auto* ok = box.findChild<QPushButton*>(QStringLiteral("OK"))) QTest::mouseClick(ok, Qt::LeftButton);
        break;
    case CloseBy::Enter: QTest::keyClick(window, Qt::Key_Return); break;
    case CloseBy::Escape: QTest::keyClick(window, Qt::Key_Escape); break;
    case CloseBy::Space: QTest::keyClick(window, Qt::Key_Space); break;
    case CloseBy::CloseBox: window->close(); break;  // what the window system sends for the close box
    case CloseBy::AltF4: QTest::keyClick(window, Qt::Key_F4, Qt::AltModifier); break;
    }
}

}  // namespace

const char* NameOf(CloseBy way) {
    switch (way) {
    case CloseBy::OkClick: return "a click on OK";
    case CloseBy::Enter: return "Enter";
    case CloseBy::Escape: return "Escape";
    case CloseBy::Space: return "Space";
    case CloseBy::CloseBox: return "the close box";
    case CloseBy::AltF4: return "Alt+F4";
    }
    return "?";
}

BoxCloser::BoxCloser(std::function<CloseBy()> pick, std::function<void(QDialog&, const vcl::MessageBoxView&)> look,
                     std::function<void(const QString&)> fault)
    : pick_(std::move(pick)), look_(std::move(look)), fault_(std::move(fault)) {
    timer_.setInterval(2);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
}

void BoxCloser::Poll() {
    // The look callback and processEvents can let the timer fire again inside this call; a nested
    // tick must not answer the same box twice.
    if (busy_) return;
    busy_ = true;
    // Has to come before current_ is replaced, or a box that closed since the last tick would go
    // uncounted.
    NoteClosed();
    QDialog* box = vcl::ShownMessageBox();
    if (box == nullptr) {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            fault_(QStringLiteral("a modal window that is no message box: %1").arg(modal->metaObject()->className()));
            modal->close();
        }
    } else if (box != current_) {
        current_ = box;
        answered_ = false;
        since_.start();
    }
    if (box != nullptr) {
        if (!answered_ && QApplication::activeWindow() == box) {
            Answer(*box);
        } else if (since_.elapsed() > kStuckMs) {
            GiveUpOn(*box, answered_ ? QStringLiteral("stayed up after %1").arg(NameOf(way_))
                                     : QStringLiteral("never became the active window"));
        }
    }
    busy_ = false;
}

void BoxCloser::Answer(QDialog& box) {
    QPointer<QDialog> guard(&box);
    look_(box, vcl::InspectMessageBox(box));
    // The look callback may send input that destroys the box, and then the reference dangles; only
    // the guard can tell.
    if (!guard) {
        fault_(QStringLiteral("a box went away while only the window behind it had input"));
        return;
    }
    way_ = pick_();
    answered_ = true;
    // Restarted so that the 10000 ms count from the input, not from when the box came up.
    since_.start();
    ways_.push_back(way_);
    SendClosingInput(box, way_);
    QCoreApplication::processEvents();
    NoteClosed();
}

void BoxCloser::NoteClosed() {
    // A destroyed box leaves current_ null and counts as closed, just like a hidden one. Clearing
    // answered_ keeps it from being counted twice.
    if (!answered_ || (current_ && current_->isVisible())) return;
    ++closed_;
    answered_ = false;
    current_ = nullptr;
}

void BoxCloser::GiveUpOn(QDialog& box, const QString& why) {
    fault_(QStringLiteral("the box \"%1\" %2").arg(box.windowTitle(), why));
    box.done(vcl::mrOk);
    // Cleared so that NoteClosed does not count a box that had to be forced.
    answered_ = false;
    current_ = nullptr;
}

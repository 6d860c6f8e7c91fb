// Answers every box that comes up during the abuse: it looks at it, tries the main window
// behind it (which must take no input), and closes it one of the ways a user can.
#pragma once

#include <functional>
#include <vector>

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "vcl/dialogs.h"
#include "vcl/qt/testing.h"

enum class CloseBy { OkClick, Enter, Escape, Space, CloseBox, AltF4 };
const char* NameOf(CloseBy way);

class BoxCloser {
public:
    // `pick` chooses the way to close each box; `look` sees each box once before that, while
    // it is up and active (it may send input to the rest of the program); `fault` hears of a
    // box that does not behave.
    BoxCloser(std::function<CloseBy()> pick, std::function<void(QDialog&, const vcl::MessageBoxView&)> look,
              std::function<void(const QString&)> fault);

    // Boxes that went away after the input that was to close them.
    int Closed() {
        NoteClosed();
        return closed_;
    }
    // The ways the boxes so far were closed, in order.
    const std::vector<CloseBy>& Ways() const { return ways_; }

private:
    void Poll();
    void Answer(QDialog& box);
    void GiveUpOn(QDialog& box, const QString& why);
    void NoteClosed();

    std::function<CloseBy()> pick_;
    std::function<void(QDialog&, const vcl::MessageBoxView&)> look_;
    std::function<void(const QString&)> fault_;
    QTimer timer_;
    QPointer<QDialog> current_;   // the box being answered
    bool answered_ = false;       // the closing input has been sent to current_
    QElapsedTimer since_;         // since current_ came up, or since it was answered
    CloseBy way_ = CloseBy::OkClick;
    bool busy_ = false;
    int closed_ = 0;
    std::vector<CloseBy> ways_;
};

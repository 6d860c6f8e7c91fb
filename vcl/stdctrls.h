// Labels and edit fields.
//
// TLabel: one line of text at its top left, on the window's face colour; with AutoSize (on by
// default) it takes exactly the size of its text once read and whenever its font changes.
// TEdit: a single-line field with a sunken edge; its height follows its font (line height
// plus 8); no length limit; entering it other than by a left mouse press selects its text.
#pragma once

#include <string>

#include <QBasicTimer>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "vcl/controls.h"

namespace vcl {

class TLabel : public TGraphicControl, public QLabel {
public:
    explicit TLabel(TComponent* owner);
    QWidget* Widget() override { return this; }

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    bool AutoSize() const { return autoSize_; }
    void AdjustBounds();
    // The field this label names for a screen reader (its row's edit field); no shortcut.
    void SetLabelled(QWidget* field);

protected:
    void SetProperty(const TLayoutProperty& property) override;
    void Loaded() override { AdjustBounds(); }
    void ChangeScale(int m, int d) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::string caption_;
    bool autoSize_ = true;
};

class TEdit : public TWinControl, public QLineEdit {
public:
    explicit TEdit(TComponent* owner);
    QWidget* Widget() override { return this; }

    std::string Text() const;
    void SetText(const std::string& text);
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool readOnly) { setReadOnly(readOnly); }
    // The height the field's font gives it: line height plus 8.
    int AutoHeight() const;
    void AdjustHeight();
    bool WantsCharacters() const override { return true; }

protected:
    void SetProperty(const TLayoutProperty& property) override;
    void Loaded() override { AdjustHeight(); }
    void ChangeScale(int m, int d) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // Qt draws no caret in a read-only field; there the field draws its own, blinking at the
    // desktop's rate, so that the focus can be seen after a click into it.
    void RestartCaret();
    void DrawReadOnlyCaret();

    QBasicTimer caretBlink_;
    bool caretShown_ = false;
};

}  // namespace vcl

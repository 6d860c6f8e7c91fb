// A backend without a toolkit, for the layer's rule tests on every platform: its peers record
// what the neutral classes hand them, the keyboard focus is one variable, and the tests report
// keys, presses and the focus the way a toolkit would.
//
//   TEdit edit(&form);                       // a FakePeer records its text, bounds, font ...
//   fake::Focus(edit, TFocusReason::Tab);    // as a toolkit reports Tab into the field
//   EXPECT_EQ(fake::PeerOf(edit).selectAllCount, 1);
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "vcl/backend.h"
#include "vcl/controls.h"

namespace vcl::fake {

// What a peer was told, for every kind of control.
struct FakeState {
    TControlPeer* parent = nullptr;
    TRect bounds;
    bool visible = false;
    bool enabled = true;
    TFont font;
    TColor color = clBtnFace;
    TFocusMode focusMode = TFocusMode::Tab;
    std::string caption;
    std::string text;
    bool readOnly = false;
    bool down = false;
    int selectAllCount = 0;
    int invalidated = 0;
    const TPixelBuffer* glyph = nullptr;
    // Forms only.
    TSize clientSize;
    TPoint position;
    bool created = false;
    bool shown = false;
    bool windowEnabled = true;
    TShowMode showMode = TShowMode::Normal;
    std::vector<TWinControlPeer*> tabOrder;
};

FakeState& PeerOf(const TControl& control);
// The control that has the keyboard focus, or nullptr.
TWinControl* FocusedControl();
// Moves the focus to `control` as a toolkit reports it: the control that had it hears
// FocusLeft, the new one FocusEntered(reason).
void Focus(TWinControl& control, TFocusReason reason);

// The key as the toolkit reports it: first to the window, then, unless the window took it, to the
// focused control. The result is the window's answer, or Taken when the control took it.
TKeyResult PressKey(TCustomForm& form, const TKeyPress& key);
bool ReleaseKey(TCustomForm& form, const TKeyPress& key);

// Every text measured is 6 pixels a byte wide; a line is |font height| + 2 pixels high (13 for the default font, so a layout of TextHeight 13 is not scaled), unless a
// test sets its own line height rule (empty: this one again).
void SetLineHeight(std::function<int(const TFont&)> rule);
// The outer frame added to a form's client size (left/top and right/bottom in one number each).
constexpr int kFrameWidth = 8;
constexpr int kTitleHeight = 30;
// The primary screen, and a second one right of it: a window whose left edge lies there is on it.
constexpr TRect kScreen{0, 0, 1280, 1024};
constexpr TRect kSecondScreen{1280, 0, 1920, 1080};

// Requests posted to the event loop, run by RunPosted (the loop's next pass).
void RunPosted();
// The boxes shown, in order; each closes at once. windowsEnabled: a window of the program could
// take input while the box was up; lines: the text as laid out; centredOn: the screen it was
// centred on.
struct ShownBox {
    std::string caption;
    std::string text;
    TMessageIcon icon;
    bool windowsEnabled;
    std::vector<std::string> lines;
    TRect centredOn;
};
const std::vector<ShownBox>& Boxes();
void ForgetBoxes();

}  // namespace vcl::fake

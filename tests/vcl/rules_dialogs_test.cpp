// A box on the recording backend: which windows its modal scope disables and gives back, where
// the focus returns, which screen it is centred on and how wide its lines may be.
#include "rules_fixture.h"
#include "vcl/modal_scope.h"

namespace vcl::fake {
namespace {

class ModalScope : public LayerTest {
protected:
    ModalScope() : main_(MakeForm(kWindowLayout)), second_(MakeForm(kWindowLayout)), hidden_(MakeForm(kWindowLayout)) {
        main_.Show();
        second_.Show();
    }
    TLayoutForm& main_;
    TLayoutForm& second_;
    TLayoutForm& hidden_;
};

// Only the windows that are shown and take input are disabled, and only those are enabled
// again: a window the program had disabled stays so after the box.
TEST_F(ModalScope, DisablesTheShownEnabledWindowsAndGivesBackOnlyThose) {
    backend::SetWindowEnabled(backend::ShownEnabledWindows().back(), false);  // second_
    ASSERT_FALSE(PeerOf(second_).windowEnabled);
    {
        const TModalScope modal;
        EXPECT_FALSE(PeerOf(main_).windowEnabled);
        EXPECT_FALSE(PeerOf(second_).windowEnabled);
        EXPECT_TRUE(PeerOf(hidden_).windowEnabled) << "a hidden window is left as it is";
    }
    EXPECT_TRUE(PeerOf(main_).windowEnabled);
    EXPECT_FALSE(PeerOf(second_).windowEnabled) << "disabled before the box, disabled after it";
    EXPECT_TRUE(PeerOf(hidden_).windowEnabled);
}

// The box belongs to the window whose control had the focus, and that control has it again
// afterwards, also when the focus moved to another window meanwhile.
TEST_F(ModalScope, TheFocusReturnsToTheControlThatHadIt) {
    Focus(*second_.Find<TWinControl>("Information"), TFocusReason::LeftPress);
    {
        const TModalScope modal;
        EXPECT_EQ(modal.Owner(), backend::FocusPlace().window);
        Focus(*main_.Find<TWinControl>("Betrag"), TFocusReason::LeftPress);
    }
    ASSERT_NE(FocusedControl(), nullptr);
    EXPECT_EQ(FocusedControl(), second_.Find<TWinControl>("Information"));
}

// Nested boxes: the inner one gives the windows back to the outer one's state, so nothing
// takes input until the outer box closes too.
TEST_F(ModalScope, AnInnerBoxLeavesTheWindowsDisabledForTheOuterOne) {
    Focus(*main_.Find<TWinControl>("Betrag"), TFocusReason::Tab);
    {
        const TModalScope outer;
        {
            const TModalScope inner;
            EXPECT_FALSE(PeerOf(main_).windowEnabled);
        }
        EXPECT_FALSE(PeerOf(main_).windowEnabled) << "the outer box is still up";
        EXPECT_FALSE(PeerOf(second_).windowEnabled);
    }
    EXPECT_TRUE(PeerOf(main_).windowEnabled);
    EXPECT_TRUE(PeerOf(second_).windowEnabled);
    EXPECT_EQ(FocusedControl(), main_.Find<TWinControl>("Betrag"));
}

// A box is centred on the screen of the window that had the focus, wherever that window is.
TEST_F(ModalScope, ABoxIsCentredOnTheScreenOfTheWindowWithTheFocus) {
    PeerOf(second_).position = {kSecondScreen.left + 100, 50};  // moved there by the user
    struct Case {
        TLayoutForm* window;
        TRect screen;
    };
    for (const Case& c : {Case{&main_, kScreen}, Case{&second_, kSecondScreen}}) {
        Focus(*c.window->Find<TWinControl>("Information"), TFocusReason::LeftPress);
        ForgetBoxes();
        MessageDlg("Zeile", mtInformation, {mbOK}, 0);
        ASSERT_EQ(Boxes().size(), 1u);
        const TRect& on = Boxes()[0].centredOn;
        EXPECT_TRUE(on == c.screen) << "centred on the screen at x " << on.left << ", " << on.width << " x "
                                    << on.height;
    }
}

// The lines are as wide as half the primary screen allows, also on a wider screen: a box on the
// 1920-pixel screen wraps as one on the primary does (6 pixels a byte here).
TEST_F(ModalScope, ABoxWrapsItsTextToHalfThePrimaryScreen) {
    PeerOf(second_).position = {kSecondScreen.left + 100, 50};
    std::string text;
    for (int word = 0; word < 120; ++word) text += word == 0 ? "wort" : " wort";
    for (TLayoutForm* window : {&main_, &second_}) {
        Focus(*window->Find<TWinControl>("Information"), TFocusReason::LeftPress);
        ForgetBoxes();
        MessageDlg(text, mtInformation, {mbOK}, 0);
        ASSERT_EQ(Boxes().size(), 1u);
        const std::vector<std::string>& lines = Boxes()[0].lines;
        ASSERT_GT(lines.size(), 1u);
        for (const std::string& line : lines) EXPECT_LE(6 * int(line.size()), kScreen.width / 2) << line;
        EXPECT_GT(6 * int(lines[0].size()), kScreen.width / 2 - 6 * 5) << "wrapped no earlier than a word must";
    }
}

}  // namespace
}  // namespace vcl::fake

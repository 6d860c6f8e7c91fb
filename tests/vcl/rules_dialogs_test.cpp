// The modal scope of a box: which windows it disables and gives back, and where the focus
// returns, on the recording backend.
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

}  // namespace
}  // namespace vcl::fake

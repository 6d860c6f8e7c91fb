// The decisions the layer makes on what a backend reports: Tab, the accelerators and the keys a
// button takes, the pointer following a press, the focus cancelling it, and select-all.
#include "rules_fixture.h"

namespace vcl::fake {
namespace {

// gtest makes a new object for each test, so each one starts with a new application, a form that
// has been shown once, the focus on Betrag and a click count of 0.
class Events : public LayerTest {
protected:
    // The base class is constructed first, so the application object that MakeForm needs exists by
    // the time form_ is bound.
    Events() : form_(MakeForm(kWindowLayout)) { form_.Show(); }
    // The three lookups return null when no component has the name or its class does not fit. The
    // tests use the result unchecked, so the names must match kWindowLayout.
    TWinControl* Control(const char* name) { return form_.Find<TWinControl>(name); }
    TBitBtn* Button(const char* name) { return form_.Find<TBitBtn>(name); }
    TEdit* Edit(const char* name) { return form_.Find<TEdit>(name); }
    // The form goes with the application object. A test here that called RestartApplication would
    // be left with a dangling reference.
    TLayoutForm& form_;
};

// With nothing focused, the comparison fails with a readable "(none)" instead of going through a
// null pointer.
std::string NameOf(TWinControl* control) { return control != nullptr ? control->Name() : "(none)"; }

TEST(AcceleratorCharacter, TheTextUnlessAControlCharacterElseTheLetterKey) {
    struct Case {
        TKeyPress key;
        // Empty when the key stands for no accelerator character.
        std::string character;
    };
    // Ctrl+A arrives as the text \x01, a control character, so the key code is asked and gives
    // "a". Enter's \r is a control character too, but its key is no letter, so nothing is left.
    // Shift decides the case only where the key code supplies the letter.
    const Case cases[] = {
        {Key(LetterKey('I'), "i"), "i"},
        {Key(TKeyCode::None, "ß"), "ß"},
        {Key(TKeyCode::None, " "), " "},
        {WithAlt(Key(LetterKey('I'))), "i"},                // Alt typed nothing: the key's letter
        {WithShift(WithAlt(Key(LetterKey('I')))), "I"},
        {WithCtrl(Key(LetterKey('A'), "\x01")), "a"},       // a control character: the letter
        {Key(TKeyCode::Enter, "\r"), ""},
        {Key(TKeyCode::None, "\x7f"), ""},
        {Key(TKeyCode::None, "\x1b"), ""},
        {Key(TKeyCode::Right), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(AcceleratorCharacter(c.key), c.character) << "text '" << c.key.text << "'";
}

TEST_F(Events, TheFirstTabStopHasTheFocusAfterTheFirstShowing) {
    // Betrag has TabOrder 0 in the layout.
    EXPECT_EQ(NameOf(FocusedControl()), "Betrag");
    EXPECT_EQ(PeerOf(*Edit("Betrag")).selectAllCount, 1) << "entered by the program: text selected";
}

// Tab and Shift+Tab walk the tab list round its end, skipping what cannot take the focus; with
// Ctrl or Alt, Tab is not the window's.
TEST_F(Events, TabAndShiftTabWalkTheTabListRoundItsEnd) {
    struct Step {
        TKeyPress key;
        const char* focusAfter;
    };
    // The steps share one form and each starts where the last one ended. From Betrag, four Tabs
    // reach Schliessen, the fifth wraps to Betrag, and the first Shift+Tab wraps back. Ergebnis is
    // read-only and still a tab stop.
    const Step steps[] = {
        {Key(TKeyCode::Tab), "Ergebnis"},   {Key(TKeyCode::Tab), "Umrechnen"},
        {Key(TKeyCode::Tab), "Information"}, {Key(TKeyCode::Tab), "Schliessen"},
        {Key(TKeyCode::Tab), "Betrag"},     {WithShift(Key(TKeyCode::Tab)), "Schliessen"},
        {WithShift(Key(TKeyCode::Tab)), "Information"},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(PressKey(form_, step.key), TKeyResult::Taken);
        EXPECT_EQ(NameOf(FocusedControl()), step.focusAfter);
    }
    // The focus is on Information now. The next stops would be Schliessen, just disabled, and
    // after the wrap Betrag, just hidden, so one Tab has to land on Ergebnis.
    Button("Schliessen")->SetEnabled(false);
    Control("Betrag")->SetVisible(false);
    PressKey(form_, Key(TKeyCode::Tab));
    EXPECT_EQ(NameOf(FocusedControl()), "Ergebnis") << "disabled and hidden controls are skipped";
    EXPECT_EQ(PressKey(form_, WithCtrl(Key(TKeyCode::Tab))), TKeyResult::Pass);
    EXPECT_EQ(PressKey(form_, WithAlt(Key(TKeyCode::Tab))), TKeyResult::Pass);
    EXPECT_EQ(NameOf(FocusedControl()), "Ergebnis");
}

TEST_F(Events, TabFromTheFormItselfStartsAtItsActiveControl) {
    // The form itself is passed as the control that got the key. The walk has to start from the
    // active control, Betrag, and so reaches Ergebnis.
    EXPECT_EQ(form_.KeyPreview(&form_, Key(TKeyCode::Tab)), TKeyResult::Taken);
    EXPECT_EQ(NameOf(FocusedControl()), "Ergebnis");
}

// Which keys reach the accelerator rule, and who takes them, by the control that has the focus.
TEST_F(Events, TypedCharactersReachTheAcceleratorsByTheRules) {
    struct Case {
        const char* focus;
        TKeyPress key;
        TKeyResult result;
        // Tells a key that clicked from one that was only swallowed; both give Taken.
        int clicks;
        const char* what;
    };
    // Two buttons mark i, ' $ &in €' and '&Information', and both run Klick, so a count of 1 shows
    // that just one of them was clicked. In a field a plain character passes on to be typed, while
    // with Alt it is taken even when no button marks it, so that Alt+X leaves no x in the text.
    const Case cases[] = {
        {"Umrechnen", Typed("i"), TKeyResult::Taken, 1, "i on a button converts"},
        {"Umrechnen", Typed("I"), TKeyResult::Taken, 1, "letters match without regard to case"},
        {"Umrechnen", Typed("x"), TKeyResult::Pass, 0, "no button marks x"},
        {"Betrag", Typed("i"), TKeyResult::Pass, 0, "a field takes its characters"},
        {"Betrag", WithAlt(Typed("i")), TKeyResult::Taken, 1, "Alt+I in a field converts"},
        {"Betrag", WithAlt(Key(LetterKey('I'))), TKeyResult::Taken, 1, "Alt+I that types nothing"},
        {"Betrag", WithAlt(Typed("x")), TKeyResult::Taken, 0, "Alt+X goes to no field"},
        {"Betrag", WithAlt(Typed(" ")), TKeyResult::WindowMenu, 0, "Alt+Space is the window menu's"},
        {"Umrechnen", WithAlt(Key(TKeyCode::Space, " ")), TKeyResult::WindowMenu, 0, "also on a button"},
        {"Umrechnen", WithCtrl(Typed("i")), TKeyResult::Pass, 0, "Ctrl+I is no accelerator"},
        {"Umrechnen", WithCtrl(Key(LetterKey('I'), "\t")), TKeyResult::Pass, 0, "nor its control character"},
        {"Umrechnen", Typed("\x09"), TKeyResult::Pass, 0, "control characters are no accelerators"},
    };
    for (const Case& c : cases) {
        form_.clicks = 0;
        // Set anew for each case, because the rule depends on whether a field or a button has the
        // focus.
        Control(c.focus)->SetFocus();
        // The click happens inside the preview: the count is read right after it, with no key
        // delivered to a control.
        EXPECT_EQ(form_.KeyPreview(FocusedControl(), c.key), c.result) << c.what;
        EXPECT_EQ(form_.clicks, c.clicks) << c.what;
    }
}

TEST_F(Events, AnAcceleratorOfADisabledButtonIsNotTaken) {
    Button("Umrechnen")->SetFocus();
    Button("Information")->SetEnabled(false);
    // With Information disabled the search must still find the other button that marks i.
    EXPECT_EQ(PressKey(form_, Typed("i")), TKeyResult::Taken) << "' $ &in €' takes i";
    EXPECT_EQ(form_.clicks, 1);
    Button("Umrechnen")->SetEnabled(false);
    // The focused button has just been disabled; the last check needs a field as the key's target.
    Control("Betrag")->SetFocus();
    // Taken without a click, by the same rule as Alt+X in a field.
    EXPECT_EQ(form_.KeyPreview(FocusedControl(), WithAlt(Typed("i"))), TKeyResult::Taken);
    EXPECT_EQ(form_.clicks, 1) << "no enabled button marks i";
}

// On a focused button Enter clicks, Space clicks when released, the arrows move the focus.
TEST_F(Events, KeysOnAFocusedButton) {
    struct Case {
        // Played in order on the focused Umrechnen button.
        std::vector<std::pair<TKeyPress, bool>> keys;  // key, pressed (else released)
        int clicks;
        // Whether Umrechnen is still held down once the keys are through, wherever the focus went.
        bool downAfter;
        const char* focusAfter;
        const char* what;
    };
    const TKeyPress space = Key(TKeyCode::Space, " ");
    TKeyPress repeat = space;
    // Marks the press as one the keyboard repeats while the key is held.
    repeat.repeat = true;
    // Only a first, unmodified Space begins a press. Repeats neither begin one nor add clicks, so
    // press, repeat, repeat, release gives one click, and a repeat with its release gives none.
    // The arrows move along the tab order from Umrechnen at 2: Right and Down to Information at 3,
    // Left and Up to Ergebnis at 1, which is a field.
    const Case cases[] = {
        {{{Key(TKeyCode::Enter, "\r"), true}}, 1, false, "Umrechnen", "Enter"},
        {{{WithShift(Key(TKeyCode::Enter)), true}}, 0, false, "Umrechnen", "Shift+Enter"},
        {{{WithCtrl(Key(TKeyCode::Enter)), true}}, 0, false, "Umrechnen", "Ctrl+Enter"},
        {{{space, true}}, 0, true, "Umrechnen", "Space pressed only"},
        {{{space, true}, {space, false}}, 1, false, "Umrechnen", "Space pressed and released"},
        {{{space, true}, {repeat, true}, {repeat, true}, {space, false}}, 1, false, "Umrechnen", "Space held"},
        {{{repeat, true}, {space, false}}, 0, false, "Umrechnen", "only the repeat"},
        {{{space, false}}, 0, false, "Umrechnen", "Space released without a press"},
        {{{WithShift(space), true}, {space, false}}, 0, false, "Umrechnen", "Shift+Space"},
        {{{Key(TKeyCode::Right), true}}, 0, false, "Information", "Right"},
        {{{Key(TKeyCode::Down), true}}, 0, false, "Information", "Down"},
        {{{Key(TKeyCode::Left), true}}, 0, false, "Ergebnis", "Left"},
        {{{Key(TKeyCode::Up), true}}, 0, false, "Ergebnis", "Up"},
    };
    for (const Case& c : cases) {
        form_.clicks = 0;
        Button("Umrechnen")->SetFocus();
        for (const auto& [key, pressed] : c.keys) {
            // Presses that do nothing, such as Shift+Enter, are expected to be taken as well, and
            // so is a Space release that no press came before.
            if (pressed) EXPECT_EQ(PressKey(form_, key), TKeyResult::Taken) << c.what;
            else EXPECT_TRUE(ReleaseKey(form_, key)) << c.what;
        }
        EXPECT_EQ(form_.clicks, c.clicks) << c.what;
        EXPECT_EQ(NameOf(FocusedControl()), c.focusAfter) << c.what;
        EXPECT_EQ(Button("Umrechnen")->Down(), c.downAfter) << c.what;
        EXPECT_EQ(PeerOf(*Button("Umrechnen")).down, c.downAfter) << c.what << ": the peer draws what the button is";
        // Moving the focus away cancels the press that "Space pressed only" leaves behind;
        // otherwise the next case would start with the button down.
        Control("Betrag")->SetFocus();
    }
}

TEST_F(Events, ArrowsInAFieldAreTheFieldsOwn) {
    Control("Betrag")->SetFocus();
    // Pass leaves the key to the field, where the same keys on a button would be Taken.
    for (TKeyCode code : {TKeyCode::Left, TKeyCode::Right, TKeyCode::Up, TKeyCode::Down, TKeyCode::Enter, TKeyCode::Space})
        EXPECT_EQ(PressKey(form_, Key(code)), TKeyResult::Pass);
    EXPECT_EQ(NameOf(FocusedControl()), "Betrag");
}

// A left press follows the pointer: the button is down while the pointer is over it, and a
// release over it clicks.
TEST_F(Events, APressFollowsThePointerUntilItsRelease) {
    enum Action { Press, Move, Release };
    struct Step {
        Action what;
        // True for the left button; a Move does not use it.
        bool left;
        // Whether the pointer is over the button at that moment.
        bool over;
    };
    struct Case {
        std::vector<Step> steps;
        int clicks;
        bool downAtTheEnd;
        const char* what;
    };
    // Moving off lifts the button but keeps the press, so coming back pushes it down again and the
    // release still clicks. Letting go of another button does not end a left press: in that case
    // the button stays down with no click.
    const Case cases[] = {
        {{{Press, true, true}, {Release, true, true}}, 1, false, "a click"},
        {{{Press, true, true}, {Release, true, true}, {Press, true, true}, {Release, true, true}},
         2, false, "a double click is two clicks"},
        {{{Press, true, true}}, 0, true, "held"},
        {{{Press, true, true}, {Move, true, false}}, 0, false, "pointer moved off"},
        {{{Press, true, true}, {Move, true, false}, {Release, true, false}}, 0, false, "released off"},
        {{{Press, true, true}, {Move, true, false}, {Move, true, true}, {Release, true, true}},
         1, false, "off and back"},
        {{{Press, false, true}, {Release, false, true}}, 0, false, "the right button"},
        {{{Press, true, true}, {Release, false, true}}, 0, true, "another button let go"},
        {{{Release, true, true}}, 0, false, "a release without a press"},
    };
    for (const Case& c : cases) {
        form_.clicks = 0;
        TBitBtn& button = *Button("Umrechnen");
        for (const Step& step : c.steps) {
            // The button's methods are called directly, with "over" given as a flag, so no
            // coordinates or peer events take part.
            if (step.what == Press) button.MousePressed(step.left, step.over);
            if (step.what == Move) button.MouseMoved(step.over);
            if (step.what == Release) button.MouseReleased(step.left, step.over);
        }
        EXPECT_EQ(form_.clicks, c.clicks) << c.what;
        EXPECT_EQ(button.Down(), c.downAtTheEnd) << c.what;
        EXPECT_EQ(PeerOf(button).down, c.downAtTheEnd) << c.what << ": the peer draws what the button is";
        // "held" and "another button let go" end with a press still running. This drops it, so
        // that each case starts with the button up.
        button.FocusLeft();
    }
}

// The focus leaving ends a press for good, by the pointer or by Space.
TEST_F(Events, TheFocusLeavingCancelsAPress) {
    TBitBtn& button = *Button("Umrechnen");
    button.SetFocus();
    EXPECT_TRUE(button.MousePressed(true, true));
    Control("Betrag")->SetFocus();
    EXPECT_FALSE(button.Down());
    // False means the release is not the button's concern, which also rules out a click.
    EXPECT_FALSE(button.MouseReleased(true, true)) << "no press is followed any more";
    button.SetFocus();
    // The same for Space: the focus leaves and returns between press and release. The release is
    // then taken by the focused button, but no press is left for it to complete.
    PressKey(form_, Key(TKeyCode::Space, " "));
    Control("Betrag")->SetFocus();
    button.SetFocus();
    EXPECT_TRUE(ReleaseKey(form_, Key(TKeyCode::Space, " ")));
    // Covers both halves of the test, as the count is not reset in between.
    EXPECT_EQ(form_.clicks, 0);
}

TEST_F(Events, AnErrorInTheClickHandlerGoesToTheErrorDisplayAndTheButtonWorksOn) {
    form_.throwOnClick = true;
    TBitBtn& button = *Button("Umrechnen");
    button.MousePressed(true, true);
    // The handler throws inside this call, yet the call returns true: the exception must not
    // escape to the backend.
    EXPECT_TRUE(button.MouseReleased(true, true));
    ASSERT_EQ(Boxes().size(), 1u);
    // The final period is added by the error display.
    EXPECT_EQ(Boxes()[0].text, "'x' ist kein gültiger Gleitkommawert.");
    EXPECT_EQ(Boxes()[0].caption, App().Title());
    // The button has to come up although its handler did not return normally.
    EXPECT_FALSE(button.Down());
    form_.throwOnClick = false;
    button.SetFocus();
    EXPECT_EQ(PressKey(form_, Key(TKeyCode::Enter)), TKeyResult::Taken);
    EXPECT_EQ(PressKey(form_, WithAlt(Typed("i"))), TKeyResult::Taken);
    EXPECT_EQ(form_.clicks, 3);
}

// While a box is up every shown window of the program is disabled; afterwards they take input
// again and the control that had the focus has it back.
TEST_F(Events, ABoxDisablesTheWindowsAndGivesTheFocusBack) {
    Button("Information")->SetFocus();
    MessageDlg("Zeile 1\rZeile 2", mtInformation, {mbOK}, 0);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].caption, "Informationen");
    EXPECT_EQ(Boxes()[0].icon, TMessageIcon::Information);
    // Recorded while the box was up; the next line looks at the window after the box has gone.
    EXPECT_FALSE(Boxes()[0].windowsEnabled) << "no window takes input while the box is up";
    EXPECT_TRUE(PeerOf(form_).windowEnabled);
    EXPECT_EQ(NameOf(FocusedControl()), "Information");
}

TEST_F(Events, AnErrorInAnAcceleratorsHandlerTakesTheKey) {
    form_.throwOnClick = true;
    Control("Betrag")->SetFocus();
    // A handler that fails must not turn the result into Pass, or the i would go on to the field.
    EXPECT_EQ(PressKey(form_, WithAlt(Typed("i"))), TKeyResult::Taken) << "never typed into the field";
    EXPECT_EQ(Boxes().size(), 1u);
}

// A field entered other than by a left press selects its whole text; the form remembers the
// control that had the focus last.
TEST_F(Events, EnteringAFieldSelectsItsTextUnlessByALeftPress) {
    struct Case {
        TFocusReason reason;
        // Select-all calls expected for this one entry.
        int selected;
    };
    for (const Case& c : {Case{TFocusReason::Tab, 1}, Case{TFocusReason::Other, 1}, Case{TFocusReason::LeftPress, 0}}) {
        TEdit& field = *Edit("Ergebnis");
        // The field must lose the focus first, or the later cases would not enter it at all.
        Button("Umrechnen")->SetFocus();
        // The peer's count runs on over the cases, so only the difference counts.
        const int before = PeerOf(field).selectAllCount;
        Focus(field, c.reason);
        EXPECT_EQ(PeerOf(field).selectAllCount - before, c.selected) << static_cast<int>(c.reason);
        // The active control follows the focus for each reason, the left press included.
        EXPECT_EQ(form_.ActiveControl(), &field);
    }
}

TEST_F(Events, TheActiveWindowGivesTheFocusBackToItsActiveControl) {
    Button("Information")->SetFocus();
    // Focusing the window itself must not replace the remembered control; Activated needs it to
    // hand the focus back.
    Focus(form_, TFocusReason::Other);  // a box had it, or the window itself
    form_.Activated();
    EXPECT_EQ(NameOf(FocusedControl()), "Information");
}

}  // namespace
}  // namespace vcl::fake

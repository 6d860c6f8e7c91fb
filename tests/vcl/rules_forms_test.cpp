// The application object and forms: the title rule, the error display, scaling, placement,
// closing and the start-up show mode.
#include <stdexcept>

#include "conversion/exceptions.h"
#include "rules_fixture.h"

namespace vcl::fake {
namespace {

TEST(Title, FromTheExecutablesPath) {
    struct Case {
        std::string path;
        std::string title;
        const char* what;
    };
    // The title is the part after the last slash or backslash, cut at its first dot, with the
    // first character kept and later ASCII capitals made small. In the long case the slash is one
    // of the 255 characters that count, which leaves 254 letters: "A" and 253 times "a".
    const Case cases[] = {
        {"/opt/x/pKurswandler1.exe", "pkurswandler1", "project"},
        {"/KURSWANDLER.EXE", "Kurswandler", "upper case"},
        {"/tmp/my.kurs.test.exe", "my", "first dot cuts"},
        {"a.b.c.exe", "a", "a.b.c"},
        {"/usr/bin/kurswandler", "kurswandler", "installed"},
        {"/home/x.y/Prog", "Prog", "dot in directory"},
        {"/" + std::string(300, 'A'), "A" + std::string(253, 'a'), "only 255 characters count"},
        {"/bin/ÄRGER", "Ärger", "non-ASCII stays"},
        {"C:\\Programme\\Kurswandler\\pKurswandler1.exe", "pkurswandler1", "Windows path"},
    };
    for (const Case& c : cases) EXPECT_EQ(TitleFromExecutablePath(c.path), c.title) << c.what;
}

TEST(ErrorDisplay, APeriodFollowsAMessageWhoseLastByteIsAbovePeriod) {
    struct Case {
        const char* message;
        const char* shown;
    };
    // The period is byte 0x2E. '?', '7', ':' and letters lie above it and get a period; '!', ')',
    // the quote, the space, ',' and '-' lie below and do not. The final ü ends in byte 0xBC, so
    // the byte must be compared as unsigned. An empty message has no last byte and stays empty.
    const Case cases[] = {
        {"abc", "abc."},           {"Fertig.", "Fertig."},
        {"Halt!", "Halt!"},        {"(so)", "(so)"},
        {"Wie?", "Wie?."},         {"Fehler 7", "Fehler 7."},
        {"Achtung:", "Achtung:."}, {"Gleitkommaüberlauf", "Gleitkommaüberlauf."},
        {"grün ü", "grün ü."},     {"'1.5' ist kein gültiger Gleitkommawert", "'1.5' ist kein gültiger Gleitkommawert."},
        {"Text '", "Text '"},      {"Text ", "Text "},
        {"a,", "a,"},              {"a-", "a-"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ErrorDisplayText(c.message), c.shown) << c.message;
}

TEST(Placement, CentredTopLeftHalvesAndTruncatesNeverOffTheScreen) {
    struct Case {
        TSize screen, outer;
        TPoint position;
    };
    // (1280 - 267) / 2 = 506.5 gives 506 and (1024 - 343) / 2 = 340.5 gives 340. A window 700 wide
    // on a 640 screen would start at -30 and is moved to 0, while its other axis is still centred.
    const Case cases[] = {
        {{1280, 1024}, {267, 343}, {506, 340}}, {{800, 600}, {200, 100}, {300, 250}}, {{640, 480}, {700, 300}, {0, 90}},
        {{640, 480}, {300, 500}, {170, 0}},     {{100, 100}, {300, 500}, {0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CentredTopLeft({0, 0, c.screen.width, c.screen.height}, c.outer), c.position) << c.outer.width;
    EXPECT_EQ(CentredTopLeft({100, 50, 800, 600}, {200, 100}), (TPoint{400, 300})) << "a screen not at the origin";
}

using Forms = LayerTest;

const char kSmallForm[] =
    "object Small: TLayoutForm\n  Caption = 'Klein'\n  ClientWidth = 200\n  ClientHeight = 100\n"
    "  Position = poScreenCenter\n"
    "  object Feld: TEdit\n    Left = 8\n    Top = 8\n    Width = 100\n    Height = 21\n    TabOrder = 0\n  end\n"
    "  object Zweites: TEdit\n    Left = 8\n    Top = 40\n    Width = 100\n    Height = 21\n    TabOrder = 1\n  end\nend";

// The frame runs down both sides and along the bottom; the title bar stands in for it at the top.
TSize OuterOf(TSize client) { return {client.width + 2 * kFrameWidth, client.height + kTitleHeight + kFrameWidth}; }

TEST_F(Forms, TheFirstShowingCentresOnThePrimaryScreenLaterOnesKeepThePlace) {
    TLayoutForm& form = MakeForm(kSmallForm);
    EXPECT_EQ(PeerOf(form).caption, "Klein");
    form.Show();
    EXPECT_EQ(PeerOf(form).position, CentredTopLeft(kScreen, OuterOf({200, 100})));
    // As if the user had moved the window; the second Show must not centre it again.
    PeerOf(form).position = {3, 4};
    form.Show();
    EXPECT_EQ(PeerOf(form).position, (TPoint{3, 4}));
    EXPECT_EQ(form.ActiveControl(), form.Find<TWinControl>("Feld"));
}

// A window manager frames the window once it is up: a window centred at its first showing is
// centred again by its real outer size, a designed position stays.
TEST_F(Forms, ANewFrameCentresAgainOnlyAWindowCentredAtItsFirstShowing) {
    TLayoutForm& centred = MakeForm(kSmallForm);
    centred.Show();
    PeerOf(centred).clientSize = {300, 100};  // as if the frame had grown by 100 pixels
    centred.FrameChanged();
    EXPECT_EQ(PeerOf(centred).position, CentredTopLeft(kScreen, OuterOf({300, 100})));
    // The size changes once more, so that Activated has something to correct by itself.
    PeerOf(centred).clientSize = {400, 100};
    centred.Activated();
    EXPECT_EQ(PeerOf(centred).position, CentredTopLeft(kScreen, OuterOf({400, 100}))) << "and when it first becomes active";

    std::string designed = kSmallForm;
    // 14 is the length of "poScreenCenter". The new text also adds the form's own Left and Top,
    // the place it must keep.
    designed.replace(designed.find("poScreenCenter"), 14, "poDesigned\n  Left = 7\n  Top = 9");
    TLayoutForm& placed = MakeForm(designed);
    placed.Show();
    placed.FrameChanged();
    EXPECT_EQ(PeerOf(placed).position, (TPoint{7, 9}));
}

// Every control scales by H / TextHeight, H being the line height of the form's font.
TEST_F(Forms, TheFormScalesByItsFontsLineHeight) {
    // Set before the form is made, since the layout is scaled while it is read. The fixture's
    // destructor puts the default back.
    SetLineHeight([](const TFont&) { return 16; });
    TLayoutForm& form = MakeForm(kSmallForm);
    // The layout names no TextHeight, and 13 is what it counts as then: 200 * 16 / 13 is rounded
    // to 246, and 100 * 16 / 13 to 123.
    EXPECT_EQ(PeerOf(form).clientSize, (TSize{MulDiv(200, 16, 13), MulDiv(100, 16, 13)}));
    TWinControl* second = form.Find<TWinControl>("Zweites");
    EXPECT_EQ(second->Left(), MulDiv(8, 16, 13));
    EXPECT_EQ(second->Top(), MulDiv(40, 16, 13));
    // Both edges are scaled and then subtracted: 8 becomes 10 and 108 becomes 133, so the width is
    // 123.
    EXPECT_EQ(second->Width(), MulDiv(108, 16, 13) - MulDiv(8, 16, 13));
    // The 21 of the layout is not scaled, which would give 26; the line height alone decides.
    EXPECT_EQ(second->Height(), 16 + 8) << "a field is its line high plus 8";
}

TEST_F(Forms, TheFirstFormIsTheMainWindowAndClosingItEndsTheLoop) {
    TLayoutForm& first = MakeForm(kSmallForm);
    TLayoutForm& second = MakeForm(kSmallForm);
    EXPECT_EQ(App().MainForm(), &first);
    EXPECT_TRUE(PeerOf(first).created) << "the main window's handle is made with it";
    first.Show();
    second.Show();
    second.Close();  // not the main window: hidden, nothing ends
    EXPECT_FALSE(PeerOf(second).shown);
    // Handles whatever closing the second form may have posted; a quit request among it would show
    // in the next check.
    RunPosted();
    EXPECT_FALSE(App().Terminated());
    first.CloseRequested();  // the close box
    EXPECT_TRUE(PeerOf(first).shown) << "stays up until the loop has taken the quit request";
    // Returns because the quit request from the close box is waiting.
    App().Run();
    EXPECT_TRUE(App().Terminated());
}

TEST_F(Forms, AFailedConstructionLeavesNoForm) {
    struct TBroken : TForm {
        explicit TBroken(TComponent* owner) : TForm(owner) {
            ReadFormLayout("object B: TBroken\n  object X: TUnbekannt\n  end\nend", "TBroken");
        }
    };
    // A value that is not null and is never dereferenced, so the null found afterwards must come
    // from CreateForm.
    TBroken* form = reinterpret_cast<TBroken*>(1);
    EXPECT_THROW(App().CreateForm(form), EReadError);
    EXPECT_EQ(form, nullptr);
    EXPECT_EQ(App().ComponentCount(), 0);
    // A first form that failed must not count as the main window.
    EXPECT_EQ(App().MainForm(), nullptr);
    struct TOther : TForm {
        // The layout's root object names TSmallForm while TOther is asked for.
        explicit TOther(TComponent* owner) : TForm(owner) { ReadFormLayout("object B: TSmallForm\nend", "TOther"); }
    };
    TOther* other = nullptr;
    EXPECT_THROW(App().CreateForm(other), EReadError) << "a layout of another class";
}

TEST_F(Forms, TheErrorDisplayShowsTheMessageUnderTheTitleAndNothingForAbort) {
    struct Case {
        std::function<void()> raise;
        const char* text;  // "": nothing shown
    };
    const Case cases[] = {
        {[] { throw conversion::InvalidFloatError("abc"); }, "'abc' ist kein gültiger Gleitkommawert."},
        {[] { throw conversion::EOverflow(); }, "Gleitkommaüberlauf."},
        {[] { throw EAbort(); }, ""},
        {[] { throw std::runtime_error("kaputt"); }, "kaputt."},
    };
    for (const Case& c : cases) {
        // Each case counts its own boxes, so those of the last one must go.
        ForgetBoxes();
        try {
            c.raise();
        } catch (...) {
            // The handler gets only a sender and has to find the exception in flight, so it must
            // be called inside the catch block.
            App().HandleException(nullptr);
        }
        if (*c.text == '\0') {
            EXPECT_TRUE(Boxes().empty());
            continue;
        }
        ASSERT_EQ(Boxes().size(), 1u) << c.text;
        EXPECT_EQ(Boxes()[0].caption, "vcl_rules");
        EXPECT_EQ(Boxes()[0].text, c.text);
        EXPECT_EQ(Boxes()[0].icon, TMessageIcon::Error);
    }
}

TEST_F(Forms, TheStartupShowModeDecidesHowRunShowsTheMainWindow) {
    struct Case {
        int mode;
        TShowMode shown;
    };
    for (const Case& c : {Case{10, TShowMode::Normal}, Case{1, TShowMode::Normal}, Case{3, TShowMode::Maximized},
                          Case{7, TShowMode::MinimizedNoActivate}}) {
        // Each case needs a main window that has not been shown yet; this also destroys the form
        // of the last case.
        RestartApplication();
        TLayoutForm& form = MakeForm(kSmallForm);
        SetStartupShowMode(c.mode);
        App().Terminate();  // Run shows the window, then takes the quit request at once
        App().Run();
        // The mode is kept outside the application object and would otherwise carry over into
        // later tests.
        ResetStartupShowMode();
        EXPECT_EQ(PeerOf(form).showMode, c.shown) << c.mode;
        // The first tab stop becomes active even when the window starts minimised.
        EXPECT_EQ(form.ActiveControl(), form.Find<TWinControl>("Feld")) << c.mode;
    }
}

}  // namespace
}  // namespace vcl::fake

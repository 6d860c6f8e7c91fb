// Glyph buttons: where they draw, the accelerator marks, the caption rule of the kinds and
// activation by kind.
#include "rules_fixture.h"
#include "vcl/accessibility.h"

namespace vcl::fake {
namespace {

// Glyph and caption as one centred block, 4 pixels apart; 1 pixel on while held; the focus
// rectangle 4 pixels inside.
TEST(GlyphButtonLayout, CentresGlyphAndCaptionAsOneBlock) {
    // The rectangles are left, top, width and height, with the button's own top left corner as the
    // origin.
    struct Case {
        TSize glyph;
        TSize caption;
        bool pressed;
        TRect glyphAt;
        TRect captionAt;
        const char* what;
    };
    // First row: 18 + 4 + 60 makes a block 82 wide, so it starts at (100 - 82) / 2 = 9 and the
    // caption at 9 + 18 + 4 = 31. Each part is centred vertically by its own height: (28 - 18) / 2
    // = 5 and (28 - 13) / 2 = 7. The gap counts only when both parts are there. A block of 142
    // starts at (100 - 142) / 2 = -21: it runs over both edges and is neither clipped nor moved to
    // 0.
    const Case cases[] = {
        {{18, 18}, {60, 13}, false, {9, 5, 18, 18}, {31, 7, 60, 13}, "glyph and caption"},
        {{18, 18}, {60, 13}, true, {10, 6, 18, 18}, {32, 8, 60, 13}, "held down"},
        {{}, {60, 13}, false, {20, 14, 0, 0}, {20, 7, 60, 13}, "no glyph: no spacing"},
        {{18, 18}, {}, false, {41, 5, 18, 18}, {59, 14, 0, 0}, "no caption"},
        {{18, 18}, {120, 13}, false, {-21, 5, 18, 18}, {1, 7, 120, 13}, "wider than the button"},
    };
    for (const Case& c : cases) {
        const TGlyphButtonLayout layout = LayoutGlyphButton({100, 28}, c.glyph, c.caption, c.pressed);
        EXPECT_EQ(layout.glyph, c.glyphAt) << c.what;
        EXPECT_EQ(layout.caption, c.captionAt) << c.what;
        // One expected value serves every row, the held one too: the focus rectangle stays put
        // while glyph and caption move by a pixel.
        EXPECT_EQ(layout.focus, (TRect{4, 4, 92, 20})) << c.what;
    }
}

// The focus rectangle's dotted rows stay off the glyph at rest: 4 pixels inside where the glyph
// leaves room, nearer the edge on a lower button, never on the edge.
TEST(GlyphButtonLayout, TheFocusRectangleKeepsClearOfTheGlyph) {
    struct Case {
        const char* what;
        int height, glyphHeight, inset;
    };
    // The inset is one less than the glyph's top row, held between 1 and 4. At height 26 the glyph
    // starts at (26 - 18) / 2 = 4, so the inset is 3; at 18 it starts at 0 and the inset stops at
    // 1. Without a glyph the height does not matter and 4 holds.
    const Case cases[] = {
        {"at 13 pixels text height", 28, 18, 4},
        {"at 12: the glyph's top row would be dotted", 26, 18, 3},
        {"lower still", 24, 18, 2},
        {"no room: next to the edge", 18, 18, 1},
        {"no glyph", 20, 0, 4},
    };
    for (const Case& c : cases) {
        const TGlyphButtonLayout layout = LayoutGlyphButton({100, c.height}, {18, c.glyphHeight}, {60, 13}, false);
        EXPECT_EQ(layout.focus, (TRect{4, c.inset, 92, c.height - 2 * c.inset})) << c.what;
        // At the smallest inset the glyph fills the whole height and cannot be cleared, so that
        // row is left out here, as is the one without a glyph. At height 28 the rectangle covers
        // rows 4 to 23 and the glyph rows 5 to 22.
        if (c.glyphHeight > 0 && c.inset > 1) {
            EXPECT_LT(layout.focus.top, layout.glyph.top) << c.what;
            EXPECT_GE(layout.focus.Bottom() - 1, layout.glyph.Bottom()) << c.what;
        }
    }
}

TEST(Accelerators, TheLastMarkOfACaptionCounts) {
    struct Case {
        const char* caption;
        const char* accelerator;
    };
    // A doubled mark stands for a literal ampersand and gives no accelerator, and neither does a
    // mark with nothing after it. In "&&A&B" the pair is passed over and B remains. The
    // accelerator is a whole character, not a byte: "ß" takes two bytes in UTF-8.
    const Case cases[] = {
        {" $ &in €", "i"}, {"&Information", "I"}, {"&Schließen", "S"}, {"Schließen", ""}, {"A&&B", ""},
        {"&&A&B", "B"},    {"&a&b", "b"},         {"ab&", ""},           {"&ßx", "ß"},       {"x&&", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(AcceleratorOf(c.caption), c.accelerator) << c.caption;
}

TEST(Accelerators, LettersMatchWithoutRegardToCaseOtherCharactersOnlyIdentical) {
    struct Case {
        const char* typed;
        const char* accelerator;
        bool matches;
    };
    // Case is ignored for i and I, but an umlaut must match exactly: "Ä" does not reach "ä". An
    // empty accelerator matches no key, so a caption without a mark never answers to one.
    const Case cases[] = {
        {"i", "i", true},  {"I", "i", true},  {"j", "i", false}, {"1", "1", true},
        {"Ä", "ä", false}, {"ä", "ä", true},  {"i", "", false},  {" ", "i", false},
    };
    for (const Case& c : cases) EXPECT_EQ(AcceleratorMatches(c.typed, c.accelerator), c.matches) << c.typed << " " << c.accelerator;
}

TEST(Accelerators, CaptionWithoutMarks) {
    // A single mark goes, a doubled one leaves one ampersand, and a mark at the very end stays,
    // since it marks nothing. Blanks are kept; trimming them is left to the accessible name.
    EXPECT_EQ(CaptionWithoutMarks(" $ &in €"), " $ in €");
    EXPECT_EQ(CaptionWithoutMarks("A&&B"), "A&B");
    EXPECT_EQ(CaptionWithoutMarks("ab&"), "ab&");
}

// An empty caption leaves the Caption line out altogether, which is not the same as reading an
// empty one. The caption goes between the quotes as it is, so a quote in it would have to be
// passed doubled.
std::string ButtonLayout(const std::string& caption, const std::string& kind) {
    std::string layout = "object F: TLayoutForm\n  ClientWidth = 200\n  ClientHeight = 100\n  object B: TBitBtn\n"
                         "    Left = 10\n    Top = 10\n    Width = 100\n    Height = 28\n";
    if (!caption.empty()) layout += "    Caption = '" + caption + "'\n";
    return layout + "    OnClick = Klick\n    Kind = " + kind + "\n  end\nend";
}

using Buttons = LayerTest;

TEST_F(Buttons, TheKindSuppliesACaptionOnlyWhenNoneWasRead) {
    struct Case {
        const char* caption;
        const char* kind;
        const char* shown;
    };
    // The rows with an empty caption expect the kind's own German caption; the others must come
    // through unchanged, blanks and mark included.
    const Case cases[] = {
        {"", "bkClose", "&Schließen"},     {" $ &in €", "bkRetry", " $ &in €"}, {"&Information", "bkHelp", "&Information"},
        {"", "bkRetry", "&Wiederholen"},   {"", "bkHelp", "&Hilfe"},
    };
    for (const Case& c : cases) {
        TLayoutForm form(&App(), ButtonLayout(c.caption, c.kind));
        TBitBtn* button = form.Find<TBitBtn>("B");
        EXPECT_EQ(button->Caption(), c.shown) << c.kind;
        EXPECT_EQ(PeerOf(*button).caption, c.shown) << c.kind;
        EXPECT_NE(PeerOf(*button).glyph, nullptr) << c.kind << ": every kind has its glyph";
    }
}

TEST_F(Buttons, ActivationByKind) {
    struct Case {
        const char* kind;
        int clicks;
        bool closes;
    };
    // The layout gives every button the same OnClick, yet the closing kind expects 0 clicks: it
    // ends the application instead of calling the handler.
    for (const Case& c : {Case{"bkRetry", 1, false}, Case{"bkHelp", 1, false}, Case{"bkClose", 0, true}}) {
        // Each round needs its own application, because Terminated() is checked per kind and must
        // not carry over from another one.
        RestartApplication();
        TLayoutForm& form = MakeForm(ButtonLayout("", c.kind));
        form.Show();
        TBitBtn* button = form.Find<TBitBtn>("B");
        // A press and its release together make one activation. The clicks are counted before the
        // event loop's next pass, the termination only after it.
        button->MousePressed(true, true);
        button->MouseReleased(true, true);
        EXPECT_EQ(form.clicks, c.clicks) << c.kind;
        RunPosted();
        EXPECT_EQ(App().Terminated(), c.closes) << c.kind;
        EXPECT_TRUE(PeerOf(form).shown) << c.kind << ": the window stays up until the loop has ended";
    }
}

// What a screen reader is told of a button: its caption without marks and outer blanks, and Alt
// with its accelerator unless a button made before it takes that key; a button that cannot take
// the focus takes no key from the ones after it.
TEST_F(Buttons, AreReadByCaptionAndShortcut) {
    for (bool convertEnabled : {true, false}) {
        TForm form(&App());
        std::vector<TBitBtn*> buttons;
        for (const char* caption : {" $ &in €", "&Information", "&Schließen", "Ohne"}) {
            // The form owns the buttons and frees them when it goes out of scope at the end of the
            // round.
            auto* button = new TBitBtn(&form);
            button->SetParent(&form);
            button->SetCaption(caption);
            buttons.push_back(button);
        }
        buttons[0]->SetEnabled(convertEnabled);
        form.Show();
        // The name is the caption with its mark and outer blanks removed, so " $ &in €" is read as
        // "$ in €"; the shortcut shows its letter in upper case.
        const char* names[] = {"$ in €", "Information", "Schließen", "Ohne"};
        const char* shortcuts[] = {"Alt+I", convertEnabled ? "" : "Alt+I", "Alt+S", ""};
        for (size_t i = 0; i < buttons.size(); ++i) {
            const TAccessibleFacts facts = AccessibleFactsOf(*buttons[i]);
            EXPECT_EQ(facts.role, TAccessibleRole::Button) << i;
            EXPECT_EQ(facts.name, names[i]) << i;
            EXPECT_EQ(facts.shortcut, shortcuts[i]) << i << (convertEnabled ? "" : ", the convert button disabled");
        }
    }
}

TEST_F(Buttons, AnUnknownKindIsAReadError) {
    // The layout is read in the form's constructor, so the error leaves the constructor and no
    // form comes into being. Apart from the kind, the text is one that reads well in the tests
    // above.
    EXPECT_THROW(TLayoutForm(&App(), ButtonLayout("", "bkOK")), EReadError);
}

}  // namespace
}  // namespace vcl::fake

// Control basics: MulDiv, font sizes, the stand-in fit, the tab list, focus ability, and
// labels and fields sizing themselves by their font.
#include "rules_fixture.h"

namespace vcl::fake {
namespace {

TEST(MulDiv, RoundsHalvesAwayFromZeroWithoutOverflow) {
    struct Case {
        int a, b, c, result;
        const char* what;
    };
    const Case cases[] = {
        {152, 16, 13, 187, "rounds down"},
        {8, 16, 13, 10, "rounds up"},
        {1, 1, 2, 1, "half away from zero"},
        {-1, 1, 2, -1, "negative half away from zero"},
        {-11, 120, 96, -14, "negative font height"},
        {3, 1, -2, -2, "negative divisor"},
        {2000000000, 2000000000, 2000000000, 2000000000, "no overflow"},
        {265, 13, 13, 265, "identity"},
    };
    for (const Case& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.result) << c.what;
}

TEST(Colours, ByNameAndAnUnknownOneIsAReadError) {
    EXPECT_EQ(ColorFromName("clNavy"), 0x800000u);
    EXPECT_EQ(ColorFromName("clBtnFace"), clBtnFace);
    EXPECT_THROW(ColorFromName("clRosa"), EReadError);
}

// At 96 dpi, which the recording backend reports.
TEST(Fonts, SizeInPointsAndHeightInPixels) {
    struct Case {
        int height, points;
    };
    for (const Case& c : {Case{-11, 8}, Case{-15, 11}, Case{-21, 16}}) {
        TFont font;
        font.height = c.height;
        EXPECT_EQ(font.Size(), c.points) << c.height;
        font.SetSize(c.points);
        EXPECT_EQ(font.height, c.height) << c.points;
    }
}

// A stand-in for MS Sans Serif is stretched, and its labels' blanks spaced, by the smallest
// change after which no label misses its designed width by more than half of what it may
// (4 %, at least 2 pixels), or else by the change after which the worst misses least.
// Samples: measured/designed/blanks; the miss before: the worst label's, in per mille of what it
// may miss (1000: just allowed).
TEST(Fonts, StandInFit) {
    struct Case {
        const char* what;
        const char* face;
        std::vector<TWidthSample> samples;
        int stretch, spacing, miss;
    };
    const char* a = "MS Sans Serif";
    const Case cases[] = {
        {"wider stand-in", a, {{142, 128, 0}, {136, 123, 0}}, 91, 0, 2734},
        {"narrower stand-in is widened", a, {{100, 118, 0}}, 116, 0, 3813},
        {"as wide as the face", a, {{128, 128, 3}, {28, 28, 0}}, 100, 0, 0},
        {"wider blanks are narrowed", a, {{128, 128, 3}, {130, 123, 7}}, 101, -1, 1422},
        {"blanks by two pixels", a, {{197, 197, 3}, {153, 150, 3}, {197, 189, 7}, {41, 43, 0}}, 103, -2, 1058},
        {"one wider, one narrower", a, {{110, 100, 0}, {90, 100, 0}}, 100, 0, 2500},
        {"never below half", a, {{1000, 128, 0}}, 50, 0, 170312},
        {"never beyond one and a half", a, {{10, 128, 0}}, 150, 0, 23046},
        {"other faces stay", "Arial", {{200, 128, 0}}, 100, 0, 14062},
        {"no labels", a, {}, 100, 0, 0},
        {"empty labels count for nothing", a, {{0, 128, 0}, {142, 0, 0}, {142, 128, 0}}, 91, 0, 2734},
    };
    for (const Case& c : cases) {
        TFont font;
        font.name = c.face;
        const TStandInFit fit = StandInFit(font, c.samples);
        EXPECT_EQ(fit.stretch, c.stretch) << c.what;
        EXPECT_EQ(fit.blankSpacing, c.spacing) << c.what;
        EXPECT_EQ(WidthMiss(c.samples), c.miss) << c.what;
    }
}

using Controls = LayerTest;

// TabOrder values are positions in the parent's tab list, clamped to its length, so a list read
// in creation order ends up sorted by the values.
TEST_F(Controls, TabOrderInsertsAtItsPosition) {
    TForm form(&App());
    std::vector<TEdit*> edits;
    for (int order : {0, 1, 2, 6, 3, 4, 5}) {
        auto* edit = new TEdit(&form);
        edit->SetParent(&form);
        edit->SetTabOrder(order);
        std::string name(1, 'E');  // appended: "E" + text is a false -Wrestrict of GCC 12 at -O3
        name += std::to_string(order);
        edit->SetName(name);
        edits.push_back(edit);
    }
    std::string list;
    for (TWinControl* control : form.TabList()) list += control->Name() + " ";
    EXPECT_EQ(list, "E0 E1 E2 E3 E4 E5 E6 ");
    EXPECT_EQ(edits[3]->TabOrder(), 6);
    delete edits[0];  // a control that goes leaves the list
    EXPECT_EQ(form.TabList().size(), 6u);
    EXPECT_EQ(edits[1]->TabOrder(), 0);
}

TEST_F(Controls, CanFocusNeedsVisibleEnabledControlsAndAShownEnabledWindow) {
    TForm form(&App());
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    EXPECT_FALSE(edit->CanFocus()) << "the window is not shown";
    form.Show();
    EXPECT_TRUE(edit->CanFocus());
    edit->SetEnabled(false);
    EXPECT_FALSE(edit->CanFocus());
    edit->SetEnabled(true);
    edit->SetVisible(false);
    EXPECT_FALSE(edit->CanFocus());
    edit->SetVisible(true);
    PeerOf(form).windowEnabled = false;  // as under a modal box
    EXPECT_FALSE(edit->CanFocus());
}

// The form hands the toolkit its tab order, controls that take no focus left out.
TEST_F(Controls, TheToolkitsFocusOrderIsTheTabList) {
    TLayoutForm& form = MakeForm(kWindowLayout);
    std::vector<TWinControlPeer*> expected;
    for (const char* name : {"Betrag", "Ergebnis", "Umrechnen", "Information", "Schliessen"})
        expected.push_back(&form.Find<TWinControl>(name)->WinPeer());
    EXPECT_EQ(PeerOf(form).tabOrder, expected);
}

// A label takes the size of its caption; a field is its font's line high plus 8.
TEST_F(Controls, LabelsAndFieldsSizeThemselvesByTheirFont) {
    TLayoutForm& form = MakeForm(
        "object F: TLayoutForm\n  ClientWidth = 200\n  ClientHeight = 100\n"
        "  object L: TLabel\n    Left = 8\n    Top = 8\n    Width = 1\n    Height = 1\n    Caption = 'Betrag'\n"
        "    Font.Height = -15\n  end\n"
        "  object N: TLabel\n    Left = 8\n    Top = 40\n    Width = 50\n    Height = 20\n    AutoSize = False\n"
        "    Caption = 'fest'\n  end\n"
        "  object E: TEdit\n    Left = 8\n    Top = 60\n    Width = 65\n    Height = 99\n    Font.Height = -15\n  end\n"
        "end");
    TLabel* label = form.Find<TLabel>("L");
    EXPECT_EQ(label->BoundsRect(), (TRect{8, 8, 6 * 6, 15 + 2}));
    label->SetCaption("Betrag in Euro");
    EXPECT_EQ(label->Width(), 6 * 14) << "again when the caption changes";
    EXPECT_EQ(form.Find<TLabel>("N")->BoundsRect(), (TRect{8, 40, 50, 20})) << "AutoSize = False keeps the layout's size";
    EXPECT_EQ(form.Find<TEdit>("E")->BoundsRect(), (TRect{8, 60, 65, 15 + 2 + 8}));
}

}  // namespace
}  // namespace vcl::fake

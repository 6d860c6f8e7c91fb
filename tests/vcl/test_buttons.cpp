// Glyph buttons: accelerator marks, the caption rule of the kinds, activation by kind, and
// errors in a click handler.
#include "kw_test.h"
#include "conversion/exceptions.h"
#include "vcl/accessibility.h"
#include "vcl/buttons.h"

using namespace vcl;
using namespace vcl::qt;

// Works in two ways: layout, accelerator and matching rules are called directly with tables of
// numbers and strings, while captions read from a layout, clicks and errors go through a real
// TButtonForm. For those, a test writes layout text into g_layout and then constructs the form,
// whose constructor reads it, so the text has to be set first. The text names the handler Klick,
// which the form resolves to a counter the tests read back. init and cleanup put a new
// TApplication around each data row, and these declarations let sizes and rectangles be held in
// the test tables.
Q_DECLARE_METATYPE(vcl::TSize)
Q_DECLARE_METATYPE(vcl::TRect)

namespace {

// A window with a convert-like and a close button, read from a layout like the real one.
std::string g_layout;

// The clicks counter and the throwOnClick switch are the form's whole link with a test: the test
// sets the switch, clicks the widget and reads the counter.
class TButtonForm : public TForm {
public:
    // Reading happens in this constructor body, not in TForm's, because only here does the virtual
    // FindMethod reach the override below. The two members are already initialised by then.
    explicit TButtonForm(TComponent* owner) : TForm(owner) { ReadFormLayout(g_layout, "TButtonForm"); }
    int clicks = 0;
    bool throwOnClick = false;
    // dynamic_cast gives null for a component of another class. The tests ask only for "B", which
    // ButtonLayout declares as a TBitBtn.
    TBitBtn* Button(const char* name) { return dynamic_cast<TBitBtn*>(FindComponent(name)); }

protected:
    // A name other than Klick yields an empty event. The returned lambda holds this, so it must
    // not be called after the form is gone.
    TNotifyEvent FindMethod(const std::string& name) override {
        if (name != "Klick") return {};
        return [this](TObject*) {
            // Counted before the throw, so a click that ends in an error still counts.
            ++clicks;
            if (throwOnClick) throw conversion::InvalidFloatError("x");
        };
    }
};

// The caption goes between the quotes as it is, so it must not contain an apostrophe. Kind is
// written after Caption, so a kind meets a caption that has already been read.
std::string ButtonLayout(const std::string& caption, const std::string& kind) {
    std::string layout = "object F: TButtonForm\n  ClientWidth = 200\n  ClientHeight = 100\n  object B: TBitBtn\n"
                         "    Left = 10\n    Top = 10\n    Width = 100\n    Height = 28\n";
    // An empty caption leaves the property out instead of storing an empty text, which is the case
    // where the kind supplies its own.
    if (!caption.empty()) layout += "    Caption = '" + caption + "'\n";
    return layout + "    OnClick = Klick\n    Kind = " + kind + "\n  end\nend";
}

}  // namespace

class TestButtons : public QObject {
    Q_OBJECT

    std::unique_ptr<TApplication> app_;

private slots:
    // Qt Test calls init before each data row and cleanup after it, so a row that terminates the
    // application does not affect the next one. Forms on a test's stack are destroyed before
    // cleanup resets the application.
    void init() { app_ = std::make_unique<TApplication>(); }
    void cleanup() { app_.reset(); }

    // Glyph and caption as one centred block, 4 pixels apart; 1 pixel on while held; the focus
    // rectangle 4 pixels inside.
    void glyphButtonLayout_data() {
        QTest::addColumn<TSize>("glyph");
        QTest::addColumn<TSize>("caption");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<TRect>("glyphAt");
        QTest::addColumn<TRect>("captionAt");
        // The block is 18 + 4 + 60 = 82 wide, so it starts at (100 - 82) / 2 = 9 and the caption
        // at 9 + 18 + 4 = 31. Vertically (28 - 18) / 2 = 5 for the glyph and (28 - 13) / 2 = 7.5,
        // cut to 7, for the caption.
        QTest::newRow("glyph and caption") << TSize{18, 18} << TSize{60, 13} << false << TRect{9, 5, 18, 18} << TRect{31, 7, 60, 13};
        QTest::newRow("held down") << TSize{18, 18} << TSize{60, 13} << true << TRect{10, 6, 18, 18} << TRect{32, 8, 60, 13};
        // The missing glyph is still placed, as an empty rectangle at the caption's left edge and
        // half the height, 14.
        QTest::newRow("no glyph: no spacing") << TSize{} << TSize{60, 13} << false << TRect{20, 14, 0, 0} << TRect{20, 7, 60, 13};
        QTest::newRow("no caption") << TSize{18, 18} << TSize{} << false << TRect{41, 5, 18, 18} << TRect{59, 14, 0, 0};
        // The block is 18 + 4 + 120 = 142 wide and stays centred: (100 - 142) / 2 = -21 on the
        // left, and the caption ends at 121, also 21 beyond the button.
        QTest::newRow("wider than the button") << TSize{18, 18} << TSize{120, 13} << false << TRect{-21, 5, 18, 18} << TRect{1, 7, 120, 13};
    }
    void glyphButtonLayout() {
        QFETCH(TSize, glyph);
        QFETCH(TSize, caption);
        QFETCH(bool, pressed);
        QFETCH(TRect, glyphAt);
        QFETCH(TRect, captionAt);
        const TGlyphButtonLayout layout = LayoutGlyphButton({100, 28}, glyph, caption, pressed);
        QVERIFY(layout.glyph == glyphAt);
        QVERIFY(layout.caption == captionAt);
        // Checked for the held-down row too: the focus rectangle does not move with glyph and
        // caption.
        QVERIFY((layout.focus == TRect{4, 4, 92, 20}));
    }

    // The focus rectangle's dotted rows stay off the glyph at rest: 4 pixels inside where the
    // glyph leaves room, nearer the edge on a lower button, never on the edge.
    void focusRectangleKeepsClearOfTheGlyph_data() {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("glyphHeight");
        QTest::addColumn<int>("inset");
        QTest::newRow("at 13 pixels text height") << 28 << 18 << 4;
        // At height 26 the glyph starts at row (26 - 18) / 2 = 4, just where an inset of 4 would
        // draw, so the inset drops to 3. At 24 the glyph starts at 3 and the inset is 2.
        QTest::newRow("at 12: the glyph's top row would be dotted") << 26 << 18 << 3;
        QTest::newRow("lower still") << 24 << 18 << 2;
        // Here the glyph fills the full height from row 0, so keeping clear is impossible and the
        // lower bound of 1 applies.
        QTest::newRow("no room: next to the edge") << 18 << 18 << 1;
        QTest::newRow("no glyph") << 20 << 0 << 4;
    }
    void focusRectangleKeepsClearOfTheGlyph() {
        QFETCH(int, height);
        QFETCH(int, glyphHeight);
        QFETCH(int, inset);
        const TGlyphButtonLayout layout = LayoutGlyphButton({100, height}, {18, glyphHeight}, {60, 13}, false);
        QVERIFY2((layout.focus == TRect{4, inset, 92, height - 2 * inset}),
                 qPrintable(QString("focus from row %1, %2 high").arg(layout.focus.top).arg(layout.focus.height)));
        // With an inset of 1 the glyph may cover the rectangle's rows, so clearance is asserted
        // only above that.
        if (glyphHeight > 0 && inset > 1) {
            QVERIFY(layout.focus.top < layout.glyph.top);
            // Bottom() is the row after the last one. For height 28 the rectangle's last row is 4
            // + 20 - 1 = 23 and the glyph ends before row 5 + 18 = 23, so they just miss each
            // other.
            QVERIFY(layout.focus.Bottom() - 1 >= layout.glyph.Bottom());
        }
    }

    // What a screen reader is told of a button: its caption without marks and outer blanks,
    // and Alt with its accelerator unless a button made before it takes that key; a button
    // that cannot take the focus takes no key from the ones after it.
    void buttonsAreReadByCaptionAndShortcut_data() {
        QTest::addColumn<bool>("convertEnabled");
        QTest::addColumn<QString>("informationShortcut");
        QTest::newRow("the convert button takes Alt+I") << true << "";
        QTest::newRow("disabled, it leaves Alt+I") << false << "Alt+I";
    }
    void buttonsAreReadByCaptionAndShortcut() {
        QFETCH(bool, convertEnabled);
        QFETCH(QString, informationShortcut);
        TForm form(app_.get());
        std::vector<TBitBtn*> buttons;
        // The creation order matters: the first two captions both mark the letter I, and the
        // earlier button wins it if it can take the focus.
        for (const char* caption : {" $ &in \u20AC", "&Information", "&Schlie\u00DFen", "Ohne"}) {
            auto* button = new TBitBtn(&form);
            button->SetParent(&form);
            button->SetCaption(caption);
            buttons.push_back(button);
        }
        buttons[0]->SetEnabled(convertEnabled);
        form.Show();
        // A control in a window that is not shown cannot take the focus, so the shortcuts are
        // asked for only once the window is up.
        QVERIFY(QTest::qWaitForWindowExposed(Widget(&form)));
        const QString names[] = {"$ in \u20AC", "Information", "Schlie\u00DFen", "Ohne"};
        // The letter is given as a capital even where the caption marks a small one, and a caption
        // without a mark gives an empty shortcut.
        const QString shortcuts[] = {"Alt+I", informationShortcut, "Alt+S", ""};
        for (size_t i = 0; i < buttons.size(); ++i) {
            const TAccessibleFacts facts = AccessibleFactsOf(*buttons[i]);
            QVERIFY(facts.role == TAccessibleRole::Button);
            QCOMPARE(QString::fromStdString(facts.name), names[i]);
            QCOMPARE(QString::fromStdString(facts.shortcut), shortcuts[i]);
        }
    }

    void acceleratorOfCaption_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("accelerator");
        QTest::newRow("convert") << " $ &in €" << "i";
        QTest::newRow("information") << "&Information" << "I";
        QTest::newRow("close") << "&Schließen" << "S";
        QTest::newRow("none") << "Schließen" << "";
        QTest::newRow("literal ampersand") << "A&&B" << "";
        // The first pair is a literal ampersand and is skipped as a whole, so the A after it is
        // not marked; the single ampersand then marks B.
        QTest::newRow("literal then mark") << "&&A&B" << "B";
        QTest::newRow("last mark counts") << "&a&b" << "b";
        QTest::newRow("trailing ampersand") << "ab&" << "";
        // This letter takes two bytes in UTF-8, so the result must be the whole character, not the
        // byte after the ampersand.
        QTest::newRow("non-ASCII mark") << "&ßx" << "ß";
        QTest::newRow("mark after literal at end") << "x&&" << "";
    }
    void acceleratorOfCaption() {
        QFETCH(QString, caption);
        QFETCH(QString, accelerator);
        QCOMPARE(QString::fromStdString(AcceleratorOf(caption.toStdString())), accelerator);
    }

    void acceleratorMatching_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("accelerator");
        QTest::addColumn<bool>("matches");
        QTest::newRow("same letter") << "i" << "i" << true;
        QTest::newRow("letters ignore case") << "I" << "i" << true;
        QTest::newRow("other letter") << "j" << "i" << false;
        QTest::newRow("digit identical") << "1" << "1" << true;
        // Case is ignored for A to Z only, so an umlaut has to be typed exactly as it is marked.
        QTest::newRow("umlauts are not letters A-Z") << "Ä" << "ä" << false;
        QTest::newRow("umlaut identical") << "ä" << "ä" << true;
        // An empty accelerator matches nothing, so a button without a mark does not react to typed
        // letters.
        QTest::newRow("nothing marked") << "i" << "" << false;
        QTest::newRow("space") << " " << "i" << false;
    }
    void acceleratorMatching() {
        QFETCH(QString, typed);
        QFETCH(QString, accelerator);
        QFETCH(bool, matches);
        QCOMPARE(AcceleratorMatches(typed.toStdString(), accelerator.toStdString()), matches);
    }

    void kindSuppliesCaptionOnlyWhenNoneWasRead_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("shown");
        QTest::newRow("close without caption") << "" << "bkClose" << "&Schließen";
        QTest::newRow("retry keeps its own") << " $ &in €" << "bkRetry" << " $ &in €";
        QTest::newRow("help keeps its own") << "&Information" << "bkHelp" << "&Information";
        QTest::newRow("retry without caption") << "" << "bkRetry" << "&Wiederholen";
        QTest::newRow("help without caption") << "" << "bkHelp" << "&Hilfe";
    }
    void kindSuppliesCaptionOnlyWhenNoneWasRead() {
        QFETCH(QString, caption);
        QFETCH(QString, kind);
        QFETCH(QString, shown);
        g_layout = ButtonLayout(caption.toStdString(), kind.toStdString());
        TButtonForm form(app_.get());
        TBitBtn* button = form.Button("B");
        QCOMPARE(QString::fromStdString(button->Caption()), shown);
        QVERIFY(Button(button)->text().isEmpty());  // no Qt mnemonic shortcut is registered
    }

    void activationByKind_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<bool>("closes");
        QTest::newRow("retry raises OnClick") << "bkRetry" << 1 << false;
        QTest::newRow("help raises OnClick") << "bkHelp" << 1 << false;
        // The layout sets OnClick for this kind as well, so the count of 0 shows that the handler
        // is passed over.
        QTest::newRow("close closes without OnClick") << "bkClose" << 0 << true;
    }
    void activationByKind() {
        QFETCH(QString, kind);
        QFETCH(int, clicks);
        QFETCH(bool, closes);
        g_layout = ButtonLayout("", kind.toStdString());
        // CreateForm stores the new form in this pointer, which is used only after the call.
        TButtonForm* form = nullptr;
        app_->CreateForm(form);
        form->Show();
        QVERIFY(QTest::qWaitForWindowExposed(Widget(form)));
        QTest::mouseClick(Widget(form->Button("B")), Qt::LeftButton);
        QCOMPARE(form->clicks, clicks);
        // Lets events still in the queue run before the application is asked whether it has
        // terminated.
        QCoreApplication::processEvents();
        QCOMPARE(app_->Terminated(), closes);
        QVERIFY(Widget(form)->isVisible());  // the window stays up until the loop has ended
    }

    void errorInClickHandlerGoesToTheErrorDisplay() {
        g_layout = ButtonLayout("&Go", "bkRetry");
        TButtonForm form(app_.get());
        Widget(&form)->show();
        QVERIFY(QTest::qWaitForWindowExposed(Widget(&form)));
        form.throwOnClick = true;
        // Set up before the click, because the error box may already open while the click is being
        // handled.
        DialogWatcher watcher;
        QTest::mouseClick(Widget(form.Button("B")), Qt::LeftButton);
        QTRY_COMPARE(watcher.Seen().size(), 1);
        QCOMPARE(watcher.Seen()[0].text, QString("'x' ist kein gültiger Gleitkommawert."));
        form.throwOnClick = false;
        QTest::mouseClick(Widget(form.Button("B")), Qt::LeftButton);  // the button works on
        // One failed click and one good one make 2. The check after it makes sure that the
        // exception did not leave the button pressed.
        QCOMPARE(form.clicks, 2);
        QVERIFY(!Button(form.Button("B"))->isDown());
    }

    void unknownKindIsAReadError() {
        g_layout = ButtonLayout("", "bkOK");
        // The layout is read in the constructor, so the error leaves the constructor and no form
        // comes into being.
        QVERIFY_THROWS_EXCEPTION(EReadError, TButtonForm(app_.get()));
    }
};

KW_TEST_MAIN(TestButtons)
#include "test_buttons.moc"

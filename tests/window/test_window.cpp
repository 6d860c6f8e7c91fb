// The main window as its layout builds it: controls, attributes, sizes, scaling, focus.
#include <QClipboard>
#include <QFontMetrics>
#include <QStyleHints>

#include "kw_window_fixture.h"
#include "window_keys.h"

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's count of the bytes the program has allocated and not freed.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

using namespace vcl;
using namespace vcl::qt;

namespace {

// Returns null when the name is unknown or the component is not a TControl. controls() tests for
// that, while classicLook() and scalesByHOver13() pass the result straight on, so the names in
// their tables must exist in the form.
TControl* Control(const char* name) { return dynamic_cast<TControl*>(Form1->FindComponent(name)); }

// The caption has no common accessor here, so the class is tried type by type. A bevel or an image
// falls through to an empty string, which compares equal to the "" in its row of controls_data().
QString CaptionOf(TControl* control) {
    if (auto* label = dynamic_cast<TLabel*>(control)) return QString::fromStdString(label->Caption());
    if (auto* edit = dynamic_cast<TEdit*>(control)) return QString::fromStdString(edit->Text());
    if (auto* button = dynamic_cast<TBitBtn*>(control)) return QString::fromStdString(button->Caption());
    if (auto* panel = dynamic_cast<TPanel*>(control)) return QString::fromStdString(panel->Caption());
    return {};
}

// The first cast that succeeds decides, so an object of a class derived from one of these is
// reported under the base name. Null and any other class give "?", which matches no row of the
// table.
QString ClassOf(TControl* control) {
    if (dynamic_cast<TLabel*>(control)) return "TLabel";
    if (dynamic_cast<TEdit*>(control)) return "TEdit";
    if (dynamic_cast<TBitBtn*>(control)) return "TBitBtn";
    if (dynamic_cast<TPanel*>(control)) return "TPanel";
    if (dynamic_cast<TBevel*>(control)) return "TBevel";
    if (dynamic_cast<TImage*>(control)) return "TImage";
    return "?";
}

// The bytes the program holds on its heap now (not what the allocator keeps for later, nor
// what AddressSanitizer holds back from reuse).
long HeapKilobytes() {
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer replaces malloc with its own allocator, whose blocks the C library's
    // mallinfo2() does not see, so the count has to come from the sanitizer's runtime.
    return long(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    const struct mallinfo2 info = mallinfo2();
    // uordblks counts the bytes in use in the ordinary arenas, hblkhd those in blocks obtained by
    // mmap. Large requests may take either path, so leaving out hblkhd could miss the megabyte
    // texts that pastingKeepsOneLevelOfUndo() measures.
    return long((info.uordblks + info.hblkhd) / 1024);
#endif
}

}  // namespace

// Qt Test calls init() and cleanup() around each test function and, for the table-driven ones,
// around each row. Every case therefore starts with a newly started window, and no test may rely
// on text, focus or clipboard work done by another.
class TestWindow : public QObject {
    Q_OBJECT

    WindowFixture window_;

private slots:
    void init() { window_.Start(); }
    void cleanup() { window_.Stop(); }

    void windowAttributes() {
        QCOMPARE(Widget(Form1)->windowTitle(), QString("Kurswandler (V1.0)"));
        QCOMPARE(Form1->Name(), std::string("Form1"));
        // QCOMPARE wants both arguments to have the same type, hence the casts to the base class
        // here and in the other pointer comparisons.
        QCOMPARE(Form1->Owner(), static_cast<TComponent*>(&window_.App()));
        QCOMPARE(window_.App().MainForm(), static_cast<TCustomForm*>(Form1));
        QCOMPARE(Widget(Form1)->size(), QSize(265, 322));  // "0" measures 13 here: nothing is scaled
        // Dragging the frame cannot resize it (steps larger than any screen); maximising can.
        QCOMPARE(Widget(Form1)->minimumSize(), QSize(265, 322));
        QCOMPARE(Widget(Form1)->baseSize(), QSize(265, 322));
        // Sizes offered while dragging are the base size plus whole steps. With a base width of
        // 265 and a step above 16384, the next width would be beyond 16649 pixels, so the frame
        // stays where it is. The maximum size is left unlimited, as a fixed one would also stand
        // in the way of maximising.
        QVERIFY(Widget(Form1)->sizeIncrement().width() > 16384 && Widget(Form1)->sizeIncrement().height() > 16384);
        QCOMPARE(Widget(Form1)->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        QVERIFY(Widget(Form1)->windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(Widget(Form1)->windowFlags() & Qt::WindowMaximizeButtonHint);
        QVERIFY(Widget(Form1)->windowFlags() & Qt::WindowCloseButtonHint);
        // The window's background takes the button face colour, which is why classicLook() expects
        // QPalette::Button wherever the bare window shows through.
        QCOMPARE(Widget(Form1)->palette().color(QPalette::Window), WindowsPalette().color(QPalette::Button));
        QCOMPARE(Widget(Form1)->style(), WindowsStyle());
        QFont font = Widget(Form1)->font();
        // QFont::family() gives the family that was asked for, not the face the system found for
        // it, so this holds even where MS Sans Serif is replaced by another font.
        QCOMPARE(font.family(), QString("MS Sans Serif"));
        QCOMPARE(font.pixelSize(), 11);
        QVERIFY(font.bold());
        // The same number as the rows in controls_data(). A control added to the form needs both a
        // new row there and a new count here.
        QCOMPARE(Form1->ComponentCount(), 13);
    }

    // The window's icon: the small sizes a title bar and a task bar show, none of the large
    // ones the desktop takes from the installed icon theme.
    void windowIconHasTheSmallSizesOnly() {
        const QList<QSize> sizes = Widget(Form1)->windowIcon().availableSizes();
        // The count together with the three lookups below pins the set exactly: a fourth size
        // fails here, a missing one fails in the loop.
        QCOMPARE(sizes.size(), 3);
        for (const int side : {16, 32, 48}) QVERIFY2(sizes.contains(QSize(side, side)), qPrintable(QString::number(side)));
        QVERIFY(!Widget(Form1)->windowIcon().pixmap(QSize(16, 16)).isNull());
    }

    // An empty family marks a control whose font and colour are not compared, so the 0, false and
    // QColor() in the ImgGeld and BvlKurs rows are mere fillers. The sizes given for labels and
    // the heights given for edit fields are not compared either, since controls() works those out
    // from the font.
    void controls_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QRect>("layout");  // left, top, width, height of the table
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<int>("tabOrder");  // -1: not in the tab list
        // Rows with black or navy expect that fixed colour, while rows with text follow the window
        // text colour of the palette. The distinction matters if the palette ever changes.
        const QColor black(0, 0, 0), navy(0, 0, 128), text = WindowsPalette().color(QPalette::WindowText);
        const QString a = "MS Sans Serif";
        QTest::newRow("LblDollar") << "LblDollar" << "TLabel" << QRect(8, 70, 128, 16) << "Betrag in US-Dollar $:" << a << 15 << false << black << -1;
        QTest::newRow("LblEuro") << "LblEuro" << "TLabel" << QRect(8, 105, 97, 16) << "Betrag in Euro €:" << a << 15 << false << black << -1;
        QTest::newRow("ImgGeld") << "ImgGeld" << "TImage" << QRect(8, 152, 136, 101) << "" << "" << 0 << false << QColor() << -1;
        QTest::newRow("BvlKurs") << "BvlKurs" << "TBevel" << QRect(8, 273, 249, 41) << "" << "" << 0 << false << QColor() << -1;
        QTest::newRow("LblKurs1") << "LblKurs1" << "TLabel" << QRect(26, 286, 123, 16) << "Kurs:    1 US-Dollar  =" << a << 15 << false << text << -1;
        QTest::newRow("LblKurs2") << "LblKurs2" << "TLabel" << QRect(211, 286, 28, 16) << "Euro" << a << 15 << false << text << -1;
        QTest::newRow("PnlUeberschrift") << "PnlUeberschrift" << "TPanel" << QRect(8, 8, 249, 41) << "Kurswandler" << "Arial" << 21 << true << navy << 0;
        QTest::newRow("EdtDollar") << "EdtDollar" << "TEdit" << QRect(192, 66, 65, 27) << "" << a << 15 << false << black << 1;
        QTest::newRow("EdtEuro") << "EdtEuro" << "TEdit" << QRect(192, 100, 65, 27) << "" << a << 15 << false << black << 2;
        QTest::newRow("EdtKurs") << "EdtKurs" << "TEdit" << QRect(158, 283, 44, 22) << "0,78" << a << 15 << false << black << 6;
        QTest::newRow("BitBtnDollarInEuro") << "BitBtnDollarInEuro" << "TBitBtn" << QRect(157, 152, 100, 28) << " $ &in €" << a << 15 << false << text << 3;
        QTest::newRow("BitBtnInformation") << "BitBtnInformation" << "TBitBtn" << QRect(157, 188, 100, 28) << "&Information" << a << 15 << false << text << 4;
        QTest::newRow("BitBtnSchliessen") << "BitBtnSchliessen" << "TBitBtn" << QRect(157, 225, 100, 28) << "&Schließen" << a << 15 << false << text << 5;
    }
    void controls() {
        QFETCH(QString, name);
        QFETCH(QString, className);
        QFETCH(QRect, layout);
        QFETCH(QString, text);
        QFETCH(QString, family);
        QFETCH(int, pixels);
        QFETCH(bool, bold);
        QFETCH(QColor, colour);
        QFETCH(int, tabOrder);
        TControl* control = Control(qPrintable(name));
        // Must come before the lines below, which dereference the pointer. QVERIFY leaves the
        // function on failure, so a missing control costs one row and does not crash the whole
        // run.
        QVERIFY(control != nullptr);
        QCOMPARE(ClassOf(control), className);
        QCOMPARE(control->Parent(), static_cast<TWinControl*>(Form1));
        QCOMPARE(control->Owner(), static_cast<TComponent*>(Form1));
        QCOMPARE(CaptionOf(control), text);
        QWidget* widget = Widget(control);
        // A widget's position is relative to its parent, so it can be compared with the layout
        // only because the parent was found to be Form1 above.
        QCOMPARE(widget->pos(), layout.topLeft());  // every left and top as the layout says
        // Run-time sizes: labels take their text's size, edit fields their font's height.
        QFontMetrics metrics(widget->font());
        QSize size = layout.size();
        // A label's blanks are spaced by its font's blank spacing.
        const int blanks = static_cast<int>(text.count(' ')) * control->Font().blankSpacing;
        // The font metrics know nothing of the blank spacing, so it is added by hand. "Kurs:    1
        // US-Dollar  =" holds seven blanks, so a spacing of -1 would make that label seven pixels
        // narrower than horizontalAdvance() says. Panel, bevel, image and buttons keep the
        // layout's size.
        if (className == "TLabel") size = QSize(metrics.horizontalAdvance(text) + blanks, metrics.height());
        // Only the height is replaced; the width stays that of the layout. EdtDollar with 27 and
        // EdtKurs with 22 in the table thus end up equally high, as they share one font.
        if (className == "TEdit") size.setHeight(metrics.height() + 8);
        QCOMPARE(widget->size(), size);
        if (!family.isEmpty()) {
            QCOMPARE(widget->font().family(), family);
            QCOMPARE(widget->font().pixelSize(), pixels);
            QCOMPARE(widget->font().bold(), bold);
            QCOMPARE(widget->palette().color(QPalette::WindowText), colour);
            // A face the rule never narrows keeps its width, though the form's font is narrowed.
            if (family != "MS Sans Serif") QCOMPARE(widget->font().stretch(), int(QFont::Unstretched));
        }
        auto* windowed = dynamic_cast<TWinControl*>(control);
        // Labels, bevel and image are no TWinControl and count as -1. The panel has tab order 0
        // yet takes no focus, so the next line asks for a focus policy only from 1 upwards.
        QCOMPARE(windowed != nullptr ? windowed->TabOrder() : -1, tabOrder);
        QCOMPARE(widget->focusPolicy() != Qt::NoFocus, tabOrder > 0);
        QCOMPARE(widget->style(), WindowsStyle());
    }

    void fieldsAreEquallyHighAndLabelsFitTheirText() {
        int height = Widget(Form1->EdtDollar)->height();
        QCOMPARE(Widget(Form1->EdtEuro)->height(), height);
        QCOMPARE(Widget(Form1->EdtKurs)->height(), height);
        QCOMPARE(height, QFontMetrics(Widget(Form1->EdtKurs)->font()).height() + 8);
        QCOMPARE(Widget(Form1->LblDollar)->height(), QFontMetrics(Widget(Form1->LblDollar)->font()).height());
    }

    void fieldsLookAlikeAndReadOnlyOnesKeepTheirText() {
        for (TEdit* edit : {Form1->EdtDollar, Form1->EdtEuro, Form1->EdtKurs}) {
            QCOMPARE(Widget(edit)->palette().color(QPalette::Base), WindowsPalette().color(QPalette::Base));
            QCOMPARE(Widget(edit)->palette().color(QPalette::Text), QColor(0, 0, 0));
            // QLineEdit stops at 32767 characters by default, so the limit has to be raised
            // explicitly. noLengthLimit() shows the effect with 100000 characters.
            QCOMPARE(LineEdit(edit)->maxLength(), std::numeric_limits<int>::max());
        }
        QVERIFY(!Form1->EdtDollar->ReadOnly());
        QVERIFY(Form1->EdtEuro->ReadOnly());
        QVERIFY(Form1->EdtKurs->ReadOnly());
        // Focus with the Tab reason selects the whole text, so each key below would replace,
        // delete or cut it at once if the field accepted changes.
        Widget(Form1->EdtKurs)->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(Widget(Form1->EdtKurs), "99");
        QTest::keyClick(Widget(Form1->EdtKurs), Qt::Key_Backspace);
        QTest::keyClick(Widget(Form1->EdtKurs), Qt::Key_X, Qt::ControlModifier);  // cut
        QCOMPARE(Form1->EdtKurs->Text(), std::string("0,78"));
        Form1->EdtEuro->SetText("9,75");  // the program itself can set it
        QCOMPARE(Form1->EdtEuro->Text(), std::string("9,75"));
        LineEdit(Form1->EdtKurs)->selectAll();
        QTest::keyClick(Widget(Form1->EdtKurs), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("0,78"));
        Widget(Form1->EdtEuro)->setFocus(Qt::TabFocusReason);
        // The clipboard holds "0,78" from the copy above and the field "9,75". The two must
        // differ, or a paste that went through would leave no trace.
        QTest::keyClick(Widget(Form1->EdtEuro), Qt::Key_V, Qt::ControlModifier);  // paste changes nothing
        QCOMPARE(Form1->EdtEuro->Text(), std::string("9,75"));
    }

    void noLengthLimit() {
        std::string longText(100000, '7');
        Form1->EdtDollar->SetText(longText);
        QCOMPARE(Form1->EdtDollar->Text().size(), longText.size());
    }

    // Pasting a megabyte again and again over the amount keeps no history of every paste:
    // after ten pastes the heap holds no more than 60 MB beyond what it held after the first; one level of undo
    // remains, as in the system's edit field on Windows, and undoing again redoes.
    void pastingKeepsOneLevelOfUndo() {
        // The first half measures memory over repeated large pastes, the second walks through the
        // undo steps with short texts.
        QLineEdit* field = LineEdit(Form1->EdtDollar);
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(field, "12");
        QGuiApplication::clipboard()->setText(QString(1 << 20, QChar('7')));
        // Selecting everything first makes each paste replace the text. Without it the field would
        // grow by a megabyte each time, and the size check after the loop would fail.
        const auto paste = [&] {
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        };
        paste();
        // The baseline already contains the pasted text and the clipboard's copy. The first paste
        // displaced only "12", while later ones displace a megabyte that the single undo level may
        // keep, so some growth is expected and the limit is not zero.
        const long first = HeapKilobytes();
        for (int i = 1; i < 10; ++i) paste();
        const long growth = HeapKilobytes() - first;
        qInfo("heap after the first paste %ld kB, ten pastes grew it by %ld kB", first, growth);
        // Both sides are in kilobytes: 60 * 1024 = 61440 kB.
        QVERIFY2(growth < 60 * 1024, qPrintable(QString::number(growth) + " kB"));
        QCOMPARE(Form1->EdtDollar->Text().size(), std::size_t(1) << 20);

        Form1->EdtDollar->SetText("12");
        field->setCursorPosition(2);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QGuiApplication::clipboard()->setText("3,5");
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(field->text(), QString("3,5"));
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(field->text(), QString("12"));
        // With a single level the second Ctrl+Z swaps back to "3,5". A field with a longer history
        // would go further back instead.
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(field->text(), QString("3,5"));
        // Typing starts a new step: the level now leads from "3,50" to "3,5" and no longer to
        // "12". The "0" lands at the end, so the redo must leave the caret there with nothing
        // selected.
        QTest::keyClicks(field, "0");
        QCOMPARE(field->text(), QString("3,50"));
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(field->text(), QString("3,5"));
        Form1->EdtDollar->SetText("8");  // the program's own text leaves nothing to undo
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(field->text(), QString("8"));
    }

    void initialFocusIsInTheAmountField() {
        QCOMPARE(QApplication::focusWidget(), Widget(Form1->EdtDollar));
        // Qt's focus widget and the form's ActiveControl are separate records of the same fact,
        // and both must name the field.
        QCOMPARE(Form1->ActiveControl(), static_cast<TWinControl*>(Form1->EdtDollar));
        for (TBitBtn* button : {Form1->BitBtnDollarInEuro, Form1->BitBtnInformation, Form1->BitBtnSchliessen}) {
            QVERIFY(!Widget(button)->hasFocus());  // no button carries the focus marks
        }
    }

    void tabLoop_data() {
        QTest::addColumn<bool>("backward");
        QTest::newRow("Tab") << false;
        QTest::newRow("Shift+Tab") << true;
    }
    void tabLoop() {
        QFETCH(bool, backward);
        QStringList expected;
        for (const std::string& name : window_keys::kTabOrder) expected << QString::fromStdString(name);
        // The forward list holds the stops after EdtDollar and closes the loop with EdtDollar
        // itself. Reversed, it would begin with that starting field, so the name is taken from the
        // front and put at the end: EdtKurs comes first, EdtEuro last but one, then EdtDollar
        // again. This works only while EdtDollar is the last entry of kTabOrder.
        if (backward) {
            std::reverse(expected.begin(), expected.end());
            expected.removeFirst();
            expected << "EdtDollar";
        }
        QStringList visited;
        for (int i = 0; i < expected.size(); ++i) {
            // The key goes to the window and not to a fixed widget, so Qt hands it to whichever
            // control has the focus at that moment and every press continues from the last stop.
            QTest::keyClick(Widget(Form1)->windowHandle(), Qt::Key_Tab, backward ? Qt::ShiftModifier : Qt::NoModifier);
            TControl* control = ControlOf(QApplication::focusWidget());
            visited << (control != nullptr ? QString::fromStdString(control->Name()) : "?");
        }
        QCOMPARE(visited, expected);
    }

    void keyboardEntrySelectsMousePressPlacesTheCaret() {
        QTest::keyClick(Widget(Form1)->windowHandle(), Qt::Key_Tab, Qt::ShiftModifier);  // EdtDollar -> EdtKurs
        QCOMPARE(QApplication::focusWidget(), Widget(Form1->EdtKurs));
        QCOMPARE(LineEdit(Form1->EdtKurs)->selectedText(), QString("0,78"));
        Widget(Form1->EdtDollar)->setFocus(Qt::TabFocusReason);
        QVERIFY(!LineEdit(Form1->EdtKurs)->hasSelectedText());  // no selection without the focus
        // The press at x = 3 lies at the very start of the text, so the caret must land at
        // position 0. The focus was moved away first, because the point is that a click entering
        // the field places the caret and does not select.
        QTest::mouseClick(Widget(Form1->EdtKurs), Qt::LeftButton, {}, QPoint(3, Widget(Form1->EdtKurs)->height() / 2));
        QCOMPARE(QApplication::focusWidget(), Widget(Form1->EdtKurs));
        QVERIFY(!LineEdit(Form1->EdtKurs)->hasSelectedText());
        QCOMPARE(LineEdit(Form1->EdtKurs)->cursorPosition(), 0);
        Widget(Form1->EdtDollar)->setFocus(Qt::TabFocusReason);
        QTest::mouseClick(Widget(Form1->EdtKurs), Qt::RightButton, {}, QPoint(3, 5));  // focus first, then the menu
        // The platform may or may not open a context menu, and an open menu can hold the focus, so
        // either outcome passes. The menu is closed afterwards, since an open popup would take
        // later input.
        QCOMPARE(QApplication::focusWidget() == Widget(Form1->EdtKurs) || QApplication::activePopupWidget() != nullptr, true);
        if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
    }

    // After a click into a read-only field its caret stands at the press and blinks: drawn as
    // in the editable field, then gone half a flash period later, then back.
    void readOnlyFieldsShowABlinkingCaretAfterAClick_data() {
        QTest::addColumn<QString>("field");
        QTest::newRow("EdtEuro") << "EdtEuro";
        QTest::newRow("EdtKurs") << "EdtKurs";
    }
    void readOnlyFieldsShowABlinkingCaretAfterAClick() {
        QFETCH(QString, field);
        auto* readOnly = dynamic_cast<TEdit*>(Form1->FindComponent(field.toStdString()));
        QVERIFY(readOnly != nullptr && readOnly->ReadOnly());
        // Made with Form1 as its owner and not deleted here. Font, size and text must equal those
        // of the read-only field, because the two are compared as whole pictures.
        auto* editable = new TEdit(Form1);  // the same field, editable, as the reference
        editable->SetParent(Form1);
        editable->Font() = readOnly->Font();
        editable->FontChanged();
        // For EdtKurs the copy lies at 283 + 40 = 323, below the 322 pixels of the client area.
        // That does no harm: grab() renders the widget itself, whether or not it can be seen in
        // the window.
        editable->SetBounds(readOnly->Left(), readOnly->Top() + 40, readOnly->Width(), readOnly->Height());
        readOnly->SetText("12,50");
        editable->SetText("12,50");
        // A child widget added after its parent was shown stays hidden until it is shown
        // explicitly.
        Widget(editable)->show();
        const QPoint press(20, Widget(readOnly)->height() / 2);
        QTest::mouseClick(Widget(editable), Qt::LeftButton, {}, press);
        // Has to be taken before the next click, which moves the focus to the read-only field and
        // so ends the caret here.
        const QImage editableOn = Widget(editable)->grab().toImage();
        QTest::mouseClick(Widget(readOnly), Qt::LeftButton, {}, press);
        QCOMPARE(QApplication::focusWidget(), Widget(readOnly));
        // Strictly between the ends of the five characters, so a caret merely set to the start or
        // the end of the text would fail.
        QVERIFY(LineEdit(readOnly)->cursorPosition() > 0 && LineEdit(readOnly)->cursorPosition() < 5);
        QCOMPARE(Widget(readOnly)->grab().toImage(), editableOn);
        const int halfPeriod = QGuiApplication::styleHints()->cursorFlashTime() / 2;
        // The flash time covers one phase on and one off. With 1000 ms, for example, half is 500:
        // the first wait ends at 750 ms, in the middle of the off phase, and the second at 1250
        // ms, in the middle of the next on phase. Aiming at the middle leaves 250 ms for late
        // timers on either side.
        QTest::qWait(halfPeriod + halfPeriod / 2);
        QVERIFY(Widget(readOnly)->grab().toImage() != editableOn);
        QTest::qWait(halfPeriod);
        QCOMPARE(Widget(readOnly)->grab().toImage(), editableOn);
        Widget(Form1->EdtDollar)->setFocus(Qt::TabFocusReason);  // no caret without the focus
        QVERIFY(Widget(readOnly)->grab().toImage() != editableOn);
    }

    // The classic three-dimensional look, pixel by pixel (points relative to the control;
    // negative coordinates count from its right or bottom edge).
    void classicLook_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<int>("role");
        QTest::newRow("panel raised: light top left") << "PnlUeberschrift" << QPoint(0, 0) << int(QPalette::Light);
        QTest::newRow("panel raised: dark bottom right") << "PnlUeberschrift" << QPoint(-1, -1) << int(QPalette::Dark);
        QTest::newRow("panel face") << "PnlUeberschrift" << QPoint(4, 4) << int(QPalette::Button);
        QTest::newRow("bevel lowered: dark top left") << "BvlKurs" << QPoint(0, 0) << int(QPalette::Dark);
        QTest::newRow("bevel lowered: light bottom right") << "BvlKurs" << QPoint(-1, -1) << int(QPalette::Light);
        QTest::newRow("bevel inside shows the window") << "BvlKurs" << QPoint(4, 4) << int(QPalette::Button);
        QTest::newRow("label opaque on the face") << "LblDollar" << QPoint(-1, -1) << int(QPalette::Button);
        QTest::newRow("field background") << "EdtDollar" << QPoint(-5, -5) << int(QPalette::Base);
        QTest::newRow("read-only field background") << "EdtEuro" << QPoint(-5, -5) << int(QPalette::Base);
        QTest::newRow("button without focus: raised") << "BitBtnSchliessen" << QPoint(0, 0) << int(QPalette::Light);
    }
    void classicLook() {
        QFETCH(QString, name);
        QFETCH(QPoint, at);
        QFETCH(int, role);
        // The whole form is photographed, not the single control, so that points where a control
        // lets the window show through, such as the inside of the bevel, have their real colour.
        QImage shot = Widget(Form1)->grab().toImage();
        QRect bounds = Widget(Control(qPrintable(name)))->geometry();
        // QRect::right() is the last column inside the rectangle, hence the + 1. For the panel at
        // left 8 with width 249, right() is 256, and x = -1 gives 256 + 1 - 1 = 256, its last
        // column.
        QPoint point(at.x() >= 0 ? bounds.left() + at.x() : bounds.right() + 1 + at.x(),
                     at.y() >= 0 ? bounds.top() + at.y() : bounds.bottom() + 1 + at.y());
        QCOMPARE(shot.pixelColor(point), WindowsPalette().color(QPalette::ColorRole(role)));
    }

    void focusedButtonCarriesTheMarks() {
        TBitBtn* button = Form1->BitBtnInformation;
        // The focus is still in EdtDollar after the start, so this picture shows the button
        // without any marks.
        QImage before = Widget(button)->grab().toImage();
        Widget(button)->setFocus(Qt::TabFocusReason);
        QImage after = Widget(button)->grab().toImage();
        const QPalette colours = WindowsPalette();
        QCOMPARE(before.pixelColor(0, 0), colours.color(QPalette::Light));
        QCOMPARE(after.pixelColor(0, 0), colours.color(QPalette::Shadow));  // the dark outline
        int dots = 0;  // the dotted focus rectangle, 4 pixels inside the edges
        for (int x = 4; x < Widget(button)->width() - 4; ++x) dots += after.pixelColor(x, 4) != colours.color(QPalette::Button);
        // Only a share of the row is required, as the dots alternate with the face colour. A
        // button 100 pixels wide has 92 columns scanned; dots on every second one give about 46,
        // well above the 25 asked for.
        QVERIFY(dots > Widget(button)->width() / 4);
        for (int x = 4; x < Widget(button)->width() - 4; ++x) QCOMPARE(before.pixelColor(x, 4), colours.color(QPalette::Button));
    }

    void photographFillsItsBox() {
        QVERIFY2(QFile::exists(":/resources/geld.jpg"), "the photograph is not compiled into the window (kw_resources)");
        QCOMPARE(Form1->ImgGeld->Picture().Width(), 181);
        QCOMPARE(Form1->ImgGeld->Picture().Height(), 135);
        // The picture must be stretched to the full box. Scaled in proportion to the height of 101
        // it would be 181 * 101 / 135 = 135.4 wide, and rounding that down would leave a column of
        // window face at the right, which the corner checks below look for.
        QCOMPARE(Form1->ImgGeld->DestRect(), (vcl::TRect{0, 0, 136, 101}));
        QImage shot = Widget(Form1->ImgGeld)->grab().toImage();
        const QColor face = WindowsPalette().color(QPalette::Button);
        for (QPoint corner : {QPoint(0, 0), QPoint(135, 0), QPoint(0, 100), QPoint(135, 100)}) {
            QVERIFY2(shot.pixelColor(corner) != face, "an empty strip shows the window face");
        }
    }

    void glyphsComeFromTheKinds() {
        QVERIFY2(QFile::exists(":/resources/BBRETRY.bmp"), "the glyphs are not compiled into the window (kw_resources)");
        for (TBitBtn* button : {Form1->BitBtnDollarInEuro, Form1->BitBtnInformation, Form1->BitBtnSchliessen}) {
            QVERIFY(button->Glyph() != nullptr);
            QCOMPARE(ToQImage(*button->Glyph()).size(), QSize(18, 18));
        }
    }
};

// Scaling by H, the height of "0" in the window font, injected here as 16.
class TestScaledWindow : public QObject {
    Q_OBJECT

    WindowFixture window_;

private slots:
    void init() {
        // The probe must be in place before Start(), because the controls get their scaled bounds
        // while the window is built.
        SetTextHeightProbe([](const TFont&) { return 16; });
        window_.Start(false);
    }
    void cleanup() { window_.Stop(); }

    void scalesByHOver13_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("bounds");
        QTest::newRow("client") << "Form1" << QRect(0, 0, 326, 396);
        QTest::newRow("panel") << "PnlUeberschrift" << QRect(10, 10, 306, 50);
        QTest::newRow("picture") << "ImgGeld" << QRect(10, 187, 167, 124);
        QTest::newRow("bevel") << "BvlKurs" << QRect(10, 336, 306, 50);
        // Edges are scaled, not sizes. The button's top is 152 * 16 / 13 = 187 and its bottom 180
        // * 16 / 13 = 221.5, rounded to 222, so it is 35 high; scaling its height of 28 directly
        // would give only 34.
        QTest::newRow("button") << "BitBtnDollarInEuro" << QRect(193, 187, 123, 35);
    }
    void scalesByHOver13() {
        QFETCH(QString, name);
        QFETCH(QRect, bounds);
        // The form is not one of its own components, so Control() cannot find it. Only its size is
        // compared, as its place on the screen is not part of the layout.
        if (name == "Form1") {
            QCOMPARE(Widget(Form1)->size(), bounds.size());
            return;
        }
        QCOMPARE(Widget(Control(qPrintable(name)))->geometry(), bounds);
    }

    void fontsAndFieldsFollowTheScale() {
        // 11 pt * 16 / 13 = 14 pt, that is 19 pixels at 96 dpi.
        QVERIFY2(ScreenPixelsPerInch() == 96, "the sizes here are those of a 96-dpi screen, which Qt's offscreen platform has (QT_QPA_PLATFORM=offscreen, as CTest sets it)");
        QCOMPARE(Widget(Form1->LblDollar)->font().pixelSize(), 19);
        QCOMPARE(Widget(Form1->EdtDollar)->height(), QFontMetrics(Widget(Form1->EdtDollar)->font()).height() + 8);
        // From 192 and 66 in the layout: 192 * 16 / 13 = 236.3 and 66 * 16 / 13 = 81.2.
        QCOMPARE(Widget(Form1->EdtDollar)->pos(), QPoint(236, 81));
        QCOMPARE(Widget(Form1->EdtKurs)->height(), Widget(Form1->EdtDollar)->height());
        // The 3 is the number of blanks in the label's text and has to change with it.
        QCOMPARE(Widget(Form1->LblDollar)->width(), QFontMetrics(Widget(Form1->LblDollar)->font()).horizontalAdvance("Betrag in US-Dollar $:") +
                                                        3 * Form1->LblDollar->Font().blankSpacing);
    }
};

int main(int argc, char** argv) {
    vcl::qt::QtApplication app(argc, argv);
    TestWindow window;
    TestScaledWindow scaled;
    // The operator | evaluates both calls, where || would skip one after a failure in the other.
    // The exit code is zero only if both runs pass; otherwise it is a bitwise mix, not the sum of
    // the failures: 1 and 1 give 1.
    return QTest::qExec(&window, argc, argv) | QTest::qExec(&scaled, argc, argv);
}

#include "test_window.moc"

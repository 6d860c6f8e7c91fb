// The window's commands and keys: what each input does with the focus in each kind of
// control, the accelerator rule, conversion errors, the information message, modality.
#include "kw_window_fixture.h"
#include "window_keys.h"
#include "kurswandler_identity.h"

using namespace vcl;
using namespace vcl::qt;
using namespace window_keys;

namespace {

// Main-block Enter and keypad Enter are separate Qt keys: Qt::Key_Return is the former,
// Qt::Key_Enter the latter. The switch has no default, so a compiler that checks enum switches can
// point out a Key added without a case here; such a key would come out as Key_unknown.
Qt::Key QtKeyOf(Key key) {
    switch (key) {
    case Key::I: return Qt::Key_I;
    case Key::S: return Qt::Key_S;
    case Key::X: return Qt::Key_X;
    case Key::Space: return Qt::Key_Space;
    case Key::Escape: return Qt::Key_Escape;
    case Key::Enter: return Qt::Key_Return;
    case Key::KeypadEnter: return Qt::Key_Enter;
    }
    return Qt::Key_unknown;
}

// Qt reports keypad keys with KeypadModifier set, so KeypadEnter gets it here although no row flag
// asks for it. A row with alt and KeypadEnter gives AltModifier | KeypadModifier.
Qt::KeyboardModifiers ModifiersOf(const KeyRow& row) {
    Qt::KeyboardModifiers modifiers;
    if (row.alt) modifiers |= Qt::AltModifier;
    if (row.shift) modifiers |= Qt::ShiftModifier;
    if (row.ctrl) modifiers |= Qt::ControlModifier;
    if (row.key == Key::KeypadEnter) modifiers |= Qt::KeypadModifier;
    return modifiers;
}

// Covers the arrow keys only. Any other code turns into Key_unknown, so a new arrow row with
// another key needs a case here first.
Qt::Key QtKeyOf(TKeyCode code) {
    switch (code) {
    case TKeyCode::Left: return Qt::Key_Left;
    case TKeyCode::Up: return Qt::Key_Up;
    case TKeyCode::Right: return Qt::Key_Right;
    case TKeyCode::Down: return Qt::Key_Down;
    default: return Qt::Key_unknown;
    }
}

// The wrapped handlers hold references to these fields, so the object must exist for as long as a
// click can still arrive. Each test therefore declares it before it sends any input.
struct Counters {
    int converts = 0;
    int informs = 0;
};

// Counts the activations of the two buttons that raise OnClick, and still runs them.
void CountClicks(Counters& counters) {
    auto wrap = [](TBitBtn* button, int& count) {
        TNotifyEvent handler = button->OnClick;
        // The old handler is captured as a copy, because this assignment replaces OnClick; reading
        // it back from the button at click time would make the lambda call itself. The count goes
        // up before the handler runs, so a conversion that ends in an error box still counts as
        // one.
        button->OnClick = [handler, &count](TObject* sender) {
            ++count;
            handler(sender);
        };
    };
    // The close button has no counter: tests read its effect from Terminated().
    wrap(Form1->BitBtnDollarInEuro, counters.converts);
    wrap(Form1->BitBtnInformation, counters.informs);
}

// Gives null both for an unknown name and for a component that is not a windowed control, so the
// names in the data rows must match those in the form's layout.
TWinControl* Named(const QString& name) { return dynamic_cast<TWinControl*>(Form1->FindComponent(name.toStdString())); }

}  // namespace

// QtTest runs init() and cleanup() around every data row, so each row gets a new main window and
// nothing typed or focused carries over. The _data functions run before init(), when Form1 does
// not exist yet, so they may only use constant tables.
class TestCommands : public QObject {
    Q_OBJECT

    WindowFixture window_;

private slots:
    // If the window does not become active, the QVERIFY in Start() fails this step, and QtTest
    // then skips the test function itself.
    void init() { window_.Start(); }
    // Runs after a failed comparison too, which is why the tests can return early without tidying
    // up.
    void cleanup() { window_.Stop(); }

    void keys_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("effect");
        for (const KeyRow& row : KeyRows()) {
            // The name goes through "%s" because addRow takes a printf format, and a percent sign
            // in a name would otherwise be read as one. Enums are stored as int, since the
            // streamed types must match the column types declared above.
            QTest::addRow("%s", row.name.c_str()) << QString::fromStdString(row.focus) << int(QtKeyOf(row.key))
                                                  << int(ModifiersOf(row)) << int(row.effect);
        }
    }
    // Each row checks the expected effect and also the absence of the others. For a row with
    // Informs: no conversion, euro field still empty, one click on the information button, one
    // dialog, no termination, amount unchanged.
    void keys() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, effect);
        Counters counters;
        CountClicks(counters);
        // With the form's rate of 0,78 this amount converts to 12.50 * 0.78 = 9.75, the "9,75"
        // expected below.
        Form1->EdtDollar->SetText("12,50");
        Widget(Named(focus))->setFocus(Qt::TabFocusReason);
        DialogWatcher watcher(Widget(Form1));
        // The key goes to the window handle, not to a widget, so Qt picks the receiver from the
        // focus, as it does for real input. Sending it straight to a control would bypass that
        // choice.
        QTest::keyClick(Widget(Form1)->windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCoreApplication::processEvents();

        QCOMPARE(counters.converts, effect == Converts ? 1 : 0);
        QCOMPARE(Form1->EdtEuro->Text(), std::string(effect == Converts ? "9,75" : ""));
        QCOMPARE(counters.informs, effect == Informs ? 1 : 0);
        QCOMPARE(watcher.Seen().size(), effect == Informs ? 1 : 0);
        QCOMPARE(window_.App().Terminated(), effect == Closes);
        QCOMPARE(Form1->EdtDollar->Text() != "12,50", effect == Types);
        // Holds for the closing keys as well: closing marks the application as terminated but does
        // not hide the window.
        QVERIFY(Widget(Form1)->isVisible());
        QCOMPARE(QApplication::focusWidget(), Widget(Named(focus)));  // no command moves the focus
    }

    // The search skips a button that cannot take the focus, so the information button's
    // accelerator answers once the convert button is disabled or hidden.
    void acceleratorSkipsButtonsThatCannotTakeTheFocus_data() {
        QTest::addColumn<bool>("hide");
        QTest::newRow("disabled") << false;
        QTest::newRow("hidden") << true;
    }
    // Both buttons answer to Alt+I, and normally the convert button gets it. With that one out of
    // the way, the same key must give 0 conversions and 1 information click.
    void acceleratorSkipsButtonsThatCannotTakeTheFocus() {
        QFETCH(bool, hide);
        Counters counters;
        CountClicks(counters);
        if (hide) Form1->BitBtnDollarInEuro->SetVisible(false);
        else Form1->BitBtnDollarInEuro->SetEnabled(false);
        DialogWatcher watcher(Widget(Form1));
        QTest::keyClick(Widget(Form1)->windowHandle(), Qt::Key_I, Qt::AltModifier);
        QCOMPARE(counters.converts, 0);
        QCOMPARE(counters.informs, 1);
        QCOMPARE(watcher.Seen().size(), 1);
        // The title tells the information box from an error box, which the count alone would not.
        QCOMPARE(watcher.Seen()[0].title, QString("Informationen"));
    }

    void arrowsMoveTheFocusFromAButton_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("to");
        for (const ArrowRow& row : kArrowRows) QTest::newRow(row.name) << row.from << int(QtKeyOf(row.key)) << row.to;
    }
    void arrowsMoveTheFocusFromAButton() {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, to);
        Counters counters;
        CountClicks(counters);
        Widget(Named(from))->setFocus(Qt::TabFocusReason);
        QTest::keyClick(Widget(Form1)->windowHandle(), Qt::Key(key));
        QCOMPARE(QApplication::focusWidget(), Widget(Named(to)));
        // The counts never go down, so a sum of 0 proves that neither button was activated by the
        // arrow key.
        QCOMPARE(counters.converts + counters.informs, 0);
        QVERIFY(!window_.App().Terminated());
    }

    void mouseClicks_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<int>("converts");
        QTest::addColumn<int>("informs");
        QTest::addColumn<bool>("closes");
        QTest::newRow("convert") << "BitBtnDollarInEuro" << false << 1 << 0 << false;
        // A double click is two full press and release pairs, and each one activates the button,
        // hence 2.
        QTest::newRow("convert, double click") << "BitBtnDollarInEuro" << true << 2 << 0 << false;
        QTest::newRow("information") << "BitBtnInformation" << false << 0 << 1 << false;
        QTest::newRow("close") << "BitBtnSchliessen" << false << 0 << 0 << true;
    }
    void mouseClicks() {
        QFETCH(QString, button);
        QFETCH(bool, doubleClick);
        QFETCH(int, converts);
        QFETCH(int, informs);
        QFETCH(bool, closes);
        Counters counters;
        CountClicks(counters);
        Form1->EdtDollar->SetText("12,50");
        DialogWatcher watcher(Widget(Form1));
        QWidget* widget = Widget(Named(button));
        // geometry() is relative to the parent widget, so this centre is a window position only
        // while the button sits directly on the form. A button moved into a container would need
        // its position mapped to the window.
        QPoint at = widget->geometry().center();
        if (doubleClick) {
            QTest::mouseDClick(Widget(Form1)->windowHandle(), Qt::LeftButton, {}, at);
        } else {
            QTest::mouseClick(Widget(Form1)->windowHandle(), Qt::LeftButton, {}, at);
        }
        QCoreApplication::processEvents();
        QCOMPARE(counters.converts, converts);
        QCOMPARE(counters.informs, informs);
        // The informs column doubles as the number of boxes: "12,50" converts without an error, so
        // only the information button brings one up.
        QCOMPARE(watcher.Seen().size(), informs);
        QCOMPARE(window_.App().Terminated(), closes);
        if (converts > 0) QCOMPARE(Form1->EdtEuro->Text(), std::string("9,75"));
        if (!closes) QCOMPARE(QApplication::focusWidget(), widget);  // a press focuses the button
    }

    // The release position is in the button's own coordinates, so (-20, -20) lies above and to the
    // left of it.
    void pressAndReleaseOutsideDoesNotActivate() {
        Counters counters;
        CountClicks(counters);
        QWidget* button = Widget(Form1->BitBtnDollarInEuro);
        QTest::mousePress(button, Qt::LeftButton);
        QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(-20, -20));
        QCOMPARE(counters.converts, 0);
    }

    // A left press held on the convert button while something else happens, then released
    // over it: the press activates only while the button kept the focus all along.
    void releaseAfterTheFocusLeftDoesNotActivate_data() {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<int>("converts");
        QTest::addColumn<int>("boxes");
        QTest::addColumn<QString>("focus");
        QTest::newRow("pointer off and back") << "off and back" << 1 << 1 << "BitBtnDollarInEuro";
        QTest::newRow("Right moves the focus on") << "Right" << 0 << 0 << "BitBtnInformation";
        QTest::newRow("an error box takes the focus") << "Alt+I" << 1 << 1 << "BitBtnDollarInEuro";
    }
    void releaseAfterTheFocusLeftDoesNotActivate() {
        QFETCH(QString, meanwhile);
        QFETCH(int, converts);
        QFETCH(int, boxes);
        QFETCH(QString, focus);
        Counters counters;
        CountClicks(counters);
        Form1->EdtDollar->SetText("abc");  // every conversion brings up an error box
        DialogWatcher watcher(Widget(Form1));
        QWindow* window = Widget(Form1)->windowHandle();
        const QPoint at = Widget(Form1->BitBtnDollarInEuro)->geometry().center();
        QTest::mousePress(window, Qt::LeftButton, {}, at);
        if (meanwhile == "off and back") QTest::mouseMove(window, QPoint(1, 1));
        if (meanwhile == "Right") QTest::keyClick(window, Qt::Key_Right);
        if (meanwhile == "Alt+I") QTest::keyClick(window, Qt::Key_I, Qt::AltModifier);
        // Waits until the focus has settled, since it may come back to the button only some time
        // after the box has closed. Releasing earlier would test a different moment.
        QTRY_COMPARE(QApplication::focusWidget(), Widget(Named(focus)));
        // Brings the pointer back over the button in every row, so that only the lost focus can
        // explain a release that does not activate.
        QTest::mouseMove(window, at + QPoint(1, 1));
        QTest::mouseRelease(window, Qt::LeftButton, {}, at + QPoint(1, 1));
        QCoreApplication::processEvents();
        QCOMPARE(counters.converts, converts);
        QCOMPARE(watcher.Seen().size(), boxes);
        QCOMPARE(QApplication::focusWidget(), Widget(Named(focus)));
        // A button that lost its press must not stay drawn as pushed in.
        QVERIFY(!static_cast<QAbstractButton*>(Widget(Form1->BitBtnDollarInEuro))->isDown());
    }

    void convertsTheFieldsInTheirOrder_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("amountAfter");
        QTest::addColumn<QString>("euro");
        QTest::newRow("12,50") << "12,50" << "12,50" << "9,75";
        // The empty amount is written back into its field as "0,00", and 0.00 * 0.78 gives "0,00"
        // for the euro field.
        QTest::newRow("empty amount becomes 0,00") << "" << "0,00" << "0,00";
    }
    void convertsTheFieldsInTheirOrder() {
        QFETCH(QString, amount);
        QFETCH(QString, amountAfter);
        QFETCH(QString, euro);
        Form1->EdtDollar->SetText(amount.toStdString());
        QTest::keyClick(Widget(Form1)->windowHandle(), Qt::Key_I, Qt::AltModifier);
        QCOMPARE(QString::fromStdString(Form1->EdtDollar->Text()), amountAfter);
        QCOMPARE(QString::fromStdString(Form1->EdtEuro->Text()), euro);
        QCOMPARE(Form1->EdtKurs->Text(), std::string("0,78"));
    }

    void failedConversionShowsTheErrorAndKeepsTheResult_data() {
        QTest::addColumn<char>("separator");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("amountAfter");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a number") << ',' << "abc" << "abc" << "'abc' ist kein gültiger Gleitkommawert.";
        QTest::newRow("non-ASCII") << ',' << "12€" << "12€" << "'12€' ist kein gültiger Gleitkommawert.";
        // With '.' as separator the rate "0,78" is no valid number. The message names the rate,
        // not the amount, although the empty amount has already been filled in as "0,00".
        QTest::newRow("point separator names the rate") << '.' << "" << "0,00" << "'0,78' ist kein gültiger Gleitkommawert.";
    }
    // A first, successful conversion puts "9,75" into the euro field, so that the failing one has
    // a result it could wrongly overwrite.
    void failedConversionShowsTheErrorAndKeepsTheResult() {
        QFETCH(char, separator);
        QFETCH(QString, amount);
        QFETCH(QString, amountAfter);
        QFETCH(QString, message);
        Form1->EdtDollar->SetText("12,50");
        QTest::keyClick(Widget(Form1)->windowHandle(), Qt::Key_I, Qt::AltModifier);
        QCOMPARE(Form1->EdtEuro->Text(), std::string("9,75"));
        // Changed only now, because the first conversion needs the comma. Start() sets the comma
        // again for the next row.
        conversion::SetDecimalSeparator(separator);
        Form1->EdtDollar->SetText(amount.toStdString());
        DialogWatcher watcher(Widget(Form1));
        QTest::keyClick(Widget(Form1)->windowHandle(), Qt::Key_I, Qt::AltModifier);
        QCOMPARE(watcher.Seen().size(), 1);
        QCOMPARE(watcher.Seen()[0].title, QString::fromStdString(window_.App().Title()));
        QVERIFY2(watcher.Seen()[0].text.contains(message), qPrintable(watcher.Seen()[0].text));
        // Recorded while the box was up; the check further down shows that the window is enabled
        // again afterwards.
        QVERIFY(!watcher.Seen()[0].mainWindowEnabled);
        QCOMPARE(QString::fromStdString(Form1->EdtDollar->Text()), amountAfter);
        QCOMPARE(Form1->EdtEuro->Text(), std::string("9,75"));  // written only in the last step
        QVERIFY(Widget(Form1)->isEnabled());
        QTRY_COMPARE(QApplication::focusWidget(), Widget(Form1->EdtDollar));
        QVERIFY(!window_.App().Terminated());
    }

    void informationMessage() {
        // Adjacent literals are joined at compile time, so the KW_ macros used here must expand to
        // string literals.
        const std::string expected =
            "Kurswandler (V1.0)\rProgramm zur Umrechnung von US-Dollar in Euro.\r\r" KW_MAKER ", " KW_COPYRIGHT_YEAR "\r\r"
            "Dieses Programm ist Freeware.\rEs darf kostenlos weitergegeben werden.\r"
            "Die Nutzung erfolgt ohne jede Gewährleistung.\r\rKontakt: " KW_CONTACT;
        vcl::MessageBoxView seen;
        bool shown = false;
        // The callback runs while keyClick below is still in progress, so it can fill these locals
        // by reference. A null box leaves shown false, and the QVERIFY after the key reports it.
        // The box is read before Return closes it.
        vcl::WhenMessageBoxShown([&](QDialog* box) {
            if (box == nullptr) return;
            shown = true;
            seen = vcl::InspectMessageBox(*box);
            QTest::keyClick(box->windowHandle(), Qt::Key_Return);
        });
        Widget(Form1->BitBtnInformation)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(Widget(Form1)->windowHandle(), Qt::Key_Space);
        QVERIFY(shown);
        QCOMPARE(seen.caption, QString("Informationen"));
        QCOMPARE(seen.icon, vcl::MessageIcon::Information);
        QCOMPARE(seen.buttons, QStringList{"OK"});
        QCOMPARE(seen.text.toStdString(), expected);  // ten lines, nine single carriage returns
        QVERIFY(seen.lines.contains("Kontakt: " KW_CONTACT));
        QTRY_COMPARE(QApplication::focusWidget(), Widget(Form1->BitBtnInformation));
        QVERIFY(Widget(Form1)->isActiveWindow());
    }

    void mainWindowTakesNoInputWhileADialogIsUp() {
        Counters counters;
        CountClicks(counters);
        Form1->EdtDollar->SetText("12,50");
        bool wasUp = false;
        // All input to the main window is sent while the box is open; Escape has to come last,
        // since closing the box lets the window take input again.
        vcl::WhenMessageBoxShown([&](QDialog* dialog) {
            wasUp = dialog != nullptr;
            QTest::keyClick(Widget(Form1)->windowHandle(), Qt::Key_I, Qt::AltModifier);
            QTest::keyClick(Widget(Form1)->windowHandle(), Qt::Key_S, Qt::AltModifier);
            // Clicks as the window system delivers them, at the buttons' places.
            for (QWidget* button : {Widget(Form1->BitBtnDollarInEuro), Widget(Form1->BitBtnSchliessen)}) {
                QTest::mouseClick(Widget(Form1)->windowHandle(), Qt::LeftButton, {}, button->geometry().center());
            }
            if (dialog != nullptr) QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
        });
        QTest::mouseClick(Widget(Form1->BitBtnInformation), Qt::LeftButton);
        QVERIFY(wasUp);
        QCOMPARE(counters.informs, 1);
        QCOMPARE(counters.converts, 0);
        QCOMPARE(Form1->EdtEuro->Text(), std::string());
        // Lets a close request that was merely delayed take effect, so that the next check would
        // catch it.
        QCoreApplication::processEvents();
        QVERIFY(!window_.App().Terminated());
    }

    // Calls the handler directly, without mouse or key, so a failure here lies in the handler and
    // not in the way input reaches it.
    void closeHandlerClosesTheWindow() {
        Form1->BitBtnSchliessenClick(Form1->BitBtnSchliessen);
        QCoreApplication::processEvents();
        QVERIFY(window_.App().Terminated());
    }

    void closeBoxEndsTheRunLoop() {
        Widget(Form1)->close();  // as the close box or Alt+F4 do
        // Checked before Run(): close() by itself only asks for the end and leaves the window
        // showing.
        QVERIFY(Widget(Form1)->isVisible());
        // Has to return by itself, because the close came before the loop started. If that request
        // were lost, the test would hang here.
        window_.App().Run();
        QVERIFY(window_.App().Terminated());
    }
};

// The test class is defined in this .cpp file and not in a header, so the moc output for its
// Q_OBJECT has to be included after it.
KW_TEST_MAIN(TestCommands)
#include "test_commands.moc"

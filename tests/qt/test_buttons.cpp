// The Qt peer of the glyph button: no Qt shortcut for its mark, activation by a real click, and
// an error in a click handler (the rules themselves: tests/vcl/rules_buttons_test.cpp).
#include "kw_test.h"
#include "conversion/exceptions.h"
#include "vcl/buttons.h"

using namespace vcl;
using namespace vcl::qt;

Q_DECLARE_METATYPE(vcl::TSize)
Q_DECLARE_METATYPE(vcl::TRect)

namespace {

// A window with a convert-like and a close button, read from a layout like the real one.
std::string g_layout;

class TButtonForm : public TForm {
public:
    // g_layout must be set before a form is made. Reading it in this constructor's body, not in
    // the base's, lets virtual calls made meanwhile reach the FindMethod below.
    explicit TButtonForm(TComponent* owner) : TForm(owner) { ReadFormLayout(g_layout, "TButtonForm"); }
    int clicks = 0;
    bool throwOnClick = false;
    // Null if the component found is not a TBitBtn. Inside this class the name hides the free
    // Button of kw_test.h, which returns the Qt peer instead.
    TBitBtn* Button(const char* name) { return dynamic_cast<TBitBtn*>(FindComponent(name)); }

protected:
    TNotifyEvent FindMethod(const std::string& name) override {
        if (name != "Klick") return {};
        return [this](TObject*) {
            // Counted before the throw, so a click whose handler fails still counts.
            ++clicks;
            if (throwOnClick) throw conversion::InvalidFloatError("x");
        };
    }
};

std::string ButtonLayout(const std::string& caption, const std::string& kind) {
    std::string layout = "object F: TButtonForm\n  ClientWidth = 200\n  ClientHeight = 100\n  object B: TBitBtn\n"
                         "    Left = 10\n    Top = 10\n    Width = 100\n    Height = 28\n";
    // An empty caption leaves the whole line out, which is the case where the kind has to supply
    // one. The text goes between the quotes unescaped, so it must not contain an apostrophe.
    if (!caption.empty()) layout += "    Caption = '" + caption + "'\n";
    return layout + "    OnClick = Klick\n    Kind = " + kind + "\n  end\nend";
}

}  // namespace

class TestButtons : public QObject {
    Q_OBJECT

    std::unique_ptr<TApplication> app_;

private slots:
    // Runs before each data row too, so the terminated state left by the bkClose row cannot leak
    // into another test.
    void init() { app_ = std::make_unique<TApplication>(); }
    void cleanup() { app_.reset(); }

    void kindSuppliesCaptionOnlyWhenNoneWasRead_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("shown");
        QTest::newRow("close without caption") << "" << "bkClose" << "&Schließen";
        // The leading blank and the ampersand inside the text show that a caption from the layout
        // is kept unchanged.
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
        // ButtonLayout assigns OnClick for this kind as well, so 0 clicks means that closing took
        // the handler's place.
        QTest::newRow("close closes without OnClick") << "bkClose" << 0 << true;
    }
    void activationByKind() {
        QFETCH(QString, kind);
        QFETCH(int, clicks);
        QFETCH(bool, closes);
        g_layout = ButtonLayout("", kind.toStdString());
        TButtonForm* form = nullptr;
        app_->CreateForm(form);
        form->Show();
        QVERIFY(QTest::qWaitForWindowExposed(Widget(form)));
        QTest::mouseClick(Widget(form->Button("B")), Qt::LeftButton);
        QCOMPARE(form->clicks, clicks);
        // Runs whatever the click has queued, so that a close carried out by a posted event is
        // also seen by the next check.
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
        // Must exist before the click: a modal box may run its own event loop inside mouseClick,
        // and the watcher's timer then has to close it for the click to return.
        DialogWatcher watcher;
        QTest::mouseClick(Widget(form.Button("B")), Qt::LeftButton);
        QTRY_COMPARE(watcher.Seen().size(), 1);
        QCOMPARE(watcher.Seen()[0].text, QString("'x' ist kein gültiger Gleitkommawert."));
        form.throwOnClick = false;
        QTest::mouseClick(Widget(form.Button("B")), Qt::LeftButton);  // the button works on
        // Both clicks count, the one that threw and the one after it.
        QCOMPARE(form.clicks, 2);
        // The exception left the handler in the middle of a click; the button must not stay
        // pressed because of it.
        QVERIFY(!Button(form.Button("B"))->isDown());
    }

};

// The macro's main makes the QtApplication before the test object. The moc include has to follow
// because the Q_OBJECT class is defined in a .cpp file.
KW_TEST_MAIN(TestButtons)
#include "test_buttons.moc"

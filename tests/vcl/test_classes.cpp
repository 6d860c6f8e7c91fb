// The layout reader, the class registry and component ownership.
#include <string>

#include "kw_test.h"
#include "vcl/classes.h"

using namespace vcl;
using namespace vcl::qt;

namespace {

// Number of TProbe objects in existence, kept by constructor and destructor;
// ownerFreesItsComponents compares it before and after a root's life.
int g_alive = 0;

// A plain component with one property of each kind the reader knows, and an event.
class TProbe : public TComponent {
public:
    explicit TProbe(TComponent* owner) : TComponent(owner) { ++g_alive; }
    ~TProbe() override { --g_alive; }
    int64_t number = 0;
    std::string text;
    TNotifyEvent OnPing;
    std::vector<std::string> loadedOrder;

protected:
    // Names it does not know go on to the base class, which ends in the read error for "Farbe"
    // below. OnPing is given by name only; the handler comes from the root's FindMethod, as TProbe
    // has none of its own.
    void SetProperty(const TLayoutProperty& property) override {
        if (property.name == "Number") number = IntegerValue(property);
        else if (property.name == "Text") text = StringValue(property);
        else if (property.name == "OnPing") OnPing = ResolveHandler(property);
        else TComponent::SetProperty(property);
    }
    void Loaded() override;
};

// Names in the order in which Loaded was called, across all probes. Shared by the tests, so init()
// empties it.
std::vector<std::string> g_loaded;
// Defined out here because it needs g_loaded, which is declared after the class.
void TProbe::Loaded() { g_loaded.push_back(Name()); }

// The object a layout is read into. Tests create it directly, so only the components inside it go
// through the class registry.
class TRoot : public TComponent {
public:
    TRoot() : TComponent(nullptr) {}
    TProbe* First = nullptr;
    int pings = 0;
    TObject* lastSender = nullptr;
    // The text is parsed completely before anything is read from it, so a syntax error leaves the
    // root without new components.
    void Read(const std::string& layout) { ReadLayout(ParseLayout(layout)); }

protected:
    // Accepts Tag and drops its value; any other name is left to the base class.
    void SetProperty(const TLayoutProperty& property) override {
        if (property.name != "Tag") TComponent::SetProperty(property);
    }
    // Offered components by name; only "First" has a field here. "Second" is read as well, it just
    // stays reachable through FindComponent alone.
    void BindField(const std::string& name, TComponent* component) override {
        BindFieldIf(name, "First", First, component);
    }
    // An empty result means there is no such method, which the reader turns into an error, as the
    // "handler" row shows.
    TNotifyEvent FindMethod(const std::string& name) override {
        if (name == "FirstPing") return [this](TObject* sender) { ++pings; lastSender = sender; };
        return {};
    }
};

// The doubled quote stands for one quote, and the blank before the closing quote belongs to the
// text: the value read is "It's 1 € " with its blank.
const char* const kGood = R"(object Root: TRoot
  Tag = 1
  object First: TProbe
    Number = -42
    Text = 'It''s 1 € '
    OnPing = FirstPing
  end
  object Second: TProbe
  end
end
)";

}  // namespace

class TestClasses : public QObject {
    Q_OBJECT

private slots:
    // Registers TProbe anew each time because unregisteredClassIsNotFound removes it. Most runs
    // therefore register a name that is already there, which has to be allowed.
    void init() {
        RegisterClass("TProbe", [](TComponent* owner) -> TComponent* { return new TProbe(owner); });
        g_loaded.clear();
    }

    void parsesValuesOfEveryKind() {
        // TA is registered nowhere: parsing only builds the tree, and class names matter first
        // when it is read into components.
        TLayoutObject root = ParseLayout(
            "object A: TA\n  I = 12\n  N = -3\n  S = 'x''y'\n  E = bsSingle\n  F.Style = [fsBold, fsItalic]\n"
            "  Empty = []\n  L = ('TJPEGImage' {0aFF})\nend");
        QCOMPARE(root.name, std::string("A"));
        QCOMPARE(root.className, std::string("TA"));
        QCOMPARE(root.properties.size(), size_t(7));
        QCOMPARE(root.properties[0].value.integer, int64_t(12));
        QCOMPARE(root.properties[1].value.integer, int64_t(-3));
        QCOMPARE(root.properties[2].value.text, std::string("x'y"));
        QCOMPARE(root.properties[3].value.text, std::string("bsSingle"));
        // A dotted name stays one property name; the parser does not split it into object and
        // part.
        QCOMPARE(root.properties[4].name, std::string("F.Style"));
        QCOMPARE(root.properties[4].value.names, (std::vector<std::string>{"fsBold", "fsItalic"}));
        QVERIFY(root.properties[5].value.names.empty());
        const TLayoutValue& list = root.properties[6].value;
        QCOMPARE(list.items.size(), size_t(2));
        QCOMPARE(list.items[0].text, std::string("TJPEGImage"));
        // Hex digits of either case, two to a byte: 0aFF becomes the bytes 0A and FF, held as
        // text.
        QCOMPARE(list.items[1].text, std::string("\x0a\xff"));
    }

    void rejectsBrokenText_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("messagePart");
        QTest::newRow("empty") << "" << "Bezeichner erwartet";
        QTest::newRow("no end") << "object A: TA\n  X = 1\n" << "'end' fehlt";
        // The message has to name the line on which the string was opened.
        QTest::newRow("open string") << "object A: TA\n  X = 'abc\nend" << "Zeile 2";
        QTest::newRow("missing colon") << "object A TA\nend" << "':' erwartet";
        QTest::newRow("missing value") << "object A: TA\n  X =\nend" << "Zeile 3";
        // Three digits give one and a half bytes.
        QTest::newRow("odd hex") << "object A: TA\n  X = {ABC}\nend" << "ungerade";
        // Twenty digits; the largest int64_t, 9223372036854775807, has nineteen.
        QTest::newRow("huge number") << "object A: TA\n  X = 99999999999999999999\nend" << "zu groß";
        QTest::newRow("text after end") << "object A: TA\nend\nend" << "nach dem Ende";
        QTest::newRow("stray character") << "object A: TA\n  X = %\nend" << "unerwartetes Zeichen";
    }
    void rejectsBrokenText() {
        QFETCH(QString, layout);
        QFETCH(QString, messagePart);
        try {
            ParseLayout(layout.toStdString());
            // Reached only if the text was accepted; QFAIL then returns from the test.
            QFAIL("no EReadError");
        } catch (const EReadError& error) {
            QVERIFY2(QString::fromStdString(error.Message()).contains(messagePart), error.Message().c_str());
        }
    }

    void readsPropertiesFieldsAndHandlers() {
        TRoot root;
        root.Read(kGood);
        QCOMPARE(root.ComponentCount(), 2);
        QVERIFY(root.First != nullptr);
        QCOMPARE(root.First->Name(), std::string("First"));
        QCOMPARE(root.First->Owner(), &root);
        QCOMPARE(root.First->number, int64_t(-42));
        QCOMPARE(root.First->text, std::string("It's 1 € "));
        QCOMPARE(root.FindComponent("Second"), root.Components(1));
        QVERIFY(root.First->OnPing);
        // Calls the handler as the component would, passing itself as sender, to show that the
        // closure is tied to this root.
        root.First->OnPing(root.First);
        QCOMPARE(root.pings, 1);
        QCOMPARE(root.lastSender, static_cast<TObject*>(root.First));
        QCOMPARE(g_loaded, (std::vector<std::string>{"First", "Second"}));
    }

    void rejectsWhatTheClassesDoNotKnow_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("messagePart");
        QTest::newRow("class") << "object R: TRoot\n  object X: TUnbekannt\n  end\nend" << "Klasse TUnbekannt nicht gefunden";
        QTest::newRow("property") << "object R: TRoot\n  object X: TProbe\n    Farbe = 1\n  end\nend" << "Eigenschaft Farbe";
        QTest::newRow("value kind") << "object R: TRoot\n  object X: TProbe\n    Number = 'eins'\n  end\nend" << "Ungültiger Eigenschaftswert für Number";
        QTest::newRow("handler") << "object R: TRoot\n  object X: TProbe\n    OnPing = Fehlt\n  end\nend" << "Methode Fehlt";
        // Both children have the same owner, within which a name may occur once.
        QTest::newRow("duplicate name") << "object R: TRoot\n  object X: TProbe\n  end\n  object X: TProbe\n  end\nend" << "existiert bereits";
    }
    void rejectsWhatTheClassesDoNotKnow() {
        QFETCH(QString, layout);
        QFETCH(QString, messagePart);
        TRoot root;
        try {
            root.Read(layout.toStdString());
            QFAIL("no EReadError");
        } catch (const EReadError& error) {
            // Only a part of the message is compared, so each row states just what is particular
            // to its error.
            QVERIFY2(QString::fromStdString(error.Message()).contains(messagePart), error.Message().c_str());
            QCOMPARE(std::string(error.ClassName()), std::string("EReadError"));
            QVERIFY(error.Address() != nullptr);
        }
    }

    void bindsOnlyAFieldOfTheRightType() {
        // Makes a plain TComponent, which cannot go into the TProbe* field although its name,
        // First, fits.
        RegisterClass("TOther", [](TComponent* owner) -> TComponent* { return new TComponent(owner); });
        TRoot root;
        QVERIFY_THROWS_EXCEPTION(EReadError, root.Read("object R: TRoot\n  object First: TOther\n  end\nend"));
        // The registry outlives the test, so the extra class is taken out again.
        UnregisterClass("TOther");
    }

    void unregisteredClassIsNotFound() {
        UnregisterClass("TProbe");
        // The removal holds for this test only; the next init() registers the class again.
        QVERIFY_THROWS_EXCEPTION(EReadError, FindClass("TProbe"));
    }

    void ownerFreesItsComponents() {
        int before = g_alive;
        {
            // The inner block ends the root's life before the last comparison.
            TRoot root;
            root.Read(kGood);
            QCOMPARE(g_alive, before + 2);
            // If the owner kept the pointer, its destructor would delete the same component a
            // second time.
            delete root.First;  // a component freed early leaves its owner's list
            QCOMPARE(root.ComponentCount(), 1);
        }
        QCOMPARE(g_alive, before);
    }
};

KW_TEST_MAIN(TestClasses)
#include "test_classes.moc"

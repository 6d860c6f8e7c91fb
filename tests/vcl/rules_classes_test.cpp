// The layout reader, the class registry and component ownership.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "vcl/classes.h"

namespace vcl {
namespace {

// Probes now in existence, counted up by the constructor and down by the destructor, so a test can
// see whether an owner has freed them.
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
    // Each known name goes through the helper for its kind of value, which raises EReadError when
    // the value does not fit or the handler is not found. Other names must go on to the base
    // class, which reports them as unknown; without that call a misspelt property would pass
    // silently.
    void SetProperty(const TLayoutProperty& property) override {
        if (property.name == "Number") number = IntegerValue(property);
        else if (property.name == "Text") text = StringValue(property);
        else if (property.name == "OnPing") OnPing = ResolveHandler(property);
        else TComponent::SetProperty(property);
    }
    void Loaded() override;
};

// Names of the probes in the order their Loaded() was called. The fixture clears it before each
// test.
std::vector<std::string> g_loaded;
void TProbe::Loaded() { g_loaded.push_back(Name()); }

// The object a layout is read into. It has no owner, so a test can keep it on the stack, and it
// supplies the field and the method that the layout refers to by name.
class TRoot : public TComponent {
public:
    TRoot() : TComponent(nullptr) {}
    TProbe* First = nullptr;
    int pings = 0;
    TObject* lastSender = nullptr;
    // Parsing finishes before anything is applied, so a syntax error leaves the root untouched;
    // unknown classes, properties and handlers come up only in ReadLayout.
    void Read(const std::string& layout) { ReadLayout(ParseLayout(layout)); }

protected:
    void SetProperty(const TLayoutProperty& property) override {
        // Tag is accepted and its value dropped, so that the root can carry a property in kGood.
        if (property.name != "Tag") TComponent::SetProperty(property);
    }
    void BindField(const std::string& name, TComponent* component) override {
        // Only a component named First has a field here; Second is read without one. A component
        // of that name with another type is an error.
        BindFieldIf(name, "First", First, component);
    }
    TNotifyEvent FindMethod(const std::string& name) override {
        // The handler captures this root, so it must not be called after the root is gone. An
        // empty result tells the reader that there is no such method.
        if (name == "FirstPing") return [this](TObject* sender) { ++pings; lastSender = sender; };
        return {};
    }
};

// The doubled quote is one quote in the value, and the blank before the closing quote belongs to
// the text.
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

class Classes : public ::testing::Test {
protected:
    Classes() {
        // Registered anew for every test, so the one that unregisters TProbe does not spoil those
        // after it. The new component belongs to the owner passed in.
        RegisterClass("TProbe", [](TComponent* owner) -> TComponent* { return new TProbe(owner); });
        g_loaded.clear();
    }
};

TEST_F(Classes, ParsesValuesOfEveryKind) {
    // TA is not registered and need not be: the parser only builds a tree and looks up no class.
    TLayoutObject root = ParseLayout(
        "object A: TA\n  I = 12\n  N = -3\n  S = 'x''y'\n  E = bsSingle\n  F.Style = [fsBold, fsItalic]\n"
        "  Empty = []\n  L = ('TJPEGImage' {0aFF})\nend");
    EXPECT_EQ(root.name, "A");
    EXPECT_EQ(root.className, "TA");
    ASSERT_EQ(root.properties.size(), 7u);
    EXPECT_EQ(root.properties[0].value.integer, 12);
    EXPECT_EQ(root.properties[1].value.integer, -3);
    EXPECT_EQ(root.properties[2].value.text, "x'y");
    // A bare identifier ends up in the same member as a quoted string, and a dotted name such as
    // F.Style stays one name.
    EXPECT_EQ(root.properties[3].value.text, "bsSingle");
    EXPECT_EQ(root.properties[4].name, "F.Style");
    EXPECT_EQ(root.properties[4].value.names, (std::vector<std::string>{"fsBold", "fsItalic"}));
    EXPECT_TRUE(root.properties[5].value.names.empty());
    const TLayoutValue& list = root.properties[6].value;
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_EQ(list.items[0].text, "TJPEGImage");
    // Hex digits in braces become raw bytes, in either case: 0aFF gives the two bytes 0a and ff.
    EXPECT_EQ(list.items[1].text, "\x0a\xff");
}

// The message names what is wrong (a part of it is enough).
void ExpectReadError(const std::function<void()>& read, const std::string& messagePart, const std::string& what) {
    try {
        read();
        // This failure does not end the test, so the remaining rows of a table still run.
        ADD_FAILURE() << what << ": no EReadError";
    } catch (const EReadError& error) {
        EXPECT_NE(error.Message().find(messagePart), std::string::npos) << what << ": " << error.Message();
        EXPECT_STREQ(error.ClassName(), "EReadError") << what;
        EXPECT_NE(error.Address(), nullptr) << what;
    }
}

TEST_F(Classes, RejectsBrokenText) {
    struct Case {
        const char* what;
        const char* layout;
        const char* messagePart;
    };
    const Case cases[] = {
        {"empty", "", "Bezeichner erwartet"},
        {"no end", "object A: TA\n  X = 1\n", "'end' fehlt"},
        {"open string", "object A: TA\n  X = 'abc\nend", "Zeile 2"},
        {"missing colon", "object A TA\nend", "':' erwartet"},
        {"missing value", "object A: TA\n  X =\nend", "Zeile 3"},
        {"odd hex", "object A: TA\n  X = {ABC}\nend", "ungerade"},
        {"huge number", "object A: TA\n  X = 99999999999999999999\nend", "zu groß"},
        {"text after end", "object A: TA\nend\nend", "nach dem Ende"},
        {"stray character", "object A: TA\n  X = %\nend", "unerwartetes Zeichen"},
    };
    for (const Case& c : cases) ExpectReadError([&] { ParseLayout(c.layout); }, c.messagePart, c.what);
}

TEST_F(Classes, ReadsPropertiesFieldsAndHandlers) {
    TRoot root;
    root.Read(kGood);
    EXPECT_EQ(root.ComponentCount(), 2);
    ASSERT_NE(root.First, nullptr);
    EXPECT_EQ(root.First->Name(), "First");
    EXPECT_EQ(root.First->Owner(), &root);
    EXPECT_EQ(root.First->number, -42);
    EXPECT_EQ(root.First->text, "It's 1 € ");
    // Components are indexed from 0 in the order of the layout; Loaded() reaches them in that
    // order too.
    EXPECT_EQ(root.FindComponent("Second"), root.Components(1));
    ASSERT_TRUE(root.First->OnPing);
    root.First->OnPing(root.First);
    EXPECT_EQ(root.pings, 1);
    EXPECT_EQ(root.lastSender, root.First);
    EXPECT_EQ(g_loaded, (std::vector<std::string>{"First", "Second"}));
}

TEST_F(Classes, RejectsWhatTheClassesDoNotKnow) {
    struct Case {
        const char* what;
        const char* layout;
        const char* messagePart;
    };
    // All of these parse; they fail only when the tree is applied to the root.
    const Case cases[] = {
        {"class", "object R: TRoot\n  object X: TUnbekannt\n  end\nend", "Klasse TUnbekannt nicht gefunden"},
        {"property", "object R: TRoot\n  object X: TProbe\n    Farbe = 1\n  end\nend", "Eigenschaft Farbe"},
        {"value kind", "object R: TRoot\n  object X: TProbe\n    Number = 'eins'\n  end\nend",
         "Ungültiger Eigenschaftswert für Number"},
        {"handler", "object R: TRoot\n  object X: TProbe\n    OnPing = Fehlt\n  end\nend", "Methode Fehlt"},
        {"duplicate name", "object R: TRoot\n  object X: TProbe\n  end\n  object X: TProbe\n  end\nend", "existiert bereits"},
    };
    for (const Case& c : cases) {
        // A new root for each row: the rows reuse the name X, and one left from an earlier read
        // could turn up as a duplicate.
        TRoot root;
        ExpectReadError([&] { root.Read(c.layout); }, c.messagePart, c.what);
    }
}

TEST_F(Classes, BindsOnlyAFieldOfTheRightType) {
    // TOther makes a plain TComponent, which the TProbe pointer First cannot hold. The class is
    // taken out again at the end because the registry outlives the test.
    RegisterClass("TOther", [](TComponent* owner) -> TComponent* { return new TComponent(owner); });
    TRoot root;
    EXPECT_THROW(root.Read("object R: TRoot\n  object First: TOther\n  end\nend"), EReadError);
    UnregisterClass("TOther");
}

TEST_F(Classes, AnUnregisteredClassIsNotFound) {
    UnregisterClass("TProbe");
    EXPECT_THROW(FindClass("TProbe"), EReadError);
}

TEST_F(Classes, TheOwnerFreesItsComponents) {
    // Compared with the count at the start, not with 0, so the test does not depend on what ran
    // before it.
    const int before = g_alive;
    {
        TRoot root;
        root.Read(kGood);
        EXPECT_EQ(g_alive, before + 2);
        delete root.First;  // a component freed early leaves its owner's list
        EXPECT_EQ(root.ComponentCount(), 1);
    }
    // The count goes from two probes to one with the early delete and back to the start when the
    // root goes; a probe freed twice or left over would show here.
    EXPECT_EQ(g_alive, before);
}

}  // namespace
}  // namespace vcl

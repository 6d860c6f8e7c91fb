/*
 * Parses layout text into a tree of plain objects and builds live components from such a tree.
 * ParseLayout runs a recursive descent with one cursor; ReadLayout walks the tree, makes children
 * through the class registry and passes properties to virtual setters, which check them with the
 * typed accessors. Two pieces of state are global: the registry, which must hold a class before a
 * layout naming it is read, and the root being read, which resolves event handlers. Parsing and
 * building both stop at the first fault with an EReadError.
 */
#include "vcl/classes.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace vcl {

// Must stay out of line: __builtin_return_address(0) gives the return address of the function it
// is compiled into, so only a real call to this constructor yields the place that made the
// exception. Inlined, it would yield that place's own caller.
__attribute__((noinline)) EReadError::EReadError(std::string message)
    : Exception(std::move(message), __builtin_return_address(0)) {}

[[gnu::noinline]] EAbort::EAbort(std::string message)
    : Exception(std::move(message), __builtin_return_address(0)) {}

// ---------------------------------------------------------------------------------------------
// The layout text

namespace {

// Being noreturn matters to the parser: its methods index text_ right after an end-of-text check
// that calls this.
[[noreturn]] void SyntaxError(int line, const std::string& what) {
    throw EReadError("Fehler in der Formulardatei, Zeile " + std::to_string(line) + ": " + what);
}

// The cast keeps bytes above 127, such as those of umlauts, from reaching isalpha as negative
// values, which is undefined.
bool IsIdentifierStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
// The dot counts as part of a word, so a path like Font.Style is read as one property name.
bool IsIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }

// Keeps pos_ at or before the end of text_ and line_ at the line of pos_. Only SkipBlanks steps
// over a newline, so a new method that crosses one by other means would put the line numbers in
// all later messages out of step.
class LayoutParser {
public:
    explicit LayoutParser(std::string_view text) : text_(text) {}

    TLayoutObject ParseRoot() {
        TLayoutObject root = ParseObject();
        SkipBlanks();
        if (pos_ < text_.size()) SyntaxError(line_, "Text nach dem Ende des Formulars");
        return root;
    }

private:
    TLayoutObject ParseObject() {
        ExpectWord("object");
        TLayoutObject object;
        // Taken before the name is read, so it is the line of the word 'object' even if the name
        // stands on a later one.
        object.line = line_;
        object.name = Identifier();
        Expect(':');
        object.className = Identifier();
        for (;;) {
            SkipBlanks();
            if (pos_ >= text_.size()) SyntaxError(line_, "'end' fehlt");
            // Only peeked at, because the word may be a property name that Identifier still has to
            // take, or the 'object' that the nested ParseObject expects itself. Whole words are
            // compared, so a property called endValue does not close the object. A character that
            // starts no word falls through to Identifier, which reports it.
            std::string word = PeekIdentifier();
            if (word == "end") {
                Identifier();
                return object;
            }
            if (word == "object") {
                object.children.push_back(ParseObject());
                continue;
            }
            TLayoutProperty property;
            property.name = Identifier();
            Expect('=');
            property.value = Value();
            object.properties.push_back(std::move(property));
        }
    }

    TLayoutValue Value() {
        SkipBlanks();
        TLayoutValue value;
        value.line = line_;
        if (pos_ >= text_.size()) SyntaxError(line_, "Wert fehlt");
        char c = text_[pos_];
        if (c == '\'') {
            value.kind = TLayoutValue::Kind::String;
            value.text = QuotedString();
        } else if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
            value.kind = TLayoutValue::Kind::Integer;
            value.integer = Integer();
        } else if (c == '[') {
            value.kind = TLayoutValue::Kind::Set;
            ++pos_;
            SkipBlanks();
            while (!TryTake(']')) {
                // A comma is due before every name but the first. [] gives an empty set, and
                // [fsBold,] fails because Identifier then meets the bracket.
                if (!value.names.empty()) Expect(',');
                value.names.push_back(Identifier());
                SkipBlanks();
            }
        } else if (c == '(') {
            // Items are separated by blanks alone and may be lists themselves. If the closing
            // parenthesis is missing, the nested Value call reaches the end of the text and
            // throws, which ends the loop.
            value.kind = TLayoutValue::Kind::List;
            ++pos_;
            while (!TryTake(')')) value.items.push_back(Value());
        } else if (c == '{') {
            value.kind = TLayoutValue::Kind::Binary;
            ++pos_;
            value.text = HexBytes();
        } else if (IsIdentifierStart(c)) {
            value.kind = TLayoutValue::Kind::Identifier;
            value.text = Identifier();
        } else {
            SyntaxError(line_, std::string("unerwartetes Zeichen '") + c + "'");
        }
        return value;
    }

    std::string QuotedString() {
        std::string result;
        ++pos_;  // opening quote
        for (;;) {
            // A string has to close on its own line, so a forgotten quote is reported where it
            // happened instead of swallowing the lines below.
            if (pos_ >= text_.size() || text_[pos_] == '\n') SyntaxError(line_, "Zeichenkette nicht abgeschlossen");
            char c = text_[pos_++];
            if (c != '\'') {
                // A quote is content only when another follows: 'it''s' gives it's, while a single
                // quote ends the string.
                result += c;
            } else if (pos_ < text_.size() && text_[pos_] == '\'') {
                result += '\'';
                ++pos_;
            } else {
                return result;
            }
        }
    }

    int64_t Integer() {
        bool negative = TryTake('-');
        size_t start = pos_;
        int64_t value = 0;
        while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
            // Checked before the multiplication, so value * 10 plus a digit up to 9 cannot
            // overflow. The limit is 922337203685477579; a number that has reached
            // 922337203685477580 is refused if one more digit follows.
            if (value > (INT64_MAX - 9) / 10) SyntaxError(line_, "Zahl zu groß");
            value = value * 10 + (text_[pos_++] - '0');
        }
        // Blanks are allowed before the minus sign but not after it: "- 5" ends here.
        if (pos_ == start) SyntaxError(line_, "Ziffer erwartet");
        return negative ? -value : value;
    }

    std::string HexBytes() {
        std::string bytes;
        // Holds the first digit of a pair, or -1 between pairs. For {4A 6f}, 4 waits until A
        // completes byte 74, then 6 and f give 111. Blanks are skipped before every digit, so a
        // pair may be split across lines.
        int high = -1;
        for (;;) {
            SkipBlanks();
            if (pos_ >= text_.size()) SyntaxError(line_, "'}' fehlt");
            char c = text_[pos_++];
            if (c == '}') break;
            if (!std::isxdigit(static_cast<unsigned char>(c))) SyntaxError(line_, "Hexadezimalziffer erwartet");
            int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::tolower(c) - 'a' + 10);
            if (high < 0) {
                high = digit;
            } else {
                bytes += static_cast<char>(high * 16 + digit);
                high = -1;
            }
        }
        if (high >= 0) SyntaxError(line_, "ungerade Anzahl Hexadezimalziffern");
        return bytes;
    }

    // Starts exactly at pos_ without skipping blanks, which is the caller's task, and gives an
    // empty string if no word character stands there.
    std::string PeekIdentifier() {
        size_t end = pos_;
        while (end < text_.size() && IsIdentifierChar(text_[end])) ++end;
        return std::string(text_.substr(pos_, end - pos_));
    }

    std::string Identifier() {
        SkipBlanks();
        if (pos_ >= text_.size() || !IsIdentifierStart(text_[pos_])) SyntaxError(line_, "Bezeichner erwartet");
        std::string word = PeekIdentifier();
        pos_ += word.size();
        return word;
    }

    void ExpectWord(const char* word) {
        if (Identifier() != word) SyntaxError(line_, std::string("'") + word + "' erwartet");
    }

    void Expect(char c) {
        if (!TryTake(c)) SyntaxError(line_, std::string("'") + c + "' erwartet");
    }

    // Skips blanks even when it then answers false, so an error raised by Expect names the line of
    // the character found instead.
    bool TryTake(char c) {
        SkipBlanks();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    void SkipBlanks() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) {
            if (text_[pos_] == '\n') ++line_;
            ++pos_;
        }
    }

    std::string_view text_;
    size_t pos_ = 0;
    int line_ = 1;
};

std::string Where(const TLayoutProperty& property) {
    return property.name + " (Zeile " + std::to_string(property.value.line) + ")";
}

void ExpectKind(const TLayoutProperty& property, TLayoutValue::Kind kind) {
    if (property.value.kind != kind) InvalidValue(property);
}

}  // namespace

// The tree holds its own copies of all strings, so the text need not outlive the call.
TLayoutObject ParseLayout(std::string_view text) { return LayoutParser(text).ParseRoot(); }

void InvalidValue(const TLayoutProperty& property) {
    throw EReadError("Ungültiger Eigenschaftswert für " + Where(property));
}

void UnknownProperty(const TLayoutProperty& property) {
    throw EReadError("Eigenschaft " + Where(property) + " existiert nicht");
}

int64_t IntegerValue(const TLayoutProperty& property) {
    ExpectKind(property, TLayoutValue::Kind::Integer);
    return property.value.integer;
}

// The reference points into the property and is valid only as long as that is.
const std::string& StringValue(const TLayoutProperty& property) {
    ExpectKind(property, TLayoutValue::Kind::String);
    return property.value.text;
}

const std::string& IdentifierValue(const TLayoutProperty& property) {
    ExpectKind(property, TLayoutValue::Kind::Identifier);
    return property.value.text;
}

// The spelling must match exactly: "true" is refused like any other word.
bool BooleanValue(const TLayoutProperty& property) {
    const std::string& word = IdentifierValue(property);
    if (word == "True") return true;
    if (word == "False") return false;
    InvalidValue(property);
}

// ---------------------------------------------------------------------------------------------
// The class registry

namespace {

// A static inside a function is built at its first use, so classes may be registered from static
// initialisers in whatever order these run.
std::map<std::string, TComponentFactory>& Registry() {
    static std::map<std::string, TComponentFactory> registry;
    return registry;
}

// The root whose layout is being read: handlers resolve against it.
TComponent* g_readingRoot = nullptr;

}  // namespace

// Registering a name again replaces the earlier factory.
void RegisterClass(const std::string& className, TComponentFactory factory) {
    Registry()[className] = std::move(factory);
}

void UnregisterClass(const std::string& className) { Registry().erase(className); }

// Returns a copy, which stays callable after the class is unregistered.
TComponentFactory FindClass(const std::string& className) {
    auto found = Registry().find(className);
    if (found == Registry().end()) throw EReadError("Klasse " + className + " nicht gefunden");
    return found->second;
}

// ---------------------------------------------------------------------------------------------
// Components

TComponent::TComponent(TComponent* owner) : owner_(owner) {
    if (owner_ != nullptr) owner_->components_.push_back(this);
}

// Owned components go first, while this object still has its list for them to leave. The classes
// derived from this one are already destroyed here; one whose members its children still use has
// to call DestroyComponents in its own destructor, after which this call finds nothing to do.
TComponent::~TComponent() {
    DestroyComponents();
    if (owner_ != nullptr) owner_->Remove(this);
}

void TComponent::DestroyComponents() {
    while (!components_.empty()) delete components_.back();  // each removes itself
}

void TComponent::Remove(TComponent* component) {
    components_.erase(std::remove(components_.begin(), components_.end(), component), components_.end());
}

void TComponent::SetName(const std::string& name) { name_ = name; }

// Looks at directly owned components only. That covers a whole layout, since the root owns every
// component read from it, however deeply nested.
TComponent* TComponent::FindComponent(std::string_view name) const {
    for (TComponent* component : components_) {
        if (component->Name() == name) return component;
    }
    return nullptr;
}

void TComponent::SetProperty(const TLayoutProperty& property) { UnknownProperty(property); }

bool TComponent::ReadingLayout() { return g_readingRoot != nullptr; }

void TComponent::InsertChild(TComponent*) {}

void TComponent::BindField(const std::string&, TComponent*) {}

TNotifyEvent TComponent::FindMethod(const std::string&) { return {}; }

// Outside a reading there is no root to ask, so every name is then reported as not found.
TNotifyEvent TComponent::ResolveHandler(const TLayoutProperty& property) {
    const std::string& name = IdentifierValue(property);
    TNotifyEvent handler = g_readingRoot != nullptr ? g_readingRoot->FindMethod(name) : TNotifyEvent{};
    if (!handler) throw EReadError("Methode " + name + " für " + Where(property) + " nicht gefunden");
    return handler;
}

void TComponent::ReadLayout(const TLayoutObject& object) {
    struct RootGuard {
        // Saves the previous root before it is replaced and restores it on every exit, exceptions
        // included. A layout read in the middle of another therefore leaves the outer one
        // resolving against its own root.
        TComponent* saved = g_readingRoot;
        ~RootGuard() { g_readingRoot = saved; }
    } guard;
    g_readingRoot = this;
    std::vector<TComponent*> created;
    ReadObject(object, *this, created);
    // Waits until the whole tree is built, so a Loaded method can rely on all siblings and bound
    // fields. A fault during ReadObject skips this entirely.
    for (TComponent* component : created) component->Loaded();
    Loaded();
}

// For a panel in a form with a label in the panel, the form is passed as owner of both, the label
// is inserted into the panel, and Loaded later runs for panel, label, form.
void TComponent::ReadObject(const TLayoutObject& object, TComponent& root, std::vector<TComponent*>& created) {
    SetName(object.name);
    for (const TLayoutProperty& property : object.properties) SetProperty(property);
    for (const TLayoutObject& childObject : object.children) {
        // Names must be unique across the whole layout, not just among siblings, because fields
        // and lookups go by name alone.
        if (root.FindComponent(childObject.name) != nullptr) {
            throw EReadError("Eine Komponente namens " + childObject.name + " existiert bereits");
        }
        TComponent* child = FindClass(childObject.className)(&root);
        // Comes before the child's own properties are read, since some of them need the parent:
        // TWinControl::SetTabOrder does nothing without one.
        InsertChild(child);
        created.push_back(child);
        child->ReadObject(childObject, root, created);
        // Bound only after the child and everything inside it has been read, so inner components
        // reach their fields before the enclosing one.
        root.BindField(childObject.name, child);
    }
}

}  // namespace vcl

// Components with owners and names, the registry of component classes, and the reader that
// builds a form from its layout text.
//
// A layout is a tree of objects:
//   object Form1: TForm1
//     Caption = 'Notizen (V2.1)'          string ('' is one quote inside)
//     ClientWidth = 265                   integer
//     BorderStyle = bsSingle              identifier (enum value, colour, True/False, handler)
//     Font.Style = [fsBold]               set of identifiers
//     Picture.Data = ('TJPEGImage' 'res:photo.jpg')          list of values
//     object LblWidth: TLabel ... end     owned child
//   end
// Reading creates each child by its class name, sets each property by name, binds each
// event to a method the root publishes and each child to the root's field of the same name.
// Any fault (syntax, unknown class, property or handler, bad value) is an EReadError.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "sysutils/exception.h"

namespace vcl {

// The root of the layer's exceptions and of the number rules' alike.
using sysutils::Exception;

class EReadError : public Exception {
public:
    explicit EReadError(std::string message);
    const char* ClassName() const noexcept override { return "EReadError"; }
};

// The silent exception: it ends an event handler, and the error display shows nothing.
class EAbort : public Exception {
public:
    explicit EAbort(std::string message = {});
    const char* ClassName() const noexcept override { return "EAbort"; }
};

class TObject {
public:
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* sender)>;

struct TLayoutValue {
    enum class Kind { Integer, String, Identifier, Set, List, Binary };
    Kind kind = Kind::Integer;
    int64_t integer = 0;
    std::string text;                 // String, Identifier, Binary (the bytes)
    std::vector<std::string> names;   // Set
    std::vector<TLayoutValue> items;  // List
    int line = 0;
};

struct TLayoutProperty {
    std::string name;  // dotted path: "Font.Height"
    TLayoutValue value;
};

struct TLayoutObject {
    std::string name;
    std::string className;
    std::vector<TLayoutProperty> properties;
    std::vector<TLayoutObject> children;
    int line = 0;
};

TLayoutObject ParseLayout(std::string_view text);

// Typed access for property setters; each throws EReadError naming the property.
int64_t IntegerValue(const TLayoutProperty& property);
const std::string& StringValue(const TLayoutProperty& property);
const std::string& IdentifierValue(const TLayoutProperty& property);
bool BooleanValue(const TLayoutProperty& property);
[[noreturn]] void InvalidValue(const TLayoutProperty& property);
[[noreturn]] void UnknownProperty(const TLayoutProperty& property);

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return owner_; }
    const std::string& Name() const { return name_; }
    virtual void SetName(const std::string& name);
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const { return components_.at(static_cast<size_t>(index)); }
    TComponent* FindComponent(std::string_view name) const;

    // Reads this component's properties and owned children from a layout object.
    void ReadLayout(const TLayoutObject& object);

protected:
    // Sets one property read from the layout; the default rejects every name.
    virtual void SetProperty(const TLayoutProperty& property);
    // Runs once the whole layout has been read, in creation order, root last.
    virtual void Loaded() {}
    // True while a layout is read: a component made now is one of its children and gets its
    // Loaded when the reading ends.
    static bool ReadingLayout();
    // Where a child read from the layout goes (a control's parent); the default does nothing.
    virtual void InsertChild(TComponent* child);
    // The root's published fields and methods, looked up by name while reading.
    virtual void BindField(const std::string& name, TComponent* component);
    virtual TNotifyEvent FindMethod(const std::string& name);
    // The handler that a property such as OnClick names, from the root being read.
    static TNotifyEvent ResolveHandler(const TLayoutProperty& property);
    // Frees the owned components, newest first (also run by the destructor).
    void DestroyComponents();

private:
    void ReadObject(const TLayoutObject& object, TComponent& root, std::vector<TComponent*>& created);
    void Remove(TComponent* component);

    TComponent* owner_;
    std::string name_;
    std::vector<TComponent*> components_;
};

// The registry of component classes the reader can make.
using TComponentFactory = std::function<TComponent*(TComponent* owner)>;
void RegisterClass(const std::string& className, TComponentFactory factory);
void UnregisterClass(const std::string& className);
TComponentFactory FindClass(const std::string& className);  // EReadError when not registered

// For a root's BindField: binds field when name is fieldName; a component of another type
// than the field's is an EReadError.
template <class T>
bool BindFieldIf(const std::string& name, const char* fieldName, T*& field, TComponent* component) {
    if (name != fieldName) return false;
    field = dynamic_cast<T*>(component);
    if (field == nullptr) throw EReadError("Das Feld " + name + " passt nicht zur Klasse der Komponente");
    return true;
}

}  // namespace vcl

// What a screen reader reads through MSAA: the client area of every window of the layer is
// an accessible object of its own whose children are the controls on it, windowed or painted,
// with the role, name, value and shortcut vcl/accessibility.h gives them. oleacc and oleaut32
// are loaded when the first request comes, so a start without a screen reader pays nothing.
#include "vcl/win32/accessible.h"

#include "vcl/accessibility.h"
#include "vcl/buttons.h"
#include "vcl/win32/peers.h"
#include "vcl/win32/text.h"

#include <oleacc.h>

#include <algorithm>
#include <new>
#include <vector>

namespace vcl::win32 {
namespace {

// Entry points fetched at run time. One stays null when its library or its export is missing, so a
// user of the table has to test it or rely on a test made earlier.
struct OleLibraries {
    LRESULT(WINAPI* lresultFromObject)(REFIID, WPARAM, LPUNKNOWN) = nullptr;
    HRESULT(WINAPI* createStdAccessibleObject)(HWND, LONG, REFIID, void**) = nullptr;
    BSTR(WINAPI* sysAllocStringLen)(const OLECHAR*, UINT) = nullptr;
};

// A module that failed to load leaves the pointer as it was, null; a missing export makes it null
// too.
template <class F>
void Load(HMODULE module, const char* name, F& function) {
    if (module == nullptr) return;
    // Through a function without parameters, the one cast from FARPROC that says "any function".
    function = reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

const OleLibraries& Libraries() {
    // Filled once, by the first call, and kept for the rest of the process. The modules are not
    // freed here, because the stored pointers lead into them.
    static const OleLibraries libraries = [] {
        OleLibraries loaded;
        HMODULE oleacc = LoadLibraryW(L"oleacc.dll");
        Load(oleacc, "LresultFromObject", loaded.lresultFromObject);
        Load(oleacc, "CreateStdAccessibleObject", loaded.createStdAccessibleObject);
        Load(LoadLibraryW(L"oleaut32.dll"), "SysAllocStringLen", loaded.sysAllocStringLen);
        return loaded;
    }();
    return libraries;
}

// A text for the caller, who frees it.
HRESULT NewText(const std::string& text, BSTR* out) {
    // The allocator is called without a test because Answer makes no first object unless it was
    // found, and further objects come only from existing ones. The length is passed along, so an
    // empty text becomes an allocated empty string, not null.
    const std::wstring wide = Widen(text);
    *out = Libraries().sysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

// The same, but S_FALSE and no text where there is none to tell.
HRESULT ReturnText(const std::string& text, BSTR* out) {
    *out = nullptr;
    return text.empty() ? S_FALSE : NewText(text, out);
}

// A reader's request is answered with an error code, never an exception: none may cross
// into the system's frames.
template <class F>
HRESULT Guarded(F&& answer) {
    // Running out of memory keeps its own code; its handler has to stand before the general one,
    // which would otherwise take it as well.
    try {
        return answer();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

LONG RoleOf(TAccessibleRole role) {
    switch (role) {
    case TAccessibleRole::Window: return ROLE_SYSTEM_CLIENT;
    case TAccessibleRole::Dialog: return ROLE_SYSTEM_DIALOG;
    case TAccessibleRole::Label: return ROLE_SYSTEM_STATICTEXT;
    case TAccessibleRole::Text: return ROLE_SYSTEM_TEXT;
    case TAccessibleRole::Graphic: return ROLE_SYSTEM_GRAPHIC;
    case TAccessibleRole::Button: return ROLE_SYSTEM_PUSHBUTTON;
    case TAccessibleRole::Filler: break;
    }
    // Reached by Filler and by a value outside the list. With no default label, a compiler can
    // warn when a new role is not handled above.
    return ROLE_SYSTEM_WHITESPACE;
}

// In upper case, because window class names ignore case and BoxFactsOf compares them with ==. The
// zeroed buffer makes a failed call yield an empty name.
std::wstring ClassName(HWND hwnd) {
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    CharUpperW(name);
    return name;
}

std::string WindowText(HWND hwnd) {
    // One character more than the reported length, for the terminator GetWindowTextW writes. The
    // text is then cut to the count really copied, as the reported length may be too large: "OK"
    // needs a buffer of 3 and ends with size 2.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<size_t>(std::max(0, GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size())))));
    return Narrow(text);
}

// A box (the information dialog, the system's message box) is made of the system's controls:
// its icon, its text and its button are read from their windows.
TAccessibleFacts BoxFactsOf(HWND hwnd) {
    // The outermost window is tested first, whatever its class, and is the dialog. A window that
    // is neither button nor static control keeps the default facts.
    TAccessibleFacts facts;
    const std::wstring kind = ClassName(hwnd);
    if (GetAncestor(hwnd, GA_ROOT) == hwnd) {
        facts.role = TAccessibleRole::Dialog;
        facts.name = WindowText(hwnd);
    } else if (kind == L"BUTTON") {
        facts.role = TAccessibleRole::Button;
        facts.name = CaptionWithoutMarks(WindowText(hwnd));
    } else if (kind == L"STATIC") {
        // The kind of a static control is a number in the low style bits, not a flag, so it is
        // masked out and compared whole. An icon is given no name.
        const bool icon = (GetWindowLongPtrW(hwnd, GWL_STYLE) & SS_TYPEMASK) == SS_ICON;
        facts.role = icon ? TAccessibleRole::Graphic : TAccessibleRole::Label;
        if (!icon) facts.name = WindowText(hwnd);
    }
    return facts;
}

// EnumChildWindows also visits the windows inside child windows. The list starts with the parent
// itself, and only windows directly in it are added; TRUE keeps the enumeration going.
BOOL CALLBACK CollectChild(HWND hwnd, LPARAM list) {
    auto* windows = reinterpret_cast<std::vector<HWND>*>(list);
    if (GetParent(hwnd) == windows->front()) windows->push_back(hwnd);
    return TRUE;
}

// A control as MSAA reaches it: the window of a windowed control (child < 0), or the child-th
// control painted on a window; or, in a box, one of the box's windows. It is found again from
// the window at each request, so an object a reader keeps after the control is gone answers
// "disconnected", never crashes.
struct Element {
    // For a painted control this is the window it is painted on, not one of its own.
    HWND window = nullptr;
    // An index from 0 into that window's Controls(), unlike MSAA's child ids, which count from 1.
    int child = -1;
    // Set for the windows of a box, which are read through the system and not through a peer.
    bool box = false;

    // Null for a box, for a window without a peer and for an index past the end of the list.
    // Callers that dereference the result check Alive first.
    TControl* Control() const {
        WindowPeer* peer = box ? nullptr : PeerOf(window);
        if (peer == nullptr) return nullptr;
        if (child < 0) return &peer->Control();
        const auto& controls = peer->Control().Controls();
        return static_cast<size_t>(child) < controls.size() ? controls[static_cast<size_t>(child)] : nullptr;
    }

    bool Alive() const { return box ? IsWindow(window) != FALSE : Control() != nullptr; }
    bool Windowed() const { return child < 0; }
    // Outside a box this dereferences Control(), so it may be called only on an element that is
    // alive.
    TAccessibleFacts Facts() const { return box ? BoxFactsOf(window) : AccessibleFactsOf(*Control()); }

    // The order matters: Resolve takes a child id as a position in this list, and accHitTest takes
    // the last entries as the topmost.
    std::vector<Element> Children() const {
        std::vector<Element> children;
        if (box) {
            // The window itself goes in first, for CollectChild to compare parents with; the loop
            // therefore starts at 1.
            std::vector<HWND> windows{window};
            EnumChildWindows(window, CollectChild, reinterpret_cast<LPARAM>(&windows));
            for (size_t i = 1; i < windows.size(); ++i) children.push_back({windows[i], -1, true});
            return children;
        }
        // A painted control has no children, and its window must not be asked, or its siblings
        // would be listed as its children.
        WindowPeer* peer = Windowed() ? PeerOf(window) : nullptr;
        if (peer == nullptr) return children;
        const auto& controls = peer->Control().Controls();
        for (size_t i = 0; i < controls.size(); ++i) {
            // A windowed control that has no window yet is left out, so positions here can differ
            // from indexes in Controls(). With a label, an edit field without a window and a
            // second label, the second label keeps index 2 but is child id 2, not 3.
            auto* windowed = dynamic_cast<TWinControl*>(controls[i]);
            if (windowed == nullptr) {
                children.push_back({window, static_cast<int>(i)});
            } else if (auto* childPeer = dynamic_cast<WindowPeer*>(&windowed->WinPeer()); childPeer && childPeer->Hwnd()) {
                children.push_back({childPeer->Hwnd(), -1});
            }
        }
        return children;
    }

    // The element this one lies in, when it is one of the program's own.
    bool Parent(Element& parent) const {
        // A painted control lies in the window it is painted on, so the same handle without an
        // index is its parent.
        if (!Windowed()) {
            parent = {window, -1};
            return true;
        }
        HWND above = GetAncestor(window, GA_PARENT);
        // The climb ends at a box's outermost window, or where the window above has no peer, as
        // with the desktop above a main window. get_accParent then turns to the system's object.
        if (box ? GetAncestor(window, GA_ROOT) == window : PeerOf(above) == nullptr) return false;
        parent = {above, -1, box};
        return true;
    }

    // Needs a living element: for a painted control the result of Control() is used without a
    // test.
    RECT ScreenRect() const {
        RECT r{};
        if (Windowed()) {
            GetWindowRect(window, &r);
            return r;
        }
        const TControl* control = Control();
        POINT origin{control->Left(), control->Top()};
        // A painted control's position is relative to the client area, while MSAA wants screen
        // pixels. With the client area at 100, 50, a control at 8, 20 of 60 by 13 gives 108, 70,
        // 168, 83.
        ClientToScreen(window, &origin);
        return {origin.x, origin.y, origin.x + control->Width(), origin.y + control->Height()};
    }

    LONG State() const {
        const TControl* control = Control();
        LONG state = 0;
        // Control() is null in a box, hence the test. IsWindowVisible also takes the windows above
        // into account, so a control on a hidden window counts as invisible even when its own
        // Visible() is true.
        if ((control != nullptr && !control->Visible()) || (Windowed() && !IsWindowVisible(window))) state |= STATE_SYSTEM_INVISIBLE;
        if (Facts().readOnly) state |= STATE_SYSTEM_READONLY;
        // A painted control stops here: the handle is that of the window beneath, whose enabled
        // state, tab stop and focus would be reported as the control's own.
        if (!Windowed()) return state;
        if (!IsWindowEnabled(window)) state |= STATE_SYSTEM_UNAVAILABLE;
        if ((GetWindowLongPtrW(window, GWL_STYLE) & WS_TABSTOP) != 0) state |= STATE_SYSTEM_FOCUSABLE;
        if (GetFocus() == window) state |= STATE_SYSTEM_FOCUSED;
        return state;
    }
};

// A COM object that holds no control, just the Element with which to find one. Each request goes
// through Alive or Resolve before it touches a control, and its answer is built inside Guarded, so
// failures come out as HRESULTs.
class AccessibleElement final : public IAccessible {
public:
    explicit AccessibleElement(Element element) : element_(element) {}

    // The new object starts with one reference, which belongs to whoever receives the pointer.
    // Answer releases its own; the methods below pass theirs on to the reader.
    static IDispatch* Make(Element element) { return new AccessibleElement(element); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        // The three interfaces form one line of inheritance, so a single pointer serves them all.
        if (riid != __uuidof(IUnknown) && riid != __uuidof(IDispatch) && riid != __uuidof(IAccessible)) return E_NOINTERFACE;
        *out = static_cast<IAccessible*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is kept in a local because the member is gone once the object has deleted
        // itself.
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    // Screen readers read the properties directly, not through IDispatch.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count == nullptr) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        return Guarded([&] {
            if (parent == nullptr) return E_POINTER;
            *parent = nullptr;
            if (!element_.Alive()) return RPC_E_DISCONNECTED;
            Element above;
            if (element_.Parent(above)) {
                *parent = Make(above);
                return S_OK;
            }
            // A window's client area lies in the system's object for the window, frame and all.
            const auto create = Libraries().createStdAccessibleObject;
            // Without oleacc's function there is no parent to give: S_FALSE, with the pointer
            // already null.
            if (create == nullptr) return S_FALSE;
            return create(element_.window, OBJID_WINDOW, __uuidof(IDispatch), reinterpret_cast<void**>(parent));
        });
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        return Guarded([&] {
            if (count == nullptr) return E_POINTER;
            if (!element_.Alive()) return RPC_E_DISCONNECTED;
            *count = static_cast<long>(element_.Children().size());
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT id, IDispatch** child) override {
        return Guarded([&] {
            if (child == nullptr) return E_POINTER;
            *child = nullptr;
            Element found;
            const HRESULT result = Resolve(id, found);
            if (result != S_OK) return result;
            // Resolve accepts CHILDID_SELF, but an object is not its own child. Tested after
            // Resolve, so a control that is gone is still reported as disconnected.
            if (id.lVal == CHILDID_SELF) return E_INVALIDARG;
            *child = Make(found);
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT id, BSTR* name) override {
        return Guarded([&] {
            return WithFacts(id, name, [](const Element&, const TAccessibleFacts& facts) { return facts.name; });
        });
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT id, BSTR* value) override {
        return Guarded([&] {
            if (value == nullptr) return E_POINTER;
            *value = nullptr;
            Element found;
            const HRESULT result = Resolve(id, found);
            if (result != S_OK) return result;
            const TAccessibleFacts facts = found.Facts();
            // An empty field has the value "", which is not the same as having none.
            return facts.role == TAccessibleRole::Text ? NewText(facts.value, value) : S_FALSE;
        });
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT id, BSTR* description) override {
        return Guarded([&] {
            // Empty on purpose: WithFacts still checks the pointer, the id and the control, and
            // answers S_FALSE when they hold.
            return WithFacts(id, description, [](const Element&, const TAccessibleFacts&) { return std::string(); });
        });
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT id, VARIANT* role) override {
        return Guarded([&] {
            return WithNumber(id, role, [](const Element& found) { return RoleOf(found.Facts().role); });
        });
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT id, VARIANT* state) override {
        return Guarded([&] {
            return WithNumber(id, state, [](const Element& found) { return found.State(); });
        });
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT id, BSTR* help) override {
        return Guarded([&] {
            return WithFacts(id, help, [](const Element&, const TAccessibleFacts&) { return std::string(); });
        });
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, long* topic) override {
        return Guarded([&] {
            if (file != nullptr) *file = nullptr;
            if (topic != nullptr) *topic = 0;
            return S_FALSE;
        });
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT id, BSTR* shortcut) override {
        return Guarded([&] {
            return WithFacts(id, shortcut, [](const Element&, const TAccessibleFacts& facts) { return facts.shortcut; });
        });
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
        return Guarded([&] {
            if (focus == nullptr) return E_POINTER;
            focus->vt = VT_EMPTY;
            if (!element_.Alive()) return RPC_E_DISCONNECTED;
            HWND focused = GetFocus();
            // A painted control cannot have the keyboard focus. GetFocus sees only the calling
            // thread's windows and is null when none of them has it.
            if (!element_.Windowed() || focused == nullptr) return S_FALSE;
            if (focused == element_.window) {
                focus->vt = VT_I4;
                focus->lVal = CHILDID_SELF;
                return S_OK;
            }
            // Only direct children are compared; focus deeper down gives S_FALSE here.
            for (const Element& child : element_.Children()) {
                if (child.Windowed() && child.window == focused) {
                    focus->vt = VT_DISPATCH;
                    focus->pdispVal = Make(child);
                    return S_OK;
                }
            }
            return S_FALSE;
        });
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        return Guarded([&] {
            if (selection == nullptr) return E_POINTER;
            selection->vt = VT_EMPTY;
            return S_FALSE;
        });
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT id, BSTR* action) override {
        return Guarded([&] {
            return WithFacts(id, action, [](const Element&, const TAccessibleFacts& facts) {
                // The same role test as in accDoDefaultAction, so an action is named just where
                // one can be carried out.
                return facts.role == TAccessibleRole::Button ? std::string("Drücken") : std::string();
            });
        });
    }
    HRESULT STDMETHODCALLTYPE accSelect(long, VARIANT) override { return DISP_E_MEMBERNOTFOUND; }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT id) override {
        return Guarded([&] {
            if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) return E_POINTER;
            Element found;
            const HRESULT result = Resolve(id, found);
            if (result != S_OK) return result;
            const RECT r = found.ScreenRect();
            *left = r.left;
            *top = r.top;
            *width = r.right - r.left;
            *height = r.bottom - r.top;
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long, VARIANT, VARIANT* end) override {
        return Guarded([&] {
            if (end != nullptr) end->vt = VT_EMPTY;
            return DISP_E_MEMBERNOTFOUND;
        });
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* hit) override {
        return Guarded([&] {
            if (hit == nullptr) return E_POINTER;
            hit->vt = VT_EMPTY;
            if (!element_.Alive()) return RPC_E_DISCONNECTED;
            const POINT point{x, y};
            const RECT own = element_.ScreenRect();
            if (!PtInRect(&own, point)) return S_FALSE;
            // The control made last lies on top.
            const std::vector<Element> children = element_.Children();
            for (auto child = children.rbegin(); child != children.rend(); ++child) {
                const RECT area = child->ScreenRect();
                // A hidden child is passed over, so a visible one beneath it, or the window
                // itself, gets the hit.
                if (!PtInRect(&area, point) || (child->State() & STATE_SYSTEM_INVISIBLE) != 0) continue;
                hit->vt = VT_DISPATCH;
                hit->pdispVal = Make(*child);
                return S_OK;
            }
            // Inside the element but on none of its visible children: the element itself is hit.
            hit->vt = VT_I4;
            hit->lVal = CHILDID_SELF;
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT id) override {
        return Guarded([&] {
            Element found;
            const HRESULT result = Resolve(id, found);
            if (result != S_OK) return result;
            if (found.Facts().role != TAccessibleRole::Button) return DISP_E_MEMBERNOTFOUND;
            // Pressed from the message loop, as a click would be: the reader is answered at once,
            // not after a box the button opens has been closed.
            PostMessageW(found.window, BM_CLICK, 0, 0);
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    // Private, so that the object can be neither placed on the stack nor deleted from outside;
    // Release ends its life.
    ~AccessibleElement() = default;

    // The element a child id names: CHILDID_SELF this one, 1..n its children.
    HRESULT Resolve(const VARIANT& id, Element& found) const {
        // The list of children is built afresh for each id other than CHILDID_SELF, so ids follow
        // the controls as they are now.
        if (id.vt != VT_I4) return E_INVALIDARG;
        if (!element_.Alive()) return RPC_E_DISCONNECTED;
        if (id.lVal == CHILDID_SELF) {
            found = element_;
            return S_OK;
        }
        const std::vector<Element> children = element_.Children();
        // With three children, id 3 is children[2], while 4 and -1 are refused.
        if (id.lVal < 1 || static_cast<size_t>(id.lVal) > children.size()) return E_INVALIDARG;
        found = children[static_cast<size_t>(id.lVal - 1)];
        return found.Alive() ? S_OK : RPC_E_DISCONNECTED;
    }

    // Carries the text properties: `text` picks a string from the facts and runs only once the id
    // is resolved. The output is cleared first, so a failed request leaves the caller no stale
    // pointer to free.
    template <class F>
    HRESULT WithFacts(const VARIANT& id, BSTR* out, F text) const {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        Element found;
        const HRESULT result = Resolve(id, found);
        if (result != S_OK) return result;
        return ReturnText(text(found, found.Facts()), out);
    }

    // The counterpart for role and state, which are returned as numbers in a VARIANT; it stays
    // VT_EMPTY when the id cannot be resolved.
    template <class F>
    HRESULT WithNumber(const VARIANT& id, VARIANT* out, F number) const {
        if (out == nullptr) return E_POINTER;
        out->vt = VT_EMPTY;
        Element found;
        const HRESULT result = Resolve(id, found);
        if (result != S_OK) return result;
        out->vt = VT_I4;
        out->lVal = number(found);
        return S_OK;
    }

    // Starts at 1 for the creator, so no AddRef follows the construction.
    LONG references_ = 1;
    Element element_;
};

}  // namespace

namespace {

// False leaves the request to the system, and `answer` is then untouched.
bool Answer(Element element, WPARAM wParam, LPARAM lParam, LRESULT& answer) {
    // Object ids are 32-bit numbers and OBJID_CLIENT is negative, -4. In a 64-bit lParam it may
    // arrive as 0xFFFFFFFC without its sign; cut to LONG, both forms compare equal.
    if (static_cast<LONG>(lParam) != OBJID_CLIENT || !element.Alive()) return false;
    const OleLibraries& libraries = Libraries();
    // The object needs these two from the start. The third function may be missing, as
    // get_accParent tests for it itself.
    if (libraries.lresultFromObject == nullptr || libraries.sysAllocStringLen == nullptr) return false;
    IDispatch* object = nullptr;
    // This runs outside Guarded, so a failed allocation is caught here and the system answers
    // instead.
    try {
        object = AccessibleElement::Make(element);
    } catch (const std::bad_alloc&) {
        return false;
    }
    answer = libraries.lresultFromObject(__uuidof(IAccessible), wParam, object);
    // LresultFromObject holds a reference of its own for the reader. Giving up the first one here
    // lets the object go when the reader releases it; kept, it would leak with each request.
    object->Release();
    return true;
}

}  // namespace

// Index -1 names the window itself. Without a peer for the window Alive fails, and the result is
// false.
bool AnswerAccessibleObjectRequest(HWND hwnd, WPARAM wParam, LPARAM lParam, LRESULT& answer) {
    return Answer({hwnd, -1}, wParam, lParam, answer);
}

// The box flag makes every later step read windows instead of peers, and the elements for its
// parent and children carry it on.
bool AnswerBoxAccessibleObjectRequest(HWND hwnd, WPARAM wParam, LPARAM lParam, LRESULT& answer) {
    return Answer({hwnd, -1, true}, wParam, lParam, answer);
}

}  // namespace vcl::win32

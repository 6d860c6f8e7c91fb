/*
 * Stands in for the window system beneath the vcl controls, so that their rules can be tested
 * without a screen. The factories in vcl::backend hand out peers that note what a control tells
 * them in a FakeState, and a test reads it back through PeerOf. Focus, PressKey, ReleaseKey and
 * RunPosted play the part of the user and the event loop. Focus, posted requests, live forms,
 * recorded boxes, the line height rule and the application name are globals without a lock: they
 * belong to one thread and outlast a single test. Windows and controls are known to the backend by
 * address.
 */
#include "fake_backend.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <sstream>

#include "vcl/buttons.h"
#include "vcl/extctrls.h"
#include "vcl/forms.h"
#include "vcl/stdctrls.h"

namespace vcl::fake {

namespace {

// Not owned. The peer of the focused control clears it on destruction, so it does not point to a
// control whose peer has gone.
TWinControl* g_focused = nullptr;
std::function<int(const TFont&)> g_lineHeight;
std::deque<std::function<void()>> g_posted;
std::vector<ShownBox> g_boxes;
std::string g_applicationName;

// The height may be negative, hence the abs: without a rule from SetLineHeight, -11 and 11 both
// give 13.
int LineHeightOf(const TFont& font) { return g_lineHeight ? g_lineHeight(font) : std::abs(font.height) + 2; }

// A base without template parameters, so that PeerOf can reach the state whatever interface a peer
// implements. The virtual destructor makes the type polymorphic, which its dynamic_cast needs.
class Recorder {
public:
    virtual ~Recorder() = default;
    FakeState state;
};

template <class Interface>
class FakePeer : public Interface, public Recorder {
public:
    explicit FakePeer(TControl& control) : control_(control) {}
    ~FakePeer() override {
        // The focus is dropped silently: FocusLeft is not called on a control that is losing its
        // peer.
        if (g_focused == &control_) g_focused = nullptr;
    }

    void SetParent(TControlPeer* parent) override { state.parent = parent; }
    void SetBounds(const TRect& bounds) override { state.bounds = bounds; }
    void SetVisible(bool visible) override { state.visible = visible; }
    void SetEnabled(bool enabled) override { state.enabled = enabled; }
    void SetFont(const TFont& font) override { state.font = font; }
    void SetColor(TColor color) override { state.color = color; }
    void Invalidate() override { ++state.invalidated; }
    TSize TextExtent(const std::string& text) const override {
        // 6 pixels for each byte, not each character: "12,50" is 30 wide, and an umlaut in UTF-8
        // counts as 12. The height follows the font set last.
        return {6 * static_cast<int>(text.size()), LineHeightOf(state.font)};
    }

protected:
    TControl& control_;
};

template <class Interface>
class FakeWinPeer : public FakePeer<Interface> {
public:
    using FakePeer<Interface>::FakePeer;
    void SetFocusMode(TFocusMode mode) override { this->state.focusMode = mode; }
    void SetFocus() override {
        // A control with focus mode None ignores the request. Otherwise the change goes through
        // Focus, so both controls hear of it as they would after a click. The cast is unchecked,
        // so this template may only serve controls derived from TWinControl; labels, bevels and
        // images use FakePeer.
        if (this->state.focusMode != TFocusMode::None) Focus(static_cast<TWinControl&>(this->control_), TFocusReason::Other);
    }
    bool Focused() const override { return g_focused == &this->control_; }
};

class LabelPeer : public FakePeer<TLabelPeer> {
public:
    using FakePeer::FakePeer;
    void SetCaption(const std::string& caption) override { state.caption = caption; }
};

class CaptionPeer : public FakeWinPeer<TCaptionPeer> {
public:
    using FakeWinPeer::FakeWinPeer;
    void SetCaption(const std::string& caption) override { state.caption = caption; }
};

class EditPeer : public FakeWinPeer<TEditPeer> {
public:
    using FakeWinPeer::FakeWinPeer;
    // Text returns the field a test can reach through PeerOf, so changing it there acts like
    // typing by the user.
    std::string Text() const override { return state.text; }
    void SetText(const std::string& text) override { state.text = text; }
    void SetReadOnly(bool readOnly) override { state.readOnly = readOnly; }
    void SelectAll() override { ++state.selectAllCount; }
};

class ButtonPeer : public FakeWinPeer<TButtonPeer> {
public:
    using FakeWinPeer::FakeWinPeer;
    void SetCaption(const std::string& caption) override { state.caption = caption; }
    void SetGlyph(const TPixelBuffer* glyph) override { state.glyph = glyph; }
    void SetDown(bool down) override { state.down = down; }
};

class FormPeer;
// The live forms in order of creation, not owned. FormPeer enters itself on construction and
// leaves on destruction, so erase finds its entry.
std::vector<FormPeer*> g_forms;

class FormPeer : public FakeWinPeer<TFormPeer> {
public:
    explicit FormPeer(TCustomForm& form) : FakeWinPeer(form), form_(form) { g_forms.push_back(this); }
    ~FormPeer() override { g_forms.erase(std::find(g_forms.begin(), g_forms.end(), this)); }
    TCustomForm& Form() const { return form_; }
    void SetCaption(const std::string& caption) override { state.caption = caption; }
    void SetFixedClientSize(TSize size) override { state.clientSize = size; }
    void CreateHandle() override { state.created = true; }
    TSize OuterSize() const override {
        // The frame runs along the left, right and bottom edges, with the title bar on top: two
        // frame widths across, but one in the height.
        return {state.clientSize.width + 2 * kFrameWidth, state.clientSize.height + kTitleHeight + kFrameWidth};
    }
    void MoveTo(TPoint where) override { state.position = where; }
    void Show(TShowMode mode) override {
        state.shown = true;
        state.showMode = mode;
    }
    void Hide() override { state.shown = false; }
    // windowEnabled is switched by SetWindowEnabled from outside, for instance around a modal box,
    // and is separate from the enabled state that SetEnabled records.
    bool ShownAndEnabled() const override { return state.shown && state.windowEnabled; }
    void SetTabOrder(const std::vector<TWinControlPeer*>& order) override { state.tabOrder = order; }

private:
    TCustomForm& form_;
};

backend::TWindowId IdOf(const FormPeer* form) { return reinterpret_cast<backend::TWindowId>(form); }

// The id is compared with the addresses of live forms and never dereferenced, so the id of a
// destroyed form gives nullptr.
FormPeer* FormById(backend::TWindowId id) {
    for (FormPeer* form : g_forms)
        if (IdOf(form) == id) return form;
    return nullptr;
}

// A box is up until RunModal returns: it records what it shows and whether any window of the
// program could take input meanwhile.
class MessageBoxPeer : public TMessageBoxPeer {
public:
    MessageBoxPeer(std::string caption, std::string text, TMessageIcon icon) : box_{caption, text, icon, false, {}, {}} {}
    // Fixed measures make the layout of a box predictable: a line of 10 bytes is 60 wide and 13
    // high.
    TSize Chrome() const override { return {100, 60}; }
    int LineHeight() const override { return 13; }
    int TextWidth(std::string_view line) const override { return 6 * static_cast<int>(line.size()); }
    void SetLines(const TMessageLayout& layout) override {
        // A new layout replaces the lines of an earlier one.
        box_.lines.clear();
        for (const TMessageLine& line : layout.lines) box_.lines.push_back(line.text);
    }
    void CentreOn(const TRect& screen) override { box_.centredOn = screen; }
    void RunModal() override {
        // Returns at once, as if the user had answered immediately. The box is copied here, so
        // lines and position must be set before this call to be in the record.
        box_.windowsEnabled = std::any_of(g_forms.begin(), g_forms.end(), [](FormPeer* form) {
            return form->state.shown && form->state.windowEnabled;
        });
        g_boxes.push_back(box_);
    }

private:
    ShownBox box_;
};

// The control with that address among a form's controls, or nullptr (it has gone).
TWinControl* ControlById(TWinControl& parent, backend::TWindowId id) {
    // The search goes depth first through the TabList of each control and compares addresses only,
    // so a stale id is harmless; a control that is in no TabList is not found.
    if (reinterpret_cast<backend::TWindowId>(&parent) == id) return &parent;
    for (TWinControl* child : parent.TabList())
        if (TWinControl* found = ControlById(*child, id)) return found;
    return nullptr;
}

std::string SourceFile(const std::string& relative) {
    // KW_SOURCE_DIR comes from the build. Binary mode keeps the bytes of a bitmap unchanged on
    // Windows too.
    std::ifstream file(std::string(KW_SOURCE_DIR) + "/" + relative, std::ios::binary);
    if (!file) return {};
    std::ostringstream content;
    content << file.rdbuf();
    return std::move(content).str();
}

}  // namespace

// A cast across from the peer interface to Recorder; a peer that is not one of these fakes throws
// std::bad_cast.
FakeState& PeerOf(const TControl& control) { return dynamic_cast<Recorder&>(control.Peer()).state; }

TWinControl* FocusedControl() { return g_focused; }

void Focus(TWinControl& control, TFocusReason reason) {
    if (g_focused == &control) return;
    TWinControl* previous = g_focused;
    // The new focus is in place before either control is told, so a FocusLeft handler that asks
    // for the focused control already gets the new one. Focusing the same control again causes no
    // events.
    g_focused = &control;
    if (previous != nullptr) previous->FocusLeft();
    control.FocusEntered(reason);
}

TKeyResult PressKey(TCustomForm& form, const TKeyPress& key) {
    const TKeyResult result = form.KeyPreview(g_focused, key);
    if (result != TKeyResult::Pass) return result;
    // The form sees the key first, and only Pass lets it through. The target is chosen after the
    // preview because the preview may have moved the focus; without any focus the form itself gets
    // the key.
    TWinControl* target = g_focused != nullptr ? g_focused : &form;
    return target->KeyDown(key) ? TKeyResult::Taken : TKeyResult::Pass;
}

bool ReleaseKey(TCustomForm& form, const TKeyPress& key) {
    TWinControl* target = g_focused != nullptr ? g_focused : &form;
    return target->KeyUp(key);
}

void SetLineHeight(std::function<int(const TFont&)> rule) { g_lineHeight = std::move(rule); }

void RunPosted() {
    while (!g_posted.empty()) {
        // The request leaves the queue before it runs, so a nested call does not run it twice.
        // What it posts in turn runs in this same call, which ends only when the queue is empty.
        std::function<void()> request = std::move(g_posted.front());
        g_posted.pop_front();
        request();
    }
}

const std::vector<ShownBox>& Boxes() { return g_boxes; }
void ForgetBoxes() { g_boxes.clear(); }

}  // namespace vcl::fake

namespace vcl::backend {

using namespace vcl::fake;

std::unique_ptr<TFormPeer> CreateFormPeer(TCustomForm& form) { return std::make_unique<fake::FormPeer>(form); }
std::unique_ptr<TLabelPeer> CreateLabelPeer(TLabel& label) { return std::make_unique<fake::LabelPeer>(label); }
std::unique_ptr<TEditPeer> CreateEditPeer(TEdit& edit) { return std::make_unique<fake::EditPeer>(edit); }
std::unique_ptr<TButtonPeer> CreateButtonPeer(TBitBtn& button) { return std::make_unique<fake::ButtonPeer>(button); }
std::unique_ptr<TCaptionPeer> CreatePanelPeer(TPanel& panel) { return std::make_unique<fake::CaptionPeer>(panel); }
std::unique_ptr<TControlPeer> CreateBevelPeer(TBevel& bevel) { return std::make_unique<FakePeer<TControlPeer>>(bevel); }
std::unique_ptr<TControlPeer> CreateImagePeer(TImage& image) { return std::make_unique<FakePeer<TControlPeer>>(image); }

int LineHeight(const TFont& font) { return LineHeightOf(font); }
int ScreenPixelsPerInch() { return 96; }
int ScreenColorDepth() { return 24; }
TRect PrimaryScreen() { return kScreen; }

int RunToolkit(int, char**, const TProgramInfo&, const std::function<int()>& body) { return body(); }
int StartupShowMode() { return 10; }
void ApplicationCreated(const std::string& title, const TProgramInfo&) { g_applicationName = title; }
std::string ApplicationName() { return g_applicationName; }
void HideAllWindows() {}
// Returns when nothing is posted any more, which is why Quit has nothing to do.
void RunEventLoop() { RunPosted(); }
void Post(std::function<void()> request) { g_posted.push_back(std::move(request)); }
void Quit() {}
void ReleaseMouse() {}

std::vector<TWindowId> ShownEnabledWindows() {
    std::vector<TWindowId> windows;
    for (fake::FormPeer* form : fake::g_forms)
        if (form->state.shown && form->state.windowEnabled) windows.push_back(fake::IdOf(form));
    return windows;
}

void SetWindowEnabled(TWindowId window, bool enabled) {
    // A window that has gone in the meantime is passed over.
    if (fake::FormPeer* form = fake::FormById(window)) form->state.windowEnabled = enabled;
}

TFocusPlace FocusPlace() {
    TCustomForm* form = fake::g_focused != nullptr ? GetParentForm(fake::g_focused) : nullptr;
    if (form == nullptr) return {};
    // The place holds addresses as numbers, of the form's peer and of the control, so it may be
    // kept after either has been destroyed.
    return {fake::IdOf(dynamic_cast<fake::FormPeer*>(&form->FormPeer())), reinterpret_cast<TWindowId>(fake::g_focused)};
}

void GiveFocusBack(const TFocusPlace& place) {
    // Both ids are looked up anew. If the form or the control has gone, the focus stays where it
    // is.
    fake::FormPeer* form = fake::FormById(place.window);
    if (form == nullptr) return;
    if (TWinControl* control = fake::ControlById(form->Form(), place.control)) Focus(*control, TFocusReason::Other);
}

TRect ScreenOf(TWindowId window) {
    const fake::FormPeer* form = fake::FormById(window);
    // The left edge decides: a form at x = kScreen.width is already on the second screen. An
    // unknown window counts as on the first.
    return form != nullptr && form->state.position.x >= kScreen.width ? kSecondScreen : kScreen;
}

std::unique_ptr<TMessageBoxPeer> CreateMessageBoxPeer(const std::string& caption, const std::string& text,
                                                      TMessageIcon icon, TWindowId) {
    return std::make_unique<fake::MessageBoxPeer>(caption, text, icon);
}

// "BBHELP.bmp" is resources/BBHELP.bmp of the source tree.
bool ReadResource(const std::string& name, std::string& bytes) {
    // A missing file and an empty one both give no bytes and are both reported as not found.
    bytes = SourceFile("resources/" + name);
    return !bytes.empty();
}

std::string ExecutablePath() { return "/opt/kw/vcl_rules.exe"; }

bool LocateCode(const void*, std::string&, uintptr_t&) { return false; }

}  // namespace vcl::backend

// The real main window on Win32, looked at through its windows: their classes, styles, sizes
// and positions, the keyboard as the message loop hands it on, the boxes, the show modes and a
// change of the regional settings. Runs under Wine on a display (tests/win32/with-display.sh).
#include <gtest/gtest.h>

#include "conversion/format_settings.h"
#include "kurswandler_identity.h"
#include "text_height.h"
#include "uKurswandler1.h"
#include "vcl/application.h"
#include "vcl/dialogs.h"
#include "vcl/jpeg.h"
#include "vcl/testing.h"
#include "vcl/win32/peers.h"
#include "vcl/win32/text.h"
#include "window_keys.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using vcl::MulDiv;
using vcl::win32::Narrow;
using vcl::win32::Widen;

// Drives the real main window and reads the results back through plain Win32 calls. For each test
// the fixture builds a TApplication and the global Form1; the test shows the window, posts or
// sends messages to it, lets Pump dispatch them, and then checks texts, styles, focus and
// rectangles. A modal box keeps the test's thread in the box's own loop, so a BoxWatcher has to be
// made before the action that opens the box: its thread notes what the box shows and closes it.
HWND HandleOf(vcl::TControl* control) { return dynamic_cast<vcl::win32::WindowPeer&>(control->Peer()).Hwnd(); }
HWND FormHandle() { return HandleOf(Form1); }

// Every message that is waiting, through the same steps as the program's loop.
void Pump() {
    // Handling one message may bring others a little later, so the queue is emptied three times
    // with a pause after each.
    for (int round = 0; round < 3; ++round) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) vcl::win32::ProcessMessage(message);
        Sleep(10);
    }
}

// The window class's name in upper case (the system's own classes answer "Edit", "Button").
std::wstring ClassOf(HWND hwnd) {
    // Holds names of up to 63 characters; a longer one would be cut.
    wchar_t name[64] = {};
    GetClassNameW(hwnd, name, 64);
    CharUpperW(name);
    return name;
}

std::string TextOf(HWND hwnd) {
    // One more than the length, for the terminating null. The second resize trims to what was
    // really copied, since the length reported first may be larger. An empty text gives a buffer
    // of one character and then an empty string.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return Narrow(text);
}

LONG_PTR StyleOf(HWND hwnd) { return GetWindowLongPtrW(hwnd, GWL_STYLE); }
LONG_PTR ExStyleOf(HWND hwnd) { return GetWindowLongPtrW(hwnd, GWL_EXSTYLE); }

// A window's rectangle in its parent's client coordinates.
vcl::TRect RectInParent(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    // The RECT is passed as two points, its corners, so both are moved from screen to parent
    // coordinates in one call.
    MapWindowPoints(HWND_DESKTOP, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

vcl::TSize ClientSize(HWND hwnd) {
    RECT r;
    GetClientRect(hwnd, &r);
    // A client rectangle starts at 0, 0, so right and bottom are already the size.
    return {r.right, r.bottom};
}

int LineHeightOfWindowFont(HWND hwnd) {
    HDC dc = GetDC(hwnd);
    // The metrics are those of the font selected into the device context, so the window's font
    // goes in first, and the old object goes back before the context is released.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return metrics.tmAscent + metrics.tmDescent;
}

// A layout rectangle scaled as the window scales itself: edges by MulDiv(edge, H, 13).
vcl::TRect Scaled(vcl::TRect r, int h) {
    const int left = MulDiv(r.left, h, 13);
    const int top = MulDiv(r.top, h, 13);
    // Width and height are differences of scaled edges, not scaled themselves. For the rate field,
    // left 158 and width 44, at H = 16: the left edge becomes 194 and the right edge 202 becomes
    // 249, so the width is 55, while scaling 44 directly would give 54.
    return {left, top, MulDiv(r.Right(), h, 13) - left, MulDiv(r.Bottom(), h, 13) - top};
}

// Bit 29 of lParam says that Alt is down, as it is in a real WM_SYSCHAR. Posting puts the key into
// the queue, so it passes through the loop's steps in Pump; nothing happens before that.
void PostKey(UINT message, WPARAM key) { PostMessageW(GetFocus(), message, key, message == WM_SYSCHAR ? (1 << 29) : 0); }

// Holds a key down in the thread's keyboard state (Shift for Shift+Tab), as GetKeyState sees it.
class HeldKey {
public:
    // The high bit of a key's byte means pressed. The object has to live until Pump has run,
    // because the state is looked at when the message is handled, not when it is posted.
    explicit HeldKey(int key) : key_(key) { Set(0x80); }
    ~HeldKey() { Set(0); }

private:
    void Set(BYTE state) {
        BYTE keys[256];
        // SetKeyboardState replaces all 256 entries, so the present ones are read first and a
        // single one is changed.
        GetKeyboardState(keys);
        keys[key_] = state;
        SetKeyboardState(keys);
    }
    int key_;
};

// Waits on a thread of its own for a top-level window of this class and caption, notes what it
// shows and closes it by posting `close` to it, as a user's key or click would.
class BoxWatcher {
public:
    // The thread starts while the constructor is still running and uses the other members at once.
    // They are ready because thread_ is declared last and so is initialised last.
    BoxWatcher(std::wstring className, std::wstring caption, std::function<void(HWND)> close)
        : className_(std::move(className)), caption_(std::move(caption)), close_(std::move(close)),
          thread_([this] { Watch(); }) {}
    // Waits for the thread, at most about ten seconds if no box ever appears.
    ~BoxWatcher() { thread_.join(); }

    bool Seen() const { return seen_; }
    // The notes are to be read after Seen has returned true: they are written before seen_ is set
    // and not changed afterwards.
    const std::vector<std::string>& Texts() const { return texts_; }
    RECT Rect() const { return rect_; }
    bool OwnerDisabled() const { return ownerDisabled_; }

private:
    void Watch() {
        // 500 tries with 20 ms between them give a box about ten seconds to appear.
        for (int tries = 0; tries < 500; ++tries) {
            HWND box = FindWindowW(className_.c_str(), caption_.c_str());
            if (box != nullptr && IsWindowVisible(box)) {
                // The box can be visible before it is complete; the pause lets its children appear
                // and take their texts.
                Sleep(100);
                GetWindowRect(box, &rect_);
                ownerDisabled_ = !IsWindowEnabled(FormHandle());
                // The children belong to the test's thread, so reading their texts works by
                // messages which the box's loop answers meanwhile.
                EnumChildWindows(box, Collect, reinterpret_cast<LPARAM>(&texts_));
                // Set before the box is closed, so once the test's thread comes back from the box,
                // Seen is already true.
                seen_ = true;
                close_(box);
                return;
            }
            Sleep(20);
        }
    }
    static BOOL CALLBACK Collect(HWND child, LPARAM list) {
        // EnumChildWindows hands the list through as a plain number; returning TRUE continues the
        // enumeration.
        reinterpret_cast<std::vector<std::string>*>(list)->push_back(TextOf(child));
        return TRUE;
    }

    std::wstring className_;
    std::wstring caption_;
    std::function<void(HWND)> close_;
    // Atomic because it is written on the watcher's thread and read on the test's. Setting it also
    // makes the plain fields written before it visible there.
    std::atomic<bool> seen_{false};
    std::vector<std::string> texts_;
    RECT rect_{};
    bool ownerDisabled_ = false;
    // Must stay the last member, see the constructor: members below it would not yet exist when
    // the thread begins.
    std::thread thread_;
};

bool Contains(const std::vector<std::string>& texts, const std::string& wanted) {
    for (const std::string& text : texts) {
        // The whole text has to be equal; a longer text that contains the wanted one does not
        // count.
        if (text == wanted) return true;
    }
    return false;
}

class Win32Window : public ::testing::Test {
protected:
    void SetUp() override {
        conversion::SetDecimalSeparator(',');
        vcl::SetProgramInfo(kKurswandlerProgram);  // as the program's start does
        app_ = std::make_unique<vcl::TApplication>();
        vcl::RegisterJpegPictureKind();
        app_->CreateForm(Form1);
    }
    void TearDown() override {
        app_.reset();
        vcl::UnregisterJpegPictureKind();
        Form1 = nullptr;
    }
    void ShowWindow() {
        Form1->Show();
        Pump();
    }
    std::unique_ptr<vcl::TApplication> app_;
};

// ---- The windows as made ------------------------------------------------------------------

TEST_F(Win32Window, MainWindowHasASingleFrameCaptionWindowMenuAndBothBoxes) {
    const LONG_PTR style = StyleOf(FormHandle());
    // WS_CAPTION consists of two bits, so it is compared as a whole; a simple truth test would
    // accept a window with a border alone.
    EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_TRUE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME) << "the frame must not resize by dragging";
    EXPECT_EQ(TextOf(FormHandle()), "Kurswandler (V1.0)");
    // Owned by the hidden application window, which carries the task-bar entry and the title.
    HWND owner = GetWindow(FormHandle(), GW_OWNER);
    ASSERT_EQ(owner, vcl::win32::ApplicationWindow());
    EXPECT_EQ(TextOf(owner), app_->Title());
    EXPECT_FALSE(IsWindowVisible(FormHandle())) << "created invisible";
}

TEST_F(Win32Window, ClientAreaAndControlsStandWhereTheScaledLayoutPutsThem) {
    const int h = MeasuredTextHeight();
    // The layout's numbers are for a text height of 13; at another height the client area grows or
    // shrinks in proportion, for 16 to 326 x 396.
    EXPECT_EQ(ClientSize(FormHandle()), (vcl::TSize{MulDiv(265, h, 13), MulDiv(322, h, 13)})) << "H = " << h;
    struct Case {
        vcl::TWinControl* control;
        vcl::TRect layout;
    };
    const Case cases[] = {
        {Form1->PnlUeberschrift, {8, 8, 249, 41}},      {Form1->BitBtnDollarInEuro, {157, 152, 100, 28}},
        {Form1->BitBtnInformation, {157, 188, 100, 28}}, {Form1->BitBtnSchliessen, {157, 225, 100, 28}},
    };
    for (const Case& c : cases) EXPECT_EQ(RectInParent(HandleOf(c.control)), Scaled(c.layout, h)) << c.control->Name();
    // Edit fields: left, top and width scaled; the height is that of their font's line plus 8.
    const Case edits[] = {{Form1->EdtDollar, {192, 66, 65, 27}}, {Form1->EdtEuro, {192, 100, 65, 27}}, {Form1->EdtKurs, {158, 283, 44, 22}}};
    for (const Case& c : edits) {
        HWND hwnd = HandleOf(c.control);
        vcl::TRect want = Scaled(c.layout, h);
        // Replaces the layout's height, so the 27 and 22 in the table do not matter.
        want.height = LineHeightOfWindowFont(hwnd) + 8;
        EXPECT_EQ(RectInParent(hwnd), want) << c.control->Name();
    }
}

// How wide the label's (dark) text is inked on the shown window: from its left edge to the last
// column in its box, or a little beyond, that holds a dark pixel. Light pixels are face, even
// where a screen of 256 colours dithers it.
int InkedWidth(const vcl::TLabel* label) {
    HDC dc = GetDC(FormHandle());
    int inked = 0;
    for (int x = label->Left(); x < label->Left() + label->Width() + 3; ++x) {
        for (int y = label->Top(); y < label->Top() + label->Height(); ++y) {
            const COLORREF pixel = GetPixel(dc, x, y);
            if (GetRValue(pixel) + GetGValue(pixel) + GetBValue(pixel) < 3 * 128) {
                inked = x - label->Left() + 1;
                break;
            }
        }
    }
    ReleaseDC(FormHandle(), dc);
    return inked;
}

// Whatever face stands in for MS Sans Serif, each label keeps the width the layout was
// designed for: within 4 % (or 2 pixels) of its layout width scaled by H / 13, inked as wide
// as measured, and ending before the control to its right.
TEST_F(Win32Window, LabelsHaveTheirDesignedWidthsAndEndBeforeTheirNeighbours) {
    ShowWindow();
    RedrawWindow(FormHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    const int h = MeasuredTextHeight();
    struct Case {
        vcl::TLabel* label;
        int layoutLeft, layoutWidth;
        int neighbourLeft;  // of the control to its right, or of the bevel's inner right edge
    };
    const Case cases[] = {
        {Form1->LblDollar, 8, 128, RectInParent(HandleOf(Form1->EdtDollar)).left},
        {Form1->LblEuro, 8, 97, RectInParent(HandleOf(Form1->EdtEuro)).left},
        {Form1->LblKurs1, 26, 123, RectInParent(HandleOf(Form1->EdtKurs)).left},
        {Form1->LblKurs2, 211, 28, Form1->BvlKurs->Left() + Form1->BvlKurs->Width() - 1},
    };
    for (const Case& c : cases) {
        const int meant = MulDiv(c.layoutLeft + c.layoutWidth, h, 13) - MulDiv(c.layoutLeft, h, 13);
        const int width = c.label->Width();
        const int inked = InkedWidth(c.label);
        std::printf("%s at %d dpi, H = %d, stretch %d: %d px (inked %d), meant %d (%+.1f %%)\n", c.label->Name().c_str(),
                    vcl::ScreenPixelsPerInch(), h, c.label->Font().stretch, width, inked, meant, 100.0 * (width - meant) / meant);
        EXPECT_LE(std::abs(width - meant), std::max(2, meant * 4 / 100)) << c.label->Name() << ": " << width << " px, meant " << meant;
        EXPECT_GE(inked, width - 3) << c.label->Name() << " is drawn narrower than measured";
        EXPECT_LE(inked, width + 1) << c.label->Name() << " is drawn wider than measured";
        EXPECT_LT(c.label->Left() + std::max(width, inked), c.neighbourLeft) << c.label->Name() << " reaches its neighbour";
    }
}

TEST_F(Win32Window, ControlsAreTheSystemsClassicControls) {
    for (vcl::TEdit* edit : {Form1->EdtDollar, Form1->EdtEuro, Form1->EdtKurs}) {
        HWND hwnd = HandleOf(edit);
        EXPECT_EQ(ClassOf(hwnd), L"EDIT") << edit->Name();
        EXPECT_TRUE(ExStyleOf(hwnd) & WS_EX_CLIENTEDGE) << edit->Name();
        EXPECT_TRUE(StyleOf(hwnd) & ES_AUTOHSCROLL) << edit->Name();
        EXPECT_TRUE(StyleOf(hwnd) & WS_TABSTOP) << edit->Name();
        // The amount is the one field that takes input; the result and the rate are read-only.
        EXPECT_EQ((StyleOf(hwnd) & ES_READONLY) != 0, edit != Form1->EdtDollar) << edit->Name();
        // An edit control starts with a much smaller limit, so this shows that the limit was
        // lifted.
        EXPECT_GE(SendMessageW(hwnd, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE) << edit->Name();
    }
    for (vcl::TBitBtn* button : {Form1->BitBtnDollarInEuro, Form1->BitBtnInformation, Form1->BitBtnSchliessen}) {
        HWND hwnd = HandleOf(button);
        EXPECT_EQ(ClassOf(hwnd), L"BUTTON") << button->Name();
        // The button types are numbers in a shared group of bits, so the group is masked out and
        // compared, not tested bit by bit.
        EXPECT_EQ(StyleOf(hwnd) & BS_TYPEMASK, BS_OWNERDRAW) << button->Name();
        EXPECT_TRUE(StyleOf(hwnd) & WS_TABSTOP) << button->Name();
    }
    // The window text keeps the ampersand that marks the accelerator; the s and i here are the
    // letters used by the keyboard tests.
    EXPECT_EQ(TextOf(HandleOf(Form1->BitBtnSchliessen)), "&Schließen");
    EXPECT_EQ(TextOf(HandleOf(Form1->BitBtnDollarInEuro)), " $ &in €");
    EXPECT_FALSE(StyleOf(HandleOf(Form1->PnlUeberschrift)) & WS_TABSTOP);
    EXPECT_EQ(TextOf(HandleOf(Form1->EdtKurs)), "0,78");
}

TEST_F(Win32Window, ShownCentredWithTheFocusInTheAmountField) {
    ShowWindow();
    ASSERT_TRUE(IsWindowVisible(FormHandle()));
    EXPECT_EQ(GetFocus(), HandleOf(Form1->EdtDollar));
    RECT r;
    GetWindowRect(FormHandle(), &r);
    // The spare width is halved, and a window wider than the screen starts at 0 instead of outside
    // it. On a screen 1024 wide a window of 300 stands at 362.
    EXPECT_EQ(r.left, std::max(0L, (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2));
    EXPECT_EQ(r.top, std::max(0L, (GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2));
}

TEST_F(Win32Window, MaximisedTheClientAreaGrowsAndEveryControlKeepsItsPlace) {
    ShowWindow();
    const vcl::TSize normal = ClientSize(FormHandle());
    const vcl::TRect panel = RectInParent(HandleOf(Form1->PnlUeberschrift));
    ::ShowWindow(FormHandle(), SW_MAXIMIZE);
    // The sizes are read after the messages of the maximising have been handled.
    Pump();
    EXPECT_TRUE(IsZoomed(FormHandle()));
    const vcl::TSize maximised = ClientSize(FormHandle());
    EXPECT_GT(maximised.width, normal.width);
    EXPECT_GT(maximised.height, normal.height);
    EXPECT_EQ(RectInParent(HandleOf(Form1->PnlUeberschrift)), panel);
}

// On a screen of 8 bits or fewer the photograph is decoded into at most 236 colours and drawn
// with a palette of its own, elsewhere in full colour; either way it fills the picture box.
TEST_F(Win32Window, ThePhotographIsDecodedForTheScreensDepthAndFillsItsBox) {
    ShowWindow();
    // Sends a waiting paint at once. The photograph is decoded by its first drawing, so without a
    // paint the bitmap would still be null.
    UpdateWindow(FormHandle());
    Pump();
    auto* jpeg = dynamic_cast<vcl::TJPEGImage*>(Form1->ImgGeld->Picture().Graphic());
    ASSERT_NE(jpeg, nullptr);
    const vcl::TPixelBuffer& bitmap = jpeg->Bitmap();
    ASSERT_FALSE(bitmap.IsNull()) << "decoded at the first painting";
    const char* depth = std::getenv("KW_EXPECT_DEPTH");
    // The run's environment can state the depth it means to test; without the variable the test
    // adapts to whatever the screen has.
    if (depth != nullptr) {
        EXPECT_EQ(vcl::backend::ScreenColorDepth(), std::atoi(depth));
    }
    if (vcl::backend::ScreenColorDepth() <= 8) {
        EXPECT_EQ(bitmap.format, vcl::TPixelFormat::Indexed8);
        EXPECT_LE(bitmap.palette.size(), 236u);
    } else {
        EXPECT_EQ(bitmap.format, vcl::TPixelFormat::Rgb24);
    }
    // Sampled on the screen, the box shows the photograph, not the window's face.
    const vcl::TRect box = Scaled({8, 152, 136, 101}, MeasuredTextHeight());
    HDC dc = GetDC(FormHandle());
    // This close to the corner there is no control, as the layout starts at 8, so the pixel has
    // the window's plain background colour.
    const COLORREF face = GetPixel(dc, 2, 2);
    int photo = 0, samples = 0;
    // Steps of a sixth inside the box's border. At H = 13 the steps are 16 down and 22 across,
    // which gives 7 x 7 = 49 samples.
    for (int y = box.top + 2; y < box.Bottom() - 1; y += box.height / 6) {
        for (int x = box.left + 2; x < box.Right() - 1; x += box.width / 6, ++samples) photo += GetPixel(dc, x, y) != face;
    }
    ReleaseDC(FormHandle(), dc);
    // A few pixels of the photograph may happen to have the background's colour, so nine in ten
    // are enough: 44 of 49.
    EXPECT_GE(photo, samples * 9 / 10) << photo << " of " << samples << " samples show the photograph";
}

// ---- The keyboard -------------------------------------------------------------------------

TEST_F(Win32Window, TabAndShiftTabFollowTheTabOrderAndAFieldEnteredByKeySelectsAll) {
    ShowWindow();
    for (const std::string& name : window_keys::kTabOrder) {
        auto* next = dynamic_cast<vcl::TWinControl*>(Form1->FindComponent(name));
        PostKey(WM_KEYDOWN, VK_TAB);
        Pump();
        EXPECT_EQ(GetFocus(), HandleOf(next)) << "Tab should reach " << next->Name();
    }
    {
        HeldKey shift(VK_SHIFT);
        PostKey(WM_KEYDOWN, VK_TAB);
        Pump();
    }
    ASSERT_EQ(GetFocus(), HandleOf(Form1->EdtKurs)) << "Shift+Tab goes back";
    DWORD start = 0, end = 0;
    SendMessageW(HandleOf(Form1->EdtKurs), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 4u) << "\"0,78\" is selected";
}

vcl::TWinControl* Named(const std::string& name) { return dynamic_cast<vcl::TWinControl*>(Form1->FindComponent(name)); }

TEST_F(Win32Window, ArrowKeysOnAButtonMoveAlongTheTabOrder) {
    ShowWindow();
    for (const window_keys::ArrowRow& row : window_keys::kArrowRows) {
        SetFocus(HandleOf(Named(row.from)));
        PostKey(WM_KEYDOWN, static_cast<WPARAM>(row.key));  // the layer's key codes are the virtual keys
        Pump();
        EXPECT_EQ(GetFocus(), HandleOf(Named(row.to))) << row.name;
    }
}

// A row of the window's key table as Windows delivers it: the layer's keys as WM_KEYDOWN (and
// WM_KEYUP; WM_SYSKEYDOWN with Alt), a letter as the character it types (WM_CHAR, WM_SYSCHAR with
// Alt, a control character with Ctrl), the modifiers held in the thread's keyboard state.
void SendKey(const window_keys::KeyRow& row) {
    using window_keys::Key;
    std::vector<std::unique_ptr<HeldKey>> held;
    if (row.shift) held.push_back(std::make_unique<HeldKey>(VK_SHIFT));
    if (row.ctrl) held.push_back(std::make_unique<HeldKey>(VK_CONTROL));
    if (row.alt) held.push_back(std::make_unique<HeldKey>(VK_MENU));
    switch (row.key) {
    case Key::I:
    case Key::S:
    case Key::X: {
        const char letter = row.key == Key::I ? 'i' : row.key == Key::S ? 's' : 'x';
        if (row.ctrl) PostKey(WM_CHAR, static_cast<WPARAM>(letter - 'a' + 1));
        else PostKey(row.alt ? WM_SYSCHAR : WM_CHAR, static_cast<WPARAM>(row.shift ? letter - 'a' + 'A' : letter));
        break;
    }
    case Key::Space:
        PostKey(WM_KEYDOWN, VK_SPACE);
        PostKey(WM_CHAR, L' ');
        PostKey(WM_KEYUP, VK_SPACE);
        break;
    case Key::Escape:
        PostKey(WM_KEYDOWN, VK_ESCAPE);
        break;
    case Key::Enter:
    case Key::KeypadEnter:
        PostKey(row.alt ? WM_SYSKEYDOWN : WM_KEYDOWN, VK_RETURN);
        break;
    }
    Pump();
}

// Alt+Space goes on to the system, which opens the window menu; every other row does what the
// table says, and no key moves the focus.
TEST_F(Win32Window, EveryKeyDoesWhatTheWindowsKeyTableSays) {
    for (const window_keys::KeyRow& row : window_keys::KeyRows()) {
        TearDown();
        SetUp();
        ShowWindow();
        SetWindowTextW(HandleOf(Form1->EdtDollar), L"12,50");
        HWND focus = HandleOf(Named(row.focus));
        SetFocus(focus);
        if (row.alt && row.key == window_keys::Key::Space) {
            const MSG message{focus, WM_SYSCHAR, L' ', 1 << 29, 0, {}};
            EXPECT_FALSE(vcl::win32::PreTranslateKey(message)) << row.name << ": taken from the system";
            continue;
        }
        std::unique_ptr<BoxWatcher> box;
        if (row.effect == window_keys::Informs)
            box = std::make_unique<BoxWatcher>(L"TMessageForm", L"Informationen",
                                               [](HWND b) { PostMessageW(GetDlgItem(b, IDOK), WM_KEYDOWN, VK_ESCAPE, 0); });
        SendKey(row);
        if (box) {
            EXPECT_TRUE(box->Seen()) << row.name << ": the information dialog";
            box.reset();
            Pump();
        }
        EXPECT_EQ(TextOf(HandleOf(Form1->EdtEuro)), row.effect == window_keys::Converts ? "9,75" : "") << row.name;
        EXPECT_EQ(TextOf(HandleOf(Form1->EdtDollar)) != "12,50", row.effect == window_keys::Types) << row.name;
        EXPECT_EQ(app_->Terminated(), row.effect == window_keys::Closes) << row.name;
        EXPECT_EQ(GetFocus(), focus) << row.name << ": no key moves the focus";
    }
}

TEST_F(Win32Window, AltIConvertsFromTheAmountFieldAndTheFocusStays) {
    ShowWindow();
    SetWindowTextW(HandleOf(Form1->EdtDollar), L"1875,25");
    for (WPARAM letter : {WPARAM{'i'}, WPARAM{'I'}}) {
        // Emptied before each letter, so the second pass cannot succeed on the result of the
        // first.
        SetWindowTextW(HandleOf(Form1->EdtEuro), L"");
        PostKey(WM_SYSCHAR, letter);
        Pump();
        // 1875,25 times the rate 0,78 is 1462,695, shown with two decimals as 1462,70.
        EXPECT_EQ(TextOf(HandleOf(Form1->EdtEuro)), "1462,70") << "Alt+" << static_cast<char>(letter);
        EXPECT_EQ(GetFocus(), HandleOf(Form1->EdtDollar));
    }
    EXPECT_FALSE(FindWindowW(L"TMessageForm", L"Informationen")) << "the information button is never reached by i";
}

TEST_F(Win32Window, LettersTypedIntoAFieldAreInputButOnAButtonTheyAreAccelerators) {
    ShowWindow();
    SetWindowTextW(HandleOf(Form1->EdtDollar), L"");
    PostKey(WM_CHAR, 'i');
    PostKey(WM_CHAR, 's');
    Pump();
    // Both letters arrive as text. Had they acted as accelerators, i would have converted and s
    // would have ended the program, which the next check rules out.
    EXPECT_EQ(TextOf(HandleOf(Form1->EdtDollar)), "is");
    EXPECT_FALSE(app_->Terminated());

    SetWindowTextW(HandleOf(Form1->EdtDollar), L"2");
    SetFocus(HandleOf(Form1->BitBtnSchliessen));
    PostKey(WM_CHAR, 'i');
    Pump();
    EXPECT_EQ(TextOf(HandleOf(Form1->EdtEuro)), "1,56") << "i on a button converts";
    PostKey(WM_CHAR, 's');
    Pump();
    EXPECT_TRUE(app_->Terminated()) << "s on a button closes the window";
}

TEST_F(Win32Window, EnterAndSpaceActivateTheFocusedButtonEnterInAFieldDoesNothing) {
    ShowWindow();
    SetWindowTextW(HandleOf(Form1->EdtDollar), L"10");
    PostKey(WM_KEYDOWN, VK_RETURN);
    Pump();
    // The amount is valid, so an Enter that converted would have left 7,80 here.
    EXPECT_EQ(TextOf(HandleOf(Form1->EdtEuro)), "");
    SetFocus(HandleOf(Form1->BitBtnDollarInEuro));
    PostKey(WM_KEYDOWN, VK_RETURN);
    Pump();
    EXPECT_EQ(TextOf(HandleOf(Form1->EdtEuro)), "7,80");
    SetWindowTextW(HandleOf(Form1->EdtDollar), L"100");
    SendMessageW(HandleOf(Form1->BitBtnDollarInEuro), WM_KEYDOWN, VK_SPACE, 0);
    // The lParam marks a real release: the top two bits say that the key was down and is now going
    // up, the low bits a repeat count of 1. The pair is sent straight to the button, past the
    // message loop.
    SendMessageW(HandleOf(Form1->BitBtnDollarInEuro), WM_KEYUP, VK_SPACE, 0xC0000001);
    Pump();
    EXPECT_EQ(TextOf(HandleOf(Form1->EdtEuro)), "78,00");
}

// ---- Boxes --------------------------------------------------------------------------------

TEST_F(Win32Window, ABadAmountShowsTheErrorBoxUnderTheTitleAndTheWindowIsBackAfterwards) {
    ShowWindow();
    // An old result to recognise: the failed conversion must leave it as it is.
    SetWindowTextW(HandleOf(Form1->EdtEuro), L"9,75");
    SetWindowTextW(HandleOf(Form1->EdtDollar), L"abc");
    // Made before the key is pumped, because Pump returns only when the box has been closed.
    // #32770 is the system's dialog class, and the posted command equals a click on OK.
    BoxWatcher box(L"#32770", Widen(app_->Title()), [](HWND b) { PostMessageW(b, WM_COMMAND, IDOK, 0); });
    PostKey(WM_SYSCHAR, 'i');
    Pump();  // the box's own loop runs inside, until the watcher closes it
    ASSERT_TRUE(box.Seen()) << "no error box titled " << app_->Title();
    EXPECT_TRUE(Contains(box.Texts(), "'abc' ist kein gültiger Gleitkommawert."));
    EXPECT_TRUE(box.OwnerDisabled()) << "the main window takes no input while the box is up";
    Pump();
    EXPECT_TRUE(IsWindowEnabled(FormHandle()));
    EXPECT_EQ(TextOf(HandleOf(Form1->EdtEuro)), "9,75");
    EXPECT_EQ(GetFocus(), HandleOf(Form1->EdtDollar));
}

// An exception from a handler, sent by the system through its own frames (BM_CLICK), ends in
// the error display with its period, and the window goes on.
TEST_F(Win32Window, AnExceptionFromAHandlerEndsInTheErrorDisplayNotInTheSystem) {
    ShowWindow();
    // Replaces the form's own handler. The next test gets a new form, so nothing has to be put
    // back.
    Form1->BitBtnInformation->OnClick = [](vcl::TObject*) { throw std::runtime_error("Fehler im Ereignis"); };
    BoxWatcher box(L"#32770", Widen(app_->Title()), [](HWND b) { PostMessageW(b, WM_COMMAND, IDOK, 0); });
    // Sent, not posted: the call returns after the handler has thrown and the box has been
    // answered.
    SendMessageW(HandleOf(Form1->BitBtnInformation), BM_CLICK, 0, 0);
    ASSERT_TRUE(box.Seen());
    // The thrown text has no full stop; the display adds it.
    EXPECT_TRUE(Contains(box.Texts(), "Fehler im Ereignis."));
    Pump();
    SetWindowTextW(HandleOf(Form1->EdtDollar), L"1");
    SendMessageW(HandleOf(Form1->BitBtnDollarInEuro), BM_CLICK, 0, 0);
    EXPECT_EQ(TextOf(HandleOf(Form1->EdtEuro)), "0,78") << "the window still works";
}

TEST_F(Win32Window, TheInformationDialogIsCentredHasOneOkAndClosesByEscape) {
    ShowWindow();
    SetFocus(HandleOf(Form1->BitBtnInformation));
    BoxWatcher box(L"TMessageForm", L"Informationen",
                   [](HWND b) { PostMessageW(GetDlgItem(b, IDOK), WM_KEYDOWN, VK_ESCAPE, 0); });
    PostKey(WM_KEYDOWN, VK_RETURN);
    Pump();
    ASSERT_TRUE(box.Seen());
    EXPECT_TRUE(Contains(box.Texts(), "OK"));
    EXPECT_TRUE(Contains(box.Texts(), "Kurswandler (V1.0)\r\nProgramm zur Umrechnung von US-Dollar in Euro.\r\n\r\n"
                                      KW_MAKER ", " KW_COPYRIGHT_YEAR "\r\n\r\nDieses Programm ist Freeware.\r\n"
                                      "Es darf kostenlos weitergegeben werden.\r\n"
                                      "Die Nutzung erfolgt ohne jede Gewährleistung.\r\n\r\nKontakt: " KW_CONTACT));
    const RECT r = box.Rect();
    EXPECT_EQ(r.left, std::max(0L, (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2));
    EXPECT_EQ(r.top, std::max(0L, (GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2));
    EXPECT_TRUE(box.OwnerDisabled());
    Pump();
    EXPECT_FALSE(FindWindowW(L"TMessageForm", L"Informationen"));
    EXPECT_EQ(GetFocus(), HandleOf(Form1->BitBtnInformation));
}

// A box for a text far longer than a screen holds stays on the screen, its text cut with "…":
// one unbroken megabyte, and many short lines.
TEST_F(Win32Window, ABoxForAHugeTextFitsTheScreen) {
    ShowWindow();
    const std::string unbroken(1 << 20, '7');
    std::string lines;
    for (int i = 0; i < 2000; ++i) lines += "Zeile " + std::to_string(i) + "\r";
    for (const std::string& text : {unbroken, lines}) {
        BoxWatcher box(L"#32770", L"Langer Text", [](HWND b) { PostMessageW(b, WM_COMMAND, IDOK, 0); });
        vcl::ShowMessageBox("Langer Text", text, vcl::TMessageIcon::Error);
        ASSERT_TRUE(box.Seen());
        const RECT r = box.Rect();
        SCOPED_TRACE(text.substr(0, 20));
        EXPECT_GE(r.left, 0);
        EXPECT_GE(r.top, 0);
        EXPECT_LE(r.right, GetSystemMetrics(SM_CXSCREEN));
        EXPECT_LE(r.bottom, GetSystemMetrics(SM_CYSCREEN));
        bool cut = false;
        for (const std::string& shown : box.Texts()) cut = cut || (shown.size() > 3 && shown.substr(shown.size() - 3) == "…");
        EXPECT_TRUE(cut) << "the text ends in an ellipsis";
    }
}

// A message wrapped over several lines loses nothing: wherever the text before moves the
// line ends, the lines, joined again at their blanks, are the message.
TEST_F(Win32Window, AWrappedMessageLosesNoCharacter) {
    ShowWindow();
    std::string sentence = "Bitte rechnen Sie zwölf Dollar und fünfzig Cent in Euro um, und zwar zum heutigen Kurs der Bank, danke ";
    for (int i = 0; i < 3; ++i) sentence += sentence;
    for (int prefix = 0; prefix <= 8; ++prefix) {
        const std::string text = "'" + std::string(static_cast<size_t>(prefix), 'a') + sentence + "' ist kein gültiger Gleitkommawert.";
        BoxWatcher box(L"#32770", L"Langer Text", [](HWND b) { PostMessageW(b, WM_COMMAND, IDOK, 0); });
        vcl::ShowErrorBox("Langer Text", text);
        ASSERT_TRUE(box.Seen());
        bool found = false;
        for (std::string shown : box.Texts()) {
            if (shown.find("\r\n") == std::string::npos) continue;
            for (size_t at = shown.find("\r\n"); at != std::string::npos; at = shown.find("\r\n", at)) shown.replace(at, 2, " ");
            EXPECT_EQ(shown, text) << "prefix " << prefix;
            found = true;
        }
        EXPECT_TRUE(found) << "the text was not wrapped";
    }
}

// ---- The application ----------------------------------------------------------------------

// The logical dpi is the system's: the test runs once more in a Wine prefix set to 120 dpi,
// where the layout above is scaled by the H of the larger font.
TEST(Win32Screen, TheLogicalDpiIsTheSystems) {
    const char* expected = std::getenv("KW_EXPECT_DPI");
    ASSERT_NE(expected, nullptr) << "KW_EXPECT_DPI names the prefix's dpi (with-display.sh sets it)";
    EXPECT_EQ(vcl::backend::ScreenPixelsPerInch(), std::atoi(expected));
}

TEST_F(Win32Window, TheTitleComesFromTheModuleFileNameSplitAtBackslashes) {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    ASSERT_NE(std::wstring(path).find(L'\\'), std::wstring::npos) << "Windows reports paths with backslashes";
    EXPECT_EQ(app_->Title(), "test_win32_window");
    struct Case {
        const char* path;
        const char* title;
    };
    // The folder ends at the last slash or backslash, the name at its first dot, so my.kurs.test
    // gives "my" while the dot in the folder a.b has no effect. The first letter keeps its case
    // and the others become small: KURSWANDLER becomes Kurswandler.
    const Case cases[] = {
        {"C:\\Programme\\Kurswandler\\pKurswandler1.exe", "pkurswandler1"},
        {"Z:\\tmp\\KURSWANDLER.EXE", "Kurswandler"},
        {"C:\\a.b\\my.kurs.test.exe", "my"},
        {"C:/Programme\\Mixed/pKurswandler1.exe", "pkurswandler1"},
        {"\\\\server\\share\\Kurs.exe", "Kurs"},
    };
    for (const Case& c : cases) EXPECT_EQ(vcl::TitleFromExecutablePath(c.path), c.title) << c.path;
}

// Wine answers GetLocaleInfo from what SetLocaleInfo set in this process, so the test changes
// the separator itself and announces the change as the control panel would.
TEST_F(Win32Window, ASettingsChangeMakesTheNextConversionUseTheNewSeparator) {
    // Read before the change, so the end of the test can put the user's separator back.
    wchar_t original[8] = {};
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, original, 8);
    ShowWindow();
    ASSERT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, L"."));
    // Sent to the hidden application window and handled before the call returns, so the new
    // separator can be checked in the next line. "intl" names the regional settings as the part
    // that changed.
    SendMessageW(vcl::win32::ApplicationWindow(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
    EXPECT_EQ(conversion::DecimalSeparator(), '.');
    // The field still holds the rate with a comma, so it is written anew with the point: 12.5
    // times 0.78 is 9.75.
    SetWindowTextW(HandleOf(Form1->EdtKurs), L"0.78");
    SetWindowTextW(HandleOf(Form1->EdtDollar), L"12.5");
    PostKey(WM_SYSCHAR, 'i');
    Pump();
    EXPECT_EQ(TextOf(HandleOf(Form1->EdtEuro)), "9.75");
    SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, original);
    SendMessageW(vcl::win32::ApplicationWindow(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
    EXPECT_EQ(conversion::DecimalSeparator(), Narrow(original).front());
}

// The show mode as the process start-up information gives it, applied by Run.
struct ShowModeSeen {
    bool visible = false;
    bool zoomed = false;
    bool applicationIconic = false;
};

class Win32ShowMode : public Win32Window, public ::testing::WithParamInterface<int> {};

TEST_P(Win32ShowMode, RunShowsTheMainWindowByTheStartUpShowMode) {
    const int mode = GetParam();
    vcl::SetStartupShowMode(mode);
    ShowModeSeen seen;
    vcl::backend::Post([&] {
        Pump();
        seen.visible = IsWindowVisible(FormHandle());
        seen.zoomed = IsZoomed(FormHandle());
        seen.applicationIconic = IsIconic(vcl::win32::ApplicationWindow());
        app_->Terminate();
    });
    app_->Run();
    vcl::ResetStartupShowMode();
    EXPECT_EQ(seen.visible, mode != SW_SHOWMINNOACTIVE) << "mode " << mode;
    EXPECT_EQ(seen.zoomed, mode == SW_SHOWMAXIMIZED) << "mode " << mode;
    EXPECT_EQ(seen.applicationIconic, mode == SW_SHOWMINNOACTIVE) << "only the task-bar entry with mode 7";
    if (mode == SW_SHOWMINNOACTIVE) {
        // Restored from the task-bar entry: the main window comes back in its normal state.
        SendMessageW(vcl::win32::ApplicationWindow(), WM_SYSCOMMAND, SC_RESTORE, 0);
        Pump();
        EXPECT_TRUE(IsWindowVisible(FormHandle()));
        EXPECT_FALSE(IsZoomed(FormHandle()));
    }
}

// The numeric values are 1, 2, 3, 7 and 10. The test reads them through GetParam, and each runs
// with a fixture of its own.
INSTANTIATE_TEST_SUITE_P(Modes, Win32ShowMode, ::testing::Values(SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED, SW_SHOWMINNOACTIVE, 10));

}  // namespace

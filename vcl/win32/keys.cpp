// The keyboard step of the message loops: a key for a form is offered to the layer's window
// rules (Tab, Alt+Space, accelerator characters) before the system translates it.
#include "vcl/forms.h"
#include "vcl/win32/peers.h"
#include "vcl/win32/text.h"

namespace vcl::win32 {
namespace {

// A typed character as the layer reads it; AltGr (Ctrl+Alt) types into the field.
TKeyPress CharacterOf(const MSG& message) {
    TKeyPress key;
    const auto unit = static_cast<wchar_t>(message.wParam);
    key.text = Narrow(std::wstring_view(&unit, 1));
    key.alt = message.message == WM_SYSCHAR;
    key.ctrl = !key.alt && KeyHeld(VK_CONTROL);
    key.shift = KeyHeld(VK_SHIFT);
    return key;
}

// The keys the layer's rules name; letters come as the characters they type (WM_CHAR).
bool IsLayerKey(WPARAM key) {
    return key == VK_TAB || key == VK_RETURN || key == VK_SPACE || (key >= VK_LEFT && key <= VK_DOWN);
}

}  // namespace

TKeyPress KeyDownOf(WPARAM key, LPARAM flags) {
    TKeyPress press;
    press.code = IsLayerKey(key) ? static_cast<TKeyCode>(key) : TKeyCode::None;
    press.shift = KeyHeld(VK_SHIFT);
    press.ctrl = KeyHeld(VK_CONTROL);
    press.alt = KeyHeld(VK_MENU);
    press.repeat = (flags & (1 << 30)) != 0;  // the key was down before
    return press;
}

bool PreTranslateKey(const MSG& message) {
    const UINT kind = message.message;
    if (kind != WM_KEYDOWN && kind != WM_CHAR && kind != WM_SYSCHAR) return false;
    FormPeer* form = FormOf(message.hwnd);
    if (form == nullptr) return false;
    WindowPeer* target = PeerOf(message.hwnd);
    const TKeyPress key = kind == WM_KEYDOWN ? KeyDownOf(message.wParam, message.lParam) : CharacterOf(message);
    // The window menu's Alt+Space goes on to the system, which opens it.
    return form->Form().KeyPreview(target != nullptr ? &target->Control() : nullptr, key) == TKeyResult::Taken;
}

void ProcessMessage(const MSG& message) {
    if (PreTranslateKey(message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

}  // namespace vcl::win32

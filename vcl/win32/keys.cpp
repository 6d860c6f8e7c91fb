// The keyboard step of the message loops: a key for a form is offered to the form's own
// navigation (Tab) and to the layer's accelerator rule before the system translates it.
#include "vcl/forms.h"
#include "vcl/win32/peers.h"
#include "vcl/win32/text.h"

namespace vcl::win32 {
namespace {

// The key as the layer's accelerator rule sees it; AltGr (Ctrl+Alt) types into the field.
TKeyPress KeyPressOf(const MSG& message) {
    TKeyPress key;
    const auto unit = static_cast<wchar_t>(message.wParam);
    key.character = Narrow(std::wstring_view(&unit, 1));
    key.alt = message.message == WM_SYSCHAR;
    key.ctrl = !key.alt && KeyHeld(VK_CONTROL);
    key.shift = KeyHeld(VK_SHIFT);
    return key;
}

}  // namespace

bool PreTranslateKey(const MSG& message) {
    const UINT kind = message.message;
    if (kind != WM_KEYDOWN && kind != WM_CHAR && kind != WM_SYSCHAR) return false;
    FormPeer* form = FormOf(message.hwnd);
    if (form == nullptr) return false;
    if (kind == WM_KEYDOWN) {
        if (message.wParam != VK_TAB || KeyHeld(VK_CONTROL) || KeyHeld(VK_MENU)) return false;
        form->SelectNext(GetFocus(), !KeyHeld(VK_SHIFT));
        return true;
    }
    if (message.wParam < 0x20 || message.wParam == 0x7F) return false;       // control characters
    if (kind == WM_SYSCHAR && message.wParam == L' ') return false;          // Alt+Space: the window menu
    const TKeyPress key = KeyPressOf(message);
    bool taken = false;
    Protected(&form->Form(), 0, [&] {
        taken = form->Form().PreviewKey(key);
        return LRESULT{0};
    });
    return taken;
}

void ProcessMessage(const MSG& message) {
    if (PreTranslateKey(message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

}  // namespace vcl::win32

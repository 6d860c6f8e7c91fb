/*
 * Disables the shown windows for a scope's lifetime; a place kept across scopes stands in when
 * none is active.
 */
#include "vcl/modal_scope.h"

namespace vcl {

namespace {

backend::TFocusPlace& BeingGivenBack() {
    static backend::TFocusPlace place;
    return place;
}

}  // namespace

TModalScope::TModalScope() : focus_(backend::FocusPlace()), disabled_(backend::ShownEnabledWindows()) {
    if (focus_.window == 0) focus_ = BeingGivenBack();
    for (backend::TWindowId window : disabled_) backend::SetWindowEnabled(window, false);
}

TModalScope::~TModalScope() {
    // Nested scopes list only windows still enabled, so an inner one leaves the outer's disabled.
    // Enabling precedes focus, which a disabled window cannot take.
    for (backend::TWindowId window : disabled_) backend::SetWindowEnabled(window, true);
    if (focus_.window == 0) return;
    backend::GiveFocusBack(focus_);
    BeingGivenBack() = focus_;
}

}  // namespace vcl

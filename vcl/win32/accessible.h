// MSAA for the layer's windows: what a screen reader gets when it asks a window for its
// client area's accessible object (WM_GETOBJECT).
#pragma once

#include "vcl/win32/win32.h"

namespace vcl::win32 {

// For OBJID_CLIENT on a window of the layer: sets `answer` to the accessible object's
// reference for the caller and returns true; otherwise false, and the system answers.
bool AnswerAccessibleObjectRequest(HWND hwnd, WPARAM wParam, LPARAM lParam, LRESULT& answer);

// The same for a box whose parts are the system's static and button windows.
bool AnswerBoxAccessibleObjectRequest(HWND hwnd, WPARAM wParam, LPARAM lParam, LRESULT& answer);

}  // namespace vcl::win32

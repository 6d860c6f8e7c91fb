// How a terminal is shown bytes that came from the input, so that a line cannot retitle or
// clear the user's terminal.
#pragma once

#include <functional>
#include <string_view>

namespace batch {

// Control bytes (C0, DEL, UTF-8 encoded C1) and the backslash as "\xHH" and "\\", everything
// else (UTF-8 text included) as it is.
//   "a\x1b[2Jb" -> "a\\x1b[2Jb" (shown as a\x1b[2Jb)      "12,50 €" -> "12,50 €"
// Calls emit for each piece; no copy of the whole text is made.
void EscapeControls(std::string_view bytes, const std::function<void(std::string_view)>& emit);

}  // namespace batch

// What a modal box changes in the rest of the program while it is up, and gives back after:
//
//   { TModalScope modal;        // every visible and enabled top-level window disabled
//     ...run the box over modal.Owner()...
//   }                           // those windows enabled again, then the window that was
//                               // active is active again with the focus on its control
//
// Activation arrives later, through the event queue: a box that follows at once (two clicks
// of a double click) finds no active window yet and takes the one the box before is giving back.
#pragma once

#include <vector>

#include "vcl/backend.h"

namespace vcl {

class TModalScope {
public:
    TModalScope();
    ~TModalScope();
    TModalScope(const TModalScope&) = delete;
    TModalScope& operator=(const TModalScope&) = delete;

    // The window the box is for: the one that was active, or 0.
    backend::TWindowId Owner() const { return focus_.window; }

private:
    backend::TFocusPlace focus_;
    std::vector<backend::TWindowId> disabled_;
};

}  // namespace vcl

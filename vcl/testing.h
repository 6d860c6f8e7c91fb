// Seams for the tests, in the library only they link (kw_vcl_testing):
//
//   SetTextHeightProbe([](const TFont&) { return 16; });   // the form scales by H = 16
//   SetDisplayColorDepthSource([] { return 8; });          // pictures decode for 8 bits
//   SetStartupShowMode(3);                                 // Run shows the main window maximised
//
// An empty function (or ResetStartupShowMode) gives the backend's own answer back.
#pragma once

#include <functional>

#include "vcl/controls.h"

namespace vcl {

// The measurement of H, the height of "0" in the window's font (by default the backend's line
// height of that font).
void SetTextHeightProbe(std::function<int(const TFont&)> probe);
// The colour depth of the display, in bits per pixel, as the layer sees it.
void SetDisplayColorDepthSource(std::function<int()> source);
// The show mode Run shows the main window with (1 normal, 3 maximised, 7 minimised without
// activating, 10 the default), in place of the one the program was started with.
void SetStartupShowMode(int mode);
void ResetStartupShowMode();

}  // namespace vcl

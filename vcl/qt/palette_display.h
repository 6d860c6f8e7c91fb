// Displays of 8 bits per pixel on X11, which Qt's X11 platform cannot paint on by itself: the
// program uses Qt's X11 platform there through a platform of its own ("kwpalette") whose
// windows are painted in 32 bits and shown through the display's colour map.
#pragma once

namespace vcl::qt {

inline constexpr char kPalettePlatform[] = "kwpalette";

// Once the Qt application is made: true when it runs on Qt's X11 platform on a display of 8
// bits per pixel, where it has to be made again on kPalettePlatform.
bool NeedsPaletteDisplay();

}  // namespace vcl::qt

// Displays of 8 bits per pixel on X11, which Qt's X11 platform cannot paint on by itself: the
// program uses Qt's X11 platform there through a platform of its own ("kwpalette") whose
// windows are painted in 32 bits and shown through the display's colour map.
#pragma once

namespace vcl::qt {

inline constexpr char kPalettePlatform[] = "kwpalette";

// Before the Qt application is made: when Qt would open X11 (QT_QPA_PLATFORM unset or "xcb")
// on a display of 8 bits per pixel, QT_QPA_PLATFORM becomes kPalettePlatform. True then.
bool ChoosePaletteDisplayWhereNeeded();

}  // namespace vcl::qt

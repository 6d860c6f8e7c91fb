// What a screen reader is told about the layer's controls, on Linux through Qt's AT-SPI
// bridge, with the names and keys vcl/accessibility.h decides: a form is a frame; a glyph
// button a push button pressed by an action whose key binding is the button's shortcut; a
// panel a label; a picture box an image. Labels and edit fields are Qt's own (a label names
// the field of its row, as the layer set it).
#pragma once

namespace vcl::qt {

// Registers the layer's accessibility factory with Qt; once is enough, more is harmless.
void InstallAccessibility();

}  // namespace vcl::qt

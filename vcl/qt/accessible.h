// What a screen reader is told about the layer's controls (on Linux through Qt's AT-SPI
// bridge): a form is a frame named by its caption; a glyph button a push button named by its
// caption without the "&" marks, pressed by an action whose key binding is Alt and the
// accelerator; a panel a label with its caption; a picture box an image named by its
// AccessibleName. Labels and edit fields are Qt's own (a label names the field of its row).
#pragma once

namespace vcl::qt {

// Registers the layer's accessibility factory with Qt; once is enough, more is harmless.
void InstallAccessibility();

}  // namespace vcl::qt

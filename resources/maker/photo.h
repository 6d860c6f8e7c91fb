// The photograph of the main window: cent coins heaped in front of euro banknotes.
#pragma once

#include "jpeg_file.h"

namespace maker {

RgbImage RenderPhoto(int width, int height);

}  // namespace maker

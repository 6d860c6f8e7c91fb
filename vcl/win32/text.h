// Texts at the Win32 calls: the layer holds UTF-8, the wide API takes UTF-16 (utf16/utf16.h).
#pragma once

#include <string>
#include <string_view>

#include "utf16/utf16.h"

namespace vcl::win32 {

using utf16::Narrow;
using utf16::Widen;

}  // namespace vcl::win32

// The layer's seams for its tests: what vcl/testing.h sets, read by the neutral code where it
// would otherwise ask the backend. Programs never set them (they do not link vcl/testing.cpp).
#pragma once

#include <functional>
#include <optional>

namespace vcl {
struct TFont;
}

namespace vcl::seams {

extern std::function<int(const TFont&)> textHeight;  // H of a font; empty: backend::LineHeight
extern std::function<int()> colorDepth;             // empty: backend::ScreenColorDepth
extern std::optional<int> startupShowMode;          // none: backend::StartupShowMode

}  // namespace vcl::seams

/*
 * Each setter overwrites one variable in seams, so the last call counts; ResetStartupShowMode
 * empties the stored mode again.
 */
#include "vcl/testing.h"

#include "vcl/seams.h"

namespace vcl {

void SetTextHeightProbe(std::function<int(const TFont&)> probe) { seams::textHeight = std::move(probe); }
void SetDisplayColorDepthSource(std::function<int()> source) { seams::colorDepth = std::move(source); }
void SetStartupShowMode(int mode) { seams::startupShowMode = mode; }
void ResetStartupShowMode() { seams::startupShowMode.reset(); }

}  // namespace vcl

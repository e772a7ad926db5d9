#pragma once
// The soil springs of one iteration: every curve linearised at the current
// deflections and added to the working loads and springs.

#include "model/curves.h"
#include "model/wall_model.h"

namespace korven {

class OutChannel;

// Adds P0 to Q, KS to S and p/h to the soil reaction at the stations the curves
// cover. A segment whose TO lies above its FROM writes its error to the report
// and throws AnalysisStop; a negative continuation flag ends the list the same
// way without a message. Continued curves get FROM = TO once paired, and keep
// it for later iterations.
void add_soil_contributions(WallModel& wall, CurveTable& table, int n, double h,
                            OutChannel& report);

}  // namespace korven

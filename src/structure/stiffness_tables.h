#pragma once
// Moment-curvature tables of the nonlinear cross sections: user-defined
// tables and generated sets, their echo, and the table each section uses.

#include <vector>

#include "model/sections.h"
#include "report/channel.h"
#include "report/units.h"

namespace korven {
struct RunContext;
}

namespace korven::structure {

// Reads and echoes both kinds of table after the cross sections, then gives
// every nonlinear section its moment-curvature table (set 1).
void read_stiffness_tables(RunContext& ctx);

// Block of one cross section: its number, the thrust and the points.
void echo_stiffness_block(OutChannel& out, const UnitLabels& labels, int section,
                          const StiffnessSet& set);

}  // namespace korven::structure

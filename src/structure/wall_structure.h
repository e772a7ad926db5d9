#pragma once
// The wall structure phase of a problem: wall sections, cross sections and
// their moment-curvature tables, read and echoed.

namespace korven {

struct RunContext;

// With no wall sections writes the section separator; a negative number of
// them ends the analysis without a message.
void read_wall_structure(RunContext& ctx);

}  // namespace korven

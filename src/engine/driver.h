#pragma once

namespace korven {

struct RunContext;

// Runs every problem of the input data file on the open channels, ending with
// END OF ANALYSIS. Throws RunStop for a run stop; everything else is reported.
void run_problems(RunContext& ctx);

}  // namespace korven

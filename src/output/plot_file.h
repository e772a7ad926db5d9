#pragma once
// The result block of the plot data file.

namespace korven {

struct RunContext;

// Writes the result block of the problem just finished: between problems
// (`between_problems`, where an end-of-problem value of 9 makes the stage value
// 2) or at the end of the run.
void write_result_block(RunContext& ctx, bool between_problems);

}  // namespace korven

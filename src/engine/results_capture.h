#pragma once
// The structured results of a problem, taken from the run's tables as the
// phases finish. Nothing here prints; every function does nothing unless the
// caller asked for results.

namespace korven {

struct RunContext;
struct IterationResult;

// A new problem's entry, after its title and first control record were read.
void begin_problem_result(RunContext& ctx);
// The pressure table that loads the wall, after the earth pressure phase.
void capture_earth_pressure(RunContext& ctx);
// The curve table, after the p-y phase.
void capture_py_curves(RunContext& ctx);
// One monitoring row of the iteration.
void capture_monitor_row(RunContext& ctx, int iteration, int nodes_over_tolerance,
                         double largest_change);
// Stations, supports, restraints and node reactions of a closed iteration.
void capture_solution(RunContext& ctx, const IterationResult& result);

}  // namespace korven

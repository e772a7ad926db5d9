#pragma once
// The nonlinear iteration: the wall is solved again and again with the soil
// springs linearised at the last deflections until the deflections settle.

#include <functional>

namespace korven {

struct RunContext;

// Told of every monitoring row as it is written: iteration, stations over the
// tolerance, largest change. The engine keeps the rows for the structured results.
using MonitorRowSink =
    std::function<void(int iteration, int nodes_over_tolerance, double largest_change)>;

enum class IterationOutcome {
  kClosed,              // closed within the tolerance, or a single pass
  kLimitReached,        // iteration limit reached outside the tolerance
  kDeflectionExceeded,  // some station beyond the maximum allowable deflection
  kFailed,              // singular equations, or a result that is not finite
};

enum class SolveFailure {
  kNone,
  kSingular,   // no equation left at `failed_station`: the wall is not held there
  kNotFinite,  // a deflection or a derived result at `failed_station` is not finite
};

struct IterationResult {
  IterationOutcome outcome = IterationOutcome::kClosed;
  int iterations = 0;    // as the results heading prints it
  int excess_count = 0;  // stations beyond the maximum allowable deflection
  int relaxations = 0;   // dampings of a two-state oscillation
  SolveFailure failure = SolveFailure::kNone;
  int failed_station = 0;
};

// Relaxation factor of the k-th damping of a two-state oscillation (k from 0):
// 0.5, 0.25, 0.75, 0.125, ... always below 1.
double relaxation_factor(int k);

// Runs the iteration of one problem, writing the monitoring table to the
// iteration monitor file. The problem heading must already be repeated.
IterationResult run_iteration(RunContext& ctx, const MonitorRowSink& on_monitor_row = {});

}  // namespace korven

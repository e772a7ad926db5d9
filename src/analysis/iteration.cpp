/*
 * Repeats the wall solve until the deflections settle. On each pass run_iteration resets the
 * working values, adds the soil curves' contributions and solves; it then tests for a failed
 * solve, excess deflection and closure, in that order. If none ends the loop, the deflections are
 * kept as history and the stiffness is recomputed for the next pass. From pass 41 on, deflections
 * that flip between two states are mixed with the previous ones. The wall model in the run context
 * carries the state from pass to pass.
 */
#include "analysis/iteration.h"

#include <cmath>

#include "analysis/soil_springs.h"
#include "analysis/solver.h"
#include "analysis/station_ei.h"
#include "report/layout.h"
#include "run/run_context.h"

namespace korven {

namespace {

// Deflections of stations 0..N of the last three iterations.
struct History {
  // y1 is the latest stored pass and y3 the oldest. All three hold data from pass 4 on, well
  // before alternating first reads them.
  StationArray<double> y1, y2, y3;
};

void copy_stations(StationArray<double>& to, const StationArray<double>& from, int n) {
  for (int j = 0; j <= n; ++j) to[j] = from[j];
}

void write_monitor_heading(OutChannel& monitor) {
  write(monitor, KORVEN_LAYOUT("/,/,'     ITERATION MONITORING',/,'     --------------------',/,/,"
                               "'    ITER     NODES      MAX. CHANGE     DEF.  ',"
                               "'      DEF.        DEF.        DEF. ',/,"
                               "'            EXC. TOL.    DEFLECTION    NODE 0 ',"
                               "'     NODE 1      NODE 2      NODE 3',/,"
                               "'    ----    ---------   -----------    ------ ',"
                               "'     ------      ------      ------'"));
}

void start_working_values(WallModel& wall, int n) {
  for (int s = -1; s <= n + 1; ++s) {
    // Starting from the base values keeps one pass's soil contributions from piling up on those of
    // the next.
    wall.q[s] = wall.base_q[s];
    wall.s[s] = wall.base_s[s];
    wall.soil_reaction[s] = 0.0;
  }
}

// True if each station is back where it was two passes ago, for both the current and the previous
// pass. The negated comparison makes a NaN count as not alternating.
bool alternating(const WallModel& wall, const History& h, int n, double tol) {
  for (int j = 0; j <= n; ++j) {
    if (!(std::fabs(wall.y[j] - h.y2[j]) <= tol)) return false;
    if (!(std::fabs(h.y1[j] - h.y3[j]) <= tol)) return false;
  }
  return true;
}

void relax(WallModel& wall, const History& h, int n, double w) {
  for (int j = 0; j <= n; ++j) wall.y[j] = w * wall.y[j] + (1.0 - w) * h.y1[j];
}

// Zero moment at every tie back but the first, and at every strut but the first.
void apply_hinges(RunContext& ctx) {
  const ControlParameters& c = ctx.control;
  if (c.hinge_option != 1 || (c.ntb <= 0 && c.nst <= 0)) return;
  const SupportTable& t = ctx.supports;
  for (std::size_t i = 0; i < t.entries.size(); ++i) {
    const Support& s = t.entries[i];
    // Relies on tie backs standing before struts. With two of each, entries 0 and 2 are the first
    // of their kind, and entries 1 and 3 get the hinge.
    const bool first_of_kind =
        (s.kind == SupportKind::kTieBack && i == 0) ||
        (s.kind == SupportKind::kStrut && i == static_cast<std::size_t>(t.tie_backs));
    if (!first_of_kind && s.station >= 0 && s.station <= c.n) ctx.wall.ei[s.station] = 0.0;
  }
}

IterationResult failed_solve(const SolveStats& stats, int iterations, int relaxations) {
  IterationResult r{IterationOutcome::kFailed, iterations, 0, relaxations};
  if (stats.singular_station != kNoStation) {
    r.failure = SolveFailure::kSingular;
    r.failed_station = stats.singular_station;
  } else {
    r.failure = SolveFailure::kNotFinite;
    r.failed_station = stats.non_finite_station;
  }
  return r;
}

}  // namespace

// Spreads the weights evenly over 0 to 1 in ever finer cycles, so that no single weight is tried
// forever: 0.5, then 0.25 and 0.75, then 0.125, 0.375, 0.625 and 0.875. A cycle of m values covers
// k from m - 1 to 2m - 2; k = 127 goes back to 63.
double relaxation_factor(int k) {
  if (k <= 0) return 0.5;
  // Past the cycle of m = 64 the cycle repeats, so the factor stays below 1.
  if (k >= 127) k = 63 + (k - 63) % 64;
  int m = 2;
  while (k >= 2 * m - 1) m *= 2;
  return (k - m + 1.5) / m;
}

IterationResult run_iteration(RunContext& ctx, const MonitorRowSink& on_monitor_row) {
  WallModel& wall = ctx.wall;
  const ControlParameters& c = ctx.control;
  const int n = c.n;
  const double tol = c.closure_tolerance;

  compute_station_ei(wall, ctx.sections, c, EiPass::kBeforeIteration);
  for (int s = -3; s <= n + 3; ++s) wall.y[s] = 0.0;

  write_monitor_heading(ctx.monitor);
  const bool single_pass = c.kmaxit == 0;
  const int limit = single_pass ? 1 : c.kmaxit;
  History history;
  if (single_pass) {
    write(ctx.monitor, KORVEN_LAYOUT("/,'                    '"));
  } else {
    copy_stations(history.y1, wall.y, n);
  }

  int relaxations = 0;
  int last_change_count = 0;
  for (int iter = 1;; ++iter) {
    if (iter > limit) {
      // Closure inside the loop needs three passes, so with a limit of 1 or 2 an unchanged last
      // pass is recognised here.
      return {last_change_count == 0 ? IterationOutcome::kClosed : IterationOutcome::kLimitReached,
              limit, 0, relaxations};
    }
    start_working_values(wall, n);
    if (!ctx.curves.curves.empty()) {
      add_soil_contributions(wall, ctx.curves, n, c.h, ctx.report);
    }
    const SolveStats stats = solve(wall, c);
    last_change_count = stats.change_count;
    if (!stats.solved()) return failed_solve(stats, single_pass ? 0 : iter, relaxations);
    if (single_pass) return {IterationOutcome::kClosed, 0, 0};

    write(ctx.monitor, KORVEN_LAYOUT("3X,I4,6X,I4,6X,1P,5E12.3"), iter, stats.change_count,
          stats.largest_change, wall.y[0], wall.y[1], wall.y[2], wall.y[3]);
    if (on_monitor_row) on_monitor_row(iter, stats.change_count, stats.largest_change);
    if (stats.excess_count > 0) {
      return {IterationOutcome::kDeflectionExceeded, iter, stats.excess_count, relaxations};
    }
    if (iter >= 3 && stats.change_count == 0) {
      return {IterationOutcome::kClosed, iter, 0, relaxations};
    }
    if (iter >= 41 && alternating(wall, history, n, tol)) {
      relax(wall, history, n, relaxation_factor(relaxations));
      ++relaxations;
    }
    // The oldest copy moves first; in the reverse order all three would end up equal.
    if (iter >= 4) copy_stations(history.y3, history.y2, n);
    if (iter >= 3) copy_stations(history.y2, history.y1, n);
    copy_stations(history.y1, wall.y, n);

    compute_station_ei(wall, ctx.sections, c, EiPass::kAfterIteration, ctx.wall_info.wa);
    // Must follow the stiffness update, which could otherwise overwrite the zeros.
    apply_hinges(ctx);
  }
}

}  // namespace korven

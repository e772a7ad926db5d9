/*
 * Copies what the steps of a problem leave in the run context into the result tables a caller gets
 * back. begin_problem_result adds an entry and the later captures fill the last one, so it has to
 * come first for each problem; when results are not collected, they do nothing. The driver calls
 * each capture once its data exist: pressure and curves after their steps, monitor rows during the
 * iteration, the solution at the end. Later steps may change or reset the model, so the values are
 * copied.
 */
#include "engine/results_capture.h"

#include <cstddef>

#include "analysis/iteration.h"
#include "korven/columns.h"
#include "run/run_context.h"

namespace korven {

namespace {

// Null tells the captures to do nothing. The pointer goes into ctx.results and must not be kept
// across the next begin_problem_result, which may move the entries.
ProblemResult* current(RunContext& ctx) {
  if (!ctx.collect_results || ctx.results.empty()) return nullptr;
  return &ctx.results.back();
}

void capture_stations(const RunContext& ctx, StationTable& t) {
  const WallModel& w = ctx.wall;
  const int n = ctx.control.n;
  // n increments have n + 1 stations, both ends included: n = 4 with h = 0.5 gives five rows, at
  // depths 0 to 2.
  const auto rows = static_cast<std::size_t>(n + 1);
  for (auto* column : {&t.depth, &t.deflection, &t.slope, &t.moment, &t.shear, &t.soil_reaction,
                       &t.net_force, &t.ei}) {
    column->reserve(rows);
  }
  t.station.reserve(rows);
  for (int i = 0; i <= n; ++i) {
    t.station.push_back(i);
    t.depth.push_back(i * ctx.control.h);
    t.deflection.push_back(w.y[i]);
    t.slope.push_back(w.slope[i]);
    t.moment.push_back(w.moment[i]);
    t.shear.push_back(w.shear[i]);
    t.soil_reaction.push_back(w.soil_reaction[i]);
    t.net_force.push_back(w.net_force[i]);
    t.ei.push_back(w.ei[i]);
  }
}

// Each support adds one value to each of these columns, so the same index means the same support
// in all of them; a value that does not apply must still be filled in.
void capture_supports(const RunContext& ctx, SupportResults& r) {
  const SupportTable& table = ctx.supports;
  for (std::size_t i = 0; i < table.entries.size(); ++i) {
    const Support& s = table.entries[i];
    const bool tie_back = s.kind == SupportKind::kTieBack;
    const auto tie_backs = static_cast<std::size_t>(table.tie_backs);
    r.kind.push_back(
        static_cast<int>(tie_back ? SupportKindCode::TieBack : SupportKindCode::Strut));
    // Relies on the tie-backs standing before the struts in the table, as both kinds are numbered
    // from 1. With two tie-backs, the entry at index 2 is strut 2 + 1 - 2 = 1.
    r.number.push_back(static_cast<int>(tie_back ? i + 1 : i + 1 - tie_backs));
    r.station.push_back(s.station);
    r.depth.push_back(s.depth);
    r.spacing.push_back(s.spacing);
    r.area.push_back(s.area);
    r.angle.push_back(s.angle);
    // A strut gets zero here whatever its entry holds, which keeps the columns equally long.
    r.prestress.push_back(tie_back ? s.prestress : 0.0);
    r.horizontal_force.push_back(s.horizontal_force);
    r.force_per_station.push_back(s.force_per_station);
    r.force_per_support.push_back(s.force_per_support);
    r.wale_reaction.push_back(s.wale_reaction);
    r.wale_load.push_back(s.wale_load);
    r.wale_moment.push_back(s.wale_moment);
  }
}

// Station n is the lower limit of the wall and still belongs to it.
bool on_wall(const RunContext& ctx, int station) {
  return station >= 0 && station <= ctx.control.n;
}

void capture_restraints(const RunContext& ctx, RestraintResults& r) {
  for (const Restraint& restraint : ctx.restraints.entries) {
    // Both ends of the range count. Stations off the wall are skipped one by one, so a restraint
    // that reaches past an end keeps its other stations, and two restraints on one station give
    // two rows.
    for (int s = restraint.from; s <= restraint.to; ++s) {
      if (!on_wall(ctx, s)) continue;
      r.station.push_back(s);
      r.depth.push_back(s * ctx.control.h);
      // Force and moment follow from the solved deflection and slope and take their signs from
      // them, so this is right only after the wall has closed.
      r.force.push_back(restraint.s * ctx.wall.y[s]);
      r.moment.push_back(restraint.r * ctx.wall.slope[s]);
    }
  }
}

void capture_node_reactions(const RunContext& ctx, NodeReactions& r) {
  // The count in the control data decides whether the list applies to this problem; with none
  // specified the list is not looked at.
  if (ctx.control.ndefl <= 0) return;
  for (const SpecifiedDeflection& d : ctx.wall.specified) {
    if (!on_wall(ctx, d.station)) continue;
    r.station.push_back(d.station);
    r.depth.push_back(d.station * ctx.control.h);
    // The net force the solution leaves at a station of given deflection is reported as the
    // reaction there.
    r.force.push_back(ctx.wall.net_force[d.station]);
  }
}

CurveSource source_of(CurveOrigin origin) {
  switch (origin) {
    case CurveOrigin::kGenerated:
      return CurveSource::Generated;
    case CurveOrigin::kRetainedSpring:
      return CurveSource::RetainedSpring;
    case CurveOrigin::kUser:
      // Leaves the switch for the common return, which also serves a value outside the
      // enumeration.
      break;
  }
  return CurveSource::User;
}

}  // namespace

void begin_problem_result(RunContext& ctx) {
  if (!ctx.collect_results) return;
  ProblemResult r;
  // Only the number is set now; analyse_in replaces the whole summary after the run, when the
  // outcome is known.
  r.summary.problem = ctx.driver.problem_counter;
  r.unit_system = ctx.control.unit_system;
  r.units = unit_names(r.unit_system);
  std::string title = ctx.driver.current_title.substr(0, 70);
  // For an all-blank title find_last_not_of gives npos, and adding 1 wraps to 0, so the whole
  // title is erased.
  title.erase(title.find_last_not_of(' ') + 1);
  r.title = std::move(title);
  ctx.results.push_back(std::move(r));
}

void capture_earth_pressure(RunContext& ctx) {
  ProblemResult* r = current(ctx);
  if (r == nullptr) return;
  if (const WallInformation& w = ctx.wall_info; w.read) {
    r->levels = WallLevels{w.h, w.xw, w.xwe};
  }
  // The levels above are given even when this problem has no pressure table to copy.
  if (ctx.control.earth_pressure_option < 1) return;
  EarthPressureTable& t = r->earth_pressure;
  for (const PressureRow& row : ctx.earth_pressure.table.rows) {
    t.depth.push_back(row.depth());
    // The numbers pick columns of PressureRow and are not in order here, so a change to the
    // numbering there has to be followed in each of these lines.
    t.pressure.push_back(row.col(12));
    t.soil.push_back(row.col(7));
    t.water.push_back(row.col(8));
    t.uniform_surcharge.push_back(row.col(9));
    t.surcharge.push_back(row.col(10));
    t.envelope.push_back(row.col(11));
    t.cohesion.push_back(row.col(13));
  }
}

void capture_py_curves(RunContext& ctx) {
  ProblemResult* r = current(ctx);
  if (r == nullptr) return;
  const double h = ctx.control.h;
  for (const PyCurve& c : ctx.curves.curves) {
    PyCurveResult out;
    out.source = source_of(c.origin);
    out.station = c.from;
    out.depth = c.depth;
    // Only the first npts entries of y and p are points of the curve; npts must not be more than
    // either holds.
    const auto count = static_cast<std::size_t>(c.npts);
    out.y.assign(c.y.begin(), c.y.begin() + static_cast<std::ptrdiff_t>(count));
    out.p.reserve(count);
    // Dividing by the increment length turns a value per station into one per unit of length: 500
    // with h = 2 gives 250. A zero h leaves the value as it is instead of dividing by it.
    for (std::size_t i = 0; i < count; ++i) out.p.push_back(h != 0.0 ? c.p[i] / h : c.p[i]);
    r->py_curves.push_back(std::move(out));
  }
}

// Called back by run_iteration through solve_wall, so the rows collected so far remain also for a
// problem that does not close.
void capture_monitor_row(RunContext& ctx, int iteration, int nodes_over_tolerance,
                         double largest_change) {
  ProblemResult* r = current(ctx);
  if (r == nullptr) return;
  MonitorRows& m = r->monitor;
  m.iteration.push_back(iteration);
  m.nodes_over_tolerance.push_back(nodes_over_tolerance);
  m.largest_change.push_back(largest_change);
  // Reads the first four stations whatever n is, so the deflection array must have at least four
  // entries.
  m.y0.push_back(ctx.wall.y[0]);
  m.y1.push_back(ctx.wall.y[1]);
  m.y2.push_back(ctx.wall.y[2]);
  m.y3.push_back(ctx.wall.y[3]);
}

void capture_solution(RunContext& ctx, const IterationResult& result) {
  ProblemResult* r = current(ctx);
  if (r == nullptr) return;
  // Set for each outcome, so the grid is known even where the tables below stay empty.
  r->increments = ctx.control.n;
  r->increment_length = ctx.control.h;
  // solve_wall has already changed a closed iteration with a non-finite result into a failed one,
  // so such a wall leaves no tables either.
  if (result.outcome != IterationOutcome::kClosed) return;
  capture_stations(ctx, r->stations);
  capture_supports(ctx, r->supports);
  capture_restraints(ctx, r->restraints);
  capture_node_reactions(ctx, r->node_reactions);
}

UnitNames unit_names(int unit_system) {
  const auto label = [unit_system](UnitKind kind) {
    return std::string(unit_label(kind, unit_system));
  };
  // The labels are matched to the members of UnitNames by position, so the two orders must change
  // together.
  return UnitNames{label(UnitKind::Length),    label(UnitKind::Force),
                   label(UnitKind::Moment),    label(UnitKind::ForcePerLength),
                   label(UnitKind::Stiffness), label(UnitKind::SupportLength)};
}

}  // namespace korven

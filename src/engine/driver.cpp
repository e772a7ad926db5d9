#include "engine/driver.h"

#include <cctype>
#include <cmath>
#include <string>
#include <string_view>

#include "analysis/iteration.h"
#include "analysis/solver.h"
#include "engine/results_capture.h"
#include "input/control.h"
#include "output/plot_file.h"
#include "output/results.h"
#include "pressure/earth_pressure.h"
#include "report/frame.h"
#include "report/layout.h"
#include "run/run_context.h"
#include "run/stops.h"
#include "soil/py_framework.h"
#include "structure/stiffness_load.h"
#include "structure/wall_structure.h"

namespace korven {

namespace {

std::string upper(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return s;
}

void report_read_error(RunContext& ctx, const ReadError& e) {
  ctx.driver.read_error_line = e.line();
  const std::string where = upper(ctx.driver.reading);
  write(ctx.report,
        KORVEN_LAYOUT("/,/,'     ERROR STOP -- INPUT DATA FILE LINE ',I0,': EXPECTED ',A,"
                      "', FOUND ',A,/,'     WHILE READING ',A"),
        e.line(), upper(e.expected()),
        e.found() == "end of file" ? std::string("END OF FILE") : printable(e.found()), where);
}

void read_title(RunContext& ctx) {
  ctx.driver.reading = "the title record";
  ctx.driver.current_title = ctx.in().read_title(deck::kTitle, 70, 80);
  ctx.driver.problem_counter += 1;
  ctx.driver.end_of_problem = 0;
  ctx.driver.failure_flag = 0;
  if (ctx.driver.problem_counter == 1) ctx.driver.first_title = ctx.driver.current_title;
}

void write_heading(RunContext& ctx, OutChannel& out) {
  write_problem_heading(out, ctx.control.stage_count, ctx.driver.problem_counter,
                        ctx.driver.current_title, ctx.driver.first_title);
}

// One line per method option that is on, so that a report says which method made it.
void write_method_lines(RunContext& ctx) {
  if (ctx.method.active_load_once) {
    write(ctx.report, KORVEN_LAYOUT("6X,'ACTIVE LOAD BELOW THE EXCAVATION COUNTED ONCE: ',"
                                    "'P-Y CURVES THROUGH THE ORIGIN'"));
  }
  if (ctx.method.supports_on_deflected_wall) {
    write(ctx.report, KORVEN_LAYOUT("6X,'SUPPORTS ACT ON THE DEFLECTION CHANGE SINCE THE STAGE ',"
                                    "'BEFORE THEIR INSTALLATION'"));
  }
}

void write_frame(RunContext& ctx) {
  if (ctx.driver.problem_counter > 1) write(ctx.report, KORVEN_LAYOUT("/"));
  write_banner(ctx.report, ctx.files.version);
  write_file_lines(ctx.report, ctx.files.input_path, ctx.files.report_path, ctx.files.plot_path);
  write_date_block(ctx.report, ctx.clock());
  for (OutChannel* out : {&ctx.report, &ctx.monitor}) {
    write(*out, KORVEN_LAYOUT(""));
    write_heading(ctx, *out);
  }
  write_method_lines(ctx);
}

bool supports_carry_over(const RunContext& ctx) {
  return ctx.method.supports_on_deflected_wall && ctx.control.stage_count > 1;
}

// Deflection of the last closed stage at a depth, linear between its stations.
double deflection_before(const StageMemory& m, double depth) {
  const std::vector<double>& d = m.depth;
  if (d.empty()) return 0.0;
  if (depth <= d.front()) return m.deflection.front();
  for (std::size_t i = 1; i < d.size(); ++i) {
    if (depth <= d[i]) {
      const double r = (depth - d[i - 1]) / (d[i] - d[i - 1]);
      return m.deflection[i - 1] + r * (m.deflection[i] - m.deflection[i - 1]);
    }
  }
  return m.deflection.back();
}

// A support already present in the stage before keeps the deflection it was
// installed on; a new one is installed on the wall as the last stage left it.
// The spring S*(y - y0) puts S*y0 on the load side.
void install_supports(RunContext& ctx) {
  if (!supports_carry_over(ctx)) return;
  const StageMemory& m = ctx.stage_memory;
  for (Support& s : ctx.supports.entries) {
    if (s.station < 0 || s.station > ctx.control.n) continue;
    double y0 = deflection_before(m, s.station * ctx.control.h);
    for (const InstalledSupport& before : m.supports) {
      if (before.kind == s.kind && before.station == s.station) y0 = before.deflection_before;
    }
    s.deflection_before = y0;
    ctx.wall.base_q[s.station] += s.stiffness * y0;
  }
}

void remember_stage(RunContext& ctx, bool closed) {
  if (!supports_carry_over(ctx)) return;
  StageMemory& m = ctx.stage_memory;
  m.supports.clear();
  for (const Support& s : ctx.supports.entries) {
    m.supports.push_back({s.kind, s.station, s.deflection_before});
  }
  // A stage that did not close leaves the deflections of the last one that did.
  if (!closed) return;
  m.depth.clear();
  m.deflection.clear();
  for (int i = 0; i <= ctx.control.n; ++i) {
    m.depth.push_back(i * ctx.control.h);
    m.deflection.push_back(ctx.wall.y[i]);
  }
}

// Everything the stiffness and load data and the earth pressure add to, empty
// for every problem so that nothing leaks from the one before.
void reset_wall_model(RunContext& ctx) {
  reset_model(ctx.wall, ctx.control.n);
  ctx.supports.clear();
  ctx.restraints.clear();
}

// A NaN wins, so that a summary can never hide one.
double largest_abs(const StationArray<double>& v, int n, int& at) {
  double best = 0.0;
  at = 0;
  for (int i = 0; i <= n; ++i) {
    if (std::isnan(v[i])) {
      at = i;
      return v[i];
    }
    if (std::fabs(v[i]) > best) {
      best = std::fabs(v[i]);
      at = i;
    }
  }
  return best;
}

void summarise(RunContext& ctx, const IterationResult& r) {
  ProblemSummary& s = ctx.summaries.back();
  s.unit_system = ctx.control.unit_system;
  s.iterations = r.iterations;
  switch (r.outcome) {
    case IterationOutcome::kClosed:
      s.outcome = ProblemOutcome::Completed;
      break;
    case IterationOutcome::kLimitReached:
      s.outcome = ProblemOutcome::NotClosed;
      return;
    case IterationOutcome::kDeflectionExceeded:
      s.outcome = ProblemOutcome::DeflectionExceeded;
      s.stations_exceeded = r.excess_count;
      return;
    case IterationOutcome::kFailed:
      s.outcome = ProblemOutcome::Failed;
      s.failure = failure_text(r);
      return;
  }
  const double h = ctx.control.h;
  const int n = ctx.control.n;
  int at = 0;
  s.max_deflection = largest_abs(ctx.wall.y, n, at);
  s.max_deflection_depth = at * h;
  s.max_moment = largest_abs(ctx.wall.moment, n, at);
  s.max_moment_depth = at * h;
  s.max_shear = largest_abs(ctx.wall.shear, n, at);
  s.max_shear_depth = at * h;
  s.max_soil_reaction = largest_abs(ctx.wall.soil_reaction, n, at);
  s.max_soil_reaction_depth = at * h;
}

// Step 14: the heading again, the iteration and the results block.
void solve_wall(RunContext& ctx) {
  write_heading(ctx, ctx.report);
  IterationResult r = run_iteration(ctx, [&ctx](int iteration, int over, double change) {
    capture_monitor_row(ctx, iteration, over, change);
  });
  if (r.outcome == IterationOutcome::kClosed) {
    derive_station_results(ctx.wall, ctx.control);
    const int bad = first_non_finite_result(ctx.wall, ctx.control.n);
    if (bad != kNoStation) {
      r.outcome = IterationOutcome::kFailed;
      r.failure = SolveFailure::kNotFinite;
      r.failed_station = bad;
    } else {
      ctx.driver.row_counter = static_cast<int>(ctx.wall.result_rows.size());
      ctx.driver.any_results = true;
    }
  }
  write_results(ctx, r);
  remember_stage(ctx, r.outcome == IterationOutcome::kClosed);
  ctx.driver.failure_flag = r.outcome == IterationOutcome::kClosed ? 0 : 1;
  summarise(ctx, r);
  capture_solution(ctx, r);
}

// Steps of one problem up to its end-of-problem record.
void run_problem(RunContext& ctx) {
  ProblemSummary summary;
  summary.problem = ctx.driver.problem_counter;
  ctx.summaries.push_back(summary);
  begin_problem_result(ctx);

  select_unit_labels(ctx);
  read_control_parameters(ctx);
  read_specified_deflections(ctx);
  reset_wall_model(ctx);
  read_wall_structure(ctx);
  if (ctx.control.nwsec > 0) read_stiffness_and_load_data(ctx);
  run_earth_pressure_step(ctx);
  capture_earth_pressure(ctx);
  check_end_of_wall(ctx);
  build_curve_table(ctx);
  capture_py_curves(ctx);
  install_supports(ctx);
  solve_wall(ctx);

  ctx.driver.reading = "the end-of-problem record";
  ctx.in().read(deck::kEndOfProblem, {ctx.driver.end_of_problem});
}

bool another_problem_follows(const RunContext& ctx) {
  const int eop = ctx.driver.end_of_problem;
  return eop != 0 && eop != ctx.control.stage_count;
}

void end_of_run(RunContext& ctx, bool ended_early) {
  write_closing_lines(ctx.report);
  write_closing_lines(ctx.monitor);
  // A run stopped before any problem had results has no result block.
  if (!(ended_early && !ctx.driver.any_results)) write_result_block(ctx, false);
}

}  // namespace

void run_problems(RunContext& ctx) {
  bool ended_early = false;
  try {
    try {
      for (;;) {
        read_title(ctx);
        read_first_control_record(ctx);
        write_frame(ctx);
        run_problem(ctx);
        if (!another_problem_follows(ctx)) break;
        write_result_block(ctx, true);
      }
    } catch (const ReadError& e) {
      report_read_error(ctx, e);
      throw AnalysisStop();
    }
  } catch (const AnalysisStop& stop) {
    ended_early = true;
    ctx.driver.stopped_on_error = stop.is_error();
  } catch (const RunStop&) {
    throw;
  } catch (const std::exception& e) {
    // A fault of the engine itself: say so in the report rather than crash the host.
    write(ctx.report, KORVEN_LAYOUT("/,/,'     ERROR STOP -- INTERNAL ERROR: ',A"), e.what());
    ctx.driver.stopped_on_error = true;
    ended_early = true;
  }
  end_of_run(ctx, ended_early);
}

}  // namespace korven

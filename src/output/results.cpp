/*
 * Prints a problem's results to the report and works out the forces in its supports. write_results
 * gives the iteration count and the outcome, and goes no further unless the iteration closed. For
 * a closed analysis it first turns the deflections into support forces, stored in the support
 * entries, and then prints the station, restraint, tie back, strut and node reaction tables from
 * those entries and the wall arrays. The forces have to come before the tables, because the row
 * writers only read them.
 */
#include "output/results.h"

#include <algorithm>
#include <cmath>

#include "analysis/iteration.h"
#include "run/run_context.h"
#include "report/layout.h"

namespace korven {

namespace {

constexpr double kPi = 3.1415998935699463;  // the single-precision value of 3.1416

double station_depth(const RunContext& ctx, int station) {
  return ctx.control.feet_or_metres(station * ctx.control.h);
}

// Force per support from a force per station: the support carries the wall
// width of its spacing; English spacings are in feet.
double per_support(const RunContext& ctx, double force, double spacing) {
  // English spacings go to inches to match the strip width, so the quotient is the number of
  // strips one support carries. A spacing of 6 ft with a strip width of 12 gives 72 / 12 = 6, and
  // 500 per station becomes 3000 per support.
  const double spacing_in_wall_units = ctx.control.english() ? 12.0 * spacing : spacing;
  return spacing_in_wall_units * force / ctx.control.strip_width;
}

// The loop sends the same text to the report and to the monitor, so a new outcome needs only one
// case here.
void write_outcome(RunContext& ctx, const IterationResult& r) {
  for (OutChannel* out : {&ctx.report, &ctx.monitor}) {
    switch (r.outcome) {
      case IterationOutcome::kDeflectionExceeded:
        write(*out,
              KORVEN_LAYOUT("/,'     ***** MAX ALLOWABLE DEFLECTION EXCEEDED AT ***',I4,"
                            "'  *** STATIONS *****'"),
              r.excess_count);
        break;
      case IterationOutcome::kLimitReached:
        write(*out, KORVEN_LAYOUT("/,'     ***** MAXIMUM NUMBER OF ITERATIONS  REACHED *****',/,"
                                  "'     ***** SOLUTION NOT CLOSED WITHIN SPECIFIED',"
                                  "' TOLERANCE *****'"));
        break;
      case IterationOutcome::kClosed:
        write(*out, KORVEN_LAYOUT("/,'     ***** ANALYSIS COMPLETED *****'"));
        break;
      case IterationOutcome::kFailed:
        write(*out, KORVEN_LAYOUT("/,'     ***** SOLUTION FAILED -- ',A,' *****'"),
              failure_text(r));
        // Only singular equations get this second line: they have no unique solution, which is
        // what a wall without enough support leads to. Results that are not finite do not by
        // themselves point to that cause.
        if (r.failure == SolveFailure::kSingular) {
          write(*out, KORVEN_LAYOUT("'     ***** THE SUPPORTS, RESTRAINTS, SOIL AND SPECIFIED',"
                                    "' DEFLECTIONS DO NOT HOLD THE WALL *****'"));
        }
        break;
    }
  }
}

void write_station_table(RunContext& ctx) {
  const UnitLabels& l = ctx.labels;
  const WallModel& w = ctx.wall;
  OutChannel& out = ctx.report;
  write(out, KORVEN_LAYOUT("/,'   STA I      X         DEFL.       SLOPE     ',"
                           "' MOMENT      SHEAR    SOIL_REACT NET_FORCE/STA ','   EI'"));
  write(out,
        KORVEN_LAYOUT("12X,A3,9X,A3,10X,'RAD',6X,A3,A1,A2,7X,A4,3X,4X,A3,'/',A2,7X,A4,6X,"
                      "A3,A1,A2,A2,A1,/,'   ------    ----        ----       -----     ',"
                      "' ------      ------    ---------   ---------   ','---------'"),
        l.foot, l.length, l.short_force, l.dash, l.short_length, l.force, l.short_force,
        l.short_length, l.force, l.short_force, l.dash, l.short_length, l.power, l.digit2);
  // Stations 0 to N make N + 1 rows, so 100 increments print 101. The arrays also hold stations
  // beyond both ends of the wall, which are left out here. Soil reaction is per unit length while
  // net force is per station, so the two columns cannot be compared directly.
  for (int i = 0; i <= ctx.control.n; ++i) {
    write(out, KORVEN_LAYOUT("2X,I4,2X,1P,E10.3,1P,7E12.3"), i, station_depth(ctx, i), w.y[i],
          w.slope[i], w.moment[i], w.shear[i], w.soil_reaction[i], w.net_force[i], w.ei[i]);
  }
}

void write_restraint_results(RunContext& ctx) {
  if (ctx.restraints.entries.empty()) return;
  const UnitLabels& l = ctx.labels;
  OutChannel& out = ctx.report;
  write(out,
        KORVEN_LAYOUT("/,/,'     LATERAL AND ROTATIONAL RESTRAINT RESULTS',/,"
                      "'     ----------------------------------------',/,/,"
                      "'     STA         X             FORCE           MOMENT',/,"
                      "'               ',A3,14X,A3,11X,A3,'-',A3,/,"
                      "'    -----    ---------       ---------       ---------'"),
        l.foot, l.short_force, l.short_force, l.length);
  // Each record prints its own rows. A station inside two overlapping ranges therefore appears
  // twice, each time with that record's share and not the sum.
  for (const Restraint& r : ctx.restraints.entries) {
    // Rows for the wall's stations only: a continuation record's unused FROM
    // or TO may hold anything.
    const int first = std::max(r.from, -1), last = std::min(r.to, ctx.control.n + 1);
    // With N = 50 a record from -4 to 60 prints stations -1 to 51. A range that ends before it
    // starts, as entered or after the clamp, prints nothing.
    for (int s = first; s <= last; ++s) {
      // The products keep the sign of the deflection and the slope, not that of the reaction
      // opposing them.
      write(out, KORVEN_LAYOUT("3X,I5,2X,1P,E12.3,3(2X,1P,E15.4)"), s, station_depth(ctx, s),
            r.s * ctx.wall.y[s], r.r * ctx.wall.slope[s]);
    }
  }
}

void compute_support_forces(const RunContext& ctx, Support& s) {
  // The spring works only on the movement since the support was installed. With a load of -50, a
  // stiffness of 100, a deflection of 0.3 and 0.1 of it there before, the force is -50 - 100 * 0.2
  // = -70. Deflection is positive toward the excavation, so a negative force pulls the wall back
  // toward the soil.
  s.horizontal_force = s.load - s.stiffness * (ctx.wall.y[s.station] - s.deflection_before);
  s.force_per_station = force_along_support(s.horizontal_force, s.angle);
  s.force_per_support = per_support(ctx, s.force_per_station, s.spacing);
  // The wale takes the horizontal part of the support force, so its reaction starts from the
  // horizontal force and not from the force along the support. Only the magnitude is kept.
  const double reaction = per_support(ctx, std::fabs(s.horizontal_force), s.spacing);
  s.wale_reaction = reaction;
  // A support without spacing gets a wale load of 0 instead of a division by zero, and its wale
  // moment is then 0 as well.
  s.wale_load = s.spacing != 0.0 ? reaction / s.spacing : 0.0;
  const double divisor = ctx.control.wale_support_code == 1 ? 8.0 : 10.0;
  // The reaction is spread evenly over the spacing, and the moment is load times span squared over
  // 8 for simple supports or over 10 otherwise. A reaction of 80 at a spacing of 8 gives a load of
  // 10 and a moment of 10 * 64 / 8 = 80, or 64 with the divisor 10. The spacing stays in feet or
  // metres, so the moment is in force times that unit.
  s.wale_moment = s.wale_load * s.spacing * s.spacing / divisor;
}

void write_support_rows(RunContext& ctx, std::size_t first, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const Support& s = ctx.supports.entries[first + i];
    write(ctx.report, KORVEN_LAYOUT("1X,I5,2X,I5,2X,1P,E12.3,8(2X,1P,E15.4)"),
          static_cast<int>(i + 1), s.station, s.depth, s.horizontal_force, s.force_per_station,
          s.force_per_support);
  }
}

void write_wale_rows(RunContext& ctx, std::size_t first, std::size_t count) {
  const UnitLabels& l = ctx.labels;
  write(ctx.report,
        KORVEN_LAYOUT("/,/,'     WALES RESULTS',/,'     -------------',/,/,"
                      "'     N       TYPE               X          ',"
                      "' ANCHOR SPA.     HORIZ. REACT.       EQ. DL      ','   MAX. MOMENT',/,"
                      "'               ',15X,A3,14X,A3,15X,A3,12X,A3,'/',A3,10X,A3,'-',A3,/,"
                      "'   -----  -----------    --------------   ',"
                      "'--------------   --------------   --------------   ','--------------'"),
        l.foot, l.foot, l.short_force, l.short_force, l.foot, l.short_force, l.foot);
  // The same test on the code picks the divisor in compute_support_forces, so the printed type and
  // the moment agree only while both tests stay alike.
  const char* type = ctx.control.wale_support_code == 1 ? "SIMPLY SUP." : "CONTINUOUS ";
  for (std::size_t i = 0; i < count; ++i) {
    const Support& s = ctx.supports.entries[first + i];
    write(ctx.report, KORVEN_LAYOUT("1X,I5,4X,A11,4X,1P,E12.3,8(2X,1P,E15.4)"),
          static_cast<int>(i + 1), type, s.depth, s.spacing, s.wale_reaction, s.wale_load,
          s.wale_moment);
  }
}

void write_tie_back_heading(OutChannel& out, const UnitLabels& l) {
  write(out,
        KORVEN_LAYOUT("/,/,'     TIE BACK RESULTS',/,'     ----------------',/,/,"
                      "'     N     STA         X       ',"
                      "' HOR.FORCE/STA.     FORCE/STA.     FORCE/TIE BACK',/,"
                      "'                     ',A3,12X,A3,15X,A3,15X,A3,/,"
                      "'   -----  -----    --------    ',"
                      "' --------------   --------------   --------------'"),
        l.foot, l.short_force, l.short_force, l.short_force);
}

// Separate from the tie back heading because the titles and the unit positions differ. Both stand
// above rows from write_support_rows, so a change to its column widths has to be carried into both
// headings.
void write_strut_heading(OutChannel& out, const UnitLabels& l) {
  write(out,
        KORVEN_LAYOUT("/,/,'     STRUT/RAKER RESULTS',/,'     ------------------',/,/,"
                      "'     N     STA         X       ',"
                      "' HOR.FORCE/STA.     FORCE/STA.      FORCE/STRUT',/,"
                      "'                     ',A3,13X,A3,14X,A3,14X,A3,/,"
                      "'   -----  -----    --------    ',"
                      "' --------------   --------------   --------------'"),
        l.foot, l.short_force, l.short_force, l.short_force);
}

// The tie backs (entries 0..) or the struts (after the tie backs), each with
// their wales when wales are asked for.
void write_support_results(RunContext& ctx, SupportKind kind) {
  const bool tie_backs = kind == SupportKind::kTieBack;
  const std::size_t first = tie_backs ? 0 : static_cast<std::size_t>(ctx.supports.tie_backs);
  const auto count =
      static_cast<std::size_t>(tie_backs ? ctx.supports.tie_backs : ctx.supports.struts);
  // A group with no supports prints nothing, not even its heading.
  if (count == 0) return;
  if (tie_backs) {
    write_tie_back_heading(ctx.report, ctx.labels);
  } else {
    write_strut_heading(ctx.report, ctx.labels);
  }
  write_support_rows(ctx, first, count);
  if (ctx.control.wale_flag > 0) write_wale_rows(ctx, first, count);
}

void write_node_reactions(RunContext& ctx) {
  if (ctx.control.ndefl <= 0) return;
  const UnitLabels& l = ctx.labels;
  write(ctx.report,
        KORVEN_LAYOUT("/,/,'     NODE REACTIONS',/,'     --------------',/,/,"
                      "'     N     STA         X            FORCE    ',/,"
                      "'                     ',A3,12X,A3,/,"
                      "'   -----  -----    --------    --------------'"),
        l.foot, l.short_force);
  int i = 0;
  // Goes through the records as read, not the merged list the solver uses, so two records at one
  // station give two rows with the same force. Records that fix only a slope get a row too.
  for (const SpecifiedDeflection& d : ctx.wall.specified_records) {
    write(ctx.report, KORVEN_LAYOUT("1X,I5,2X,I5,2X,1P,E12.3,8(2X,1P,E15.4)"), ++i, d.station,
          station_depth(ctx, d.station), ctx.wall.net_force[d.station]);
  }
}

}  // namespace

// Gives only the reason; write_outcome puts it between the asterisks. kNone leaves the switch and
// yields an empty string.
std::string failure_text(const IterationResult& r) {
  switch (r.failure) {
    case SolveFailure::kSingular:
      return format(KORVEN_LAYOUT("'SINGULAR EQUATIONS AT STATION ',I0,$"), r.failed_station);
    case SolveFailure::kNotFinite:
      return format(KORVEN_LAYOUT("'RESULTS NOT FINITE AT STATION ',I0,$"), r.failed_station);
    case SolveFailure::kNone:
      break;
  }
  return {};
}

double force_along_support(double horizontal_force, double angle_degrees) {
  const double c = std::cos(angle_degrees * kPi / 180.0);
  // A vertical support carries no horizontal spring or load, so nothing along it either.
  if (std::fabs(c) < 1.0e-12) return 0.0;
  // The angle is measured from the horizontal, so the force along the support is at least as large
  // as its horizontal part: at 60 degrees the cosine is about 0.5, and 10 horizontally means about
  // 20 along the support.
  return horizontal_force / c;
}

void write_results(RunContext& ctx, const IterationResult& result) {
  write(ctx.report,
        KORVEN_LAYOUT("/,/,'     RESULTS',/,'     -------',/,'     NUMBER OF ITERATIONS : ',I3"),
        result.iterations);
  write_outcome(ctx, result);
  // Deflections that did not close are no solution, so no table is printed, and the result fields
  // of the supports stay as they were.
  if (result.outcome != IterationOutcome::kClosed) return;
  for (Support& s : ctx.supports.entries) compute_support_forces(ctx, s);
  write_station_table(ctx);
  write_restraint_results(ctx);
  write_support_results(ctx, SupportKind::kTieBack);
  write_support_results(ctx, SupportKind::kStrut);
  write_node_reactions(ctx);
}

}  // namespace korven

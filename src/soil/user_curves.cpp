/*
 * Reads user p-y curves from the input, echoes them to the report and later converts them into
 * curve table entries. Reading keeps the values as entered; the multipliers are applied separately
 * in the echo and in the store, so neither changes the UserCurve. The report shows P per unit
 * length, while the table holds P times the station spacing h. Both paths derive the CONTD flag
 * through the same helper, so they agree when given the same h and excavation depth.
 */
#include "soil/user_curves.h"

#include "run/messages.h"
#include "run/run_context.h"
#include "run/stops.h"
#include "report/layout.h"

namespace korven {

namespace {

// The comparison is inclusive and has no tolerance: with h = 0.5 and the excavation at 5.0,
// station 10 gives 1 and station 9 (4.5) gives 0.
int continuation_of(int station, double h, double excavation_x) {
  return station * h >= excavation_x ? 1 : 0;
}

// The point count is checked before the vectors are sized, so a negative or oversized count never
// reaches resize. The index is 1-based and serves only the messages.
UserCurve read_one_curve(RunContext& ctx, int index) {
  UserCurve c;
  int npoints = 0;
  ctx.in().read(deck::kUserCurve, {c.station, npoints, c.p_multiplier, c.y_multiplier});
  if (npoints > kMaxCurvePoints) stop_with_capacity_error(ctx.report);
  if (npoints < 2) {
    write(ctx.report,
          KORVEN_LAYOUT("/,/,'     ERROR STOP -- USER P-Y CURVE ',I0,' HAS ',I0,' POINTS;',"
                        "' AT LEAST 2 ARE NEEDED'"),
          index, npoints);
    throw AnalysisStop();
  }
  // Curves below the wall are skipped by the iteration; above it they cannot act.
  if (c.station < -1) {
    write(ctx.report,
          KORVEN_LAYOUT("/,/,'     ERROR STOP -- USER P-Y CURVE ',I0,' AT STATION ',I0,"
                        "' LIES ABOVE THE WALL'"),
          index, c.station);
    throw AnalysisStop();
  }
  c.y.resize(static_cast<std::size_t>(npoints));
  c.p.resize(static_cast<std::size_t>(npoints));
  for (std::size_t i = 0; i < c.y.size(); ++i) {
    ctx.in().read(deck::kUserCurvePoint, {c.y[i], c.p[i]});
    // The negated comparison demands strictly increasing y as entered: an equal value stops the
    // run, and so does a NaN. The first point has no predecessor and is accepted as it is.
    if (i > 0 && !(c.y[i] > c.y[i - 1])) {
      write(ctx.report,
            KORVEN_LAYOUT("/,/,'     ERROR STOP -- DEFLECTIONS OF USER P-Y CURVE ',I0,"
                          "' DO NOT INCREASE AT POINT ',I0"),
            index, static_cast<int>(i + 1));
      throw AnalysisStop();
    }
  }
  return c;
}

// Three layouts place the station under FROM, under TO or under both, while CONTD stays in the
// same columns. The choice depends on the previous curve's flag first: after a curve with CONTD 1
// the station goes under FROM, whatever this curve's own flag is.
void echo_curve_row(OutChannel& out, const UserCurve& c, int contd, int previous_contd) {
  const int npoints = static_cast<int>(c.y.size());
  if (previous_contd == 1) {
    write(out, KORVEN_LAYOUT("5X,I4,4X,I3,5X,1P,2E14.3,1(10X,I3)"), c.station, contd,
          c.p_multiplier, c.y_multiplier, npoints);
  } else if (contd == 1) {
    write(out, KORVEN_LAYOUT("9X,I4,I3,5X,1P,2E14.3,1(10X,I3)"), c.station, contd, c.p_multiplier,
          c.y_multiplier, npoints);
  } else {
    write(out, KORVEN_LAYOUT("5X,2I4,I3,5X,2E14.3,1(8X,I4)"), c.station, c.station, contd,
          c.p_multiplier, c.y_multiplier, npoints);
  }
}

void echo_curve(RunContext& ctx, const UserCurve& c, int contd, int previous_contd) {
  OutChannel& out = ctx.report;
  write(out, KORVEN_LAYOUT("/,/,'     FROM TO CONTD      P-MULTIPLIER  Y-MULTIPLIER',"
                           "'      POINTS     '"));
  echo_curve_row(out, c, contd, previous_contd);
  const UnitLabels& l = ctx.labels;
  write(out,
        KORVEN_LAYOUT("/,18X,'    Y    ',12X,'   P    ',/,18X,2X,A3,16X,A4,A1,A2,/,"
                      "18X,'---------',12X,'--------'"),
        l.length, l.force, l.slash, l.short_length);
  for (std::size_t i = 0; i < c.y.size(); ++i) {
    // These are the multiplied values without the factor h, so P here differs from the stored P
    // unless h is 1.
    write(out, KORVEN_LAYOUT("17X,1P,E10.3,10X,1P,E10.3"), c.y[i] * c.y_multiplier,
          c.p[i] * c.p_multiplier);
  }
}

}  // namespace

// The control data must be read before this, since h and the excavation depth come from it. A
// count of 0 returns before the banner, leaving no trace in the report.
std::vector<UserCurve> read_user_curves(RunContext& ctx, int count) {
  if (count > kMaxCurves) stop_with_capacity_error(ctx.report);
  if (count < 0) throw AnalysisStop();
  std::vector<UserCurve> curves;
  if (count == 0) return curves;
  ctx.driver.reading = "the user p-y curves";
  write(ctx.report, KORVEN_LAYOUT("/,/,6X,'**************************************************',/,"
                                  "6X,'*     INPUTTED  SOIL RESISTANCE (P-Y) CURVES     *',/,"
                                  "6X,'**************************************************',/"));
  const double h = ctx.control.h;
  const double xe = ctx.control.excavation_depth;
  // Starting at 0 keeps the first curve out of the layout meant for a row that follows a CONTD 1
  // curve.
  int previous_contd = 0;
  for (int i = 1; i <= count; ++i) {
    UserCurve c = read_one_curve(ctx, i);
    const int contd = continuation_of(c.station, h, xe);
    echo_curve(ctx, c, contd, previous_contd);
    previous_contd = contd;
    curves.push_back(std::move(c));
  }
  return curves;
}

// Appends to the table and keeps the curves already in it.
void store_user_curves(CurveTable& table, const std::vector<UserCurve>& curves, double h,
                       double excavation_x) {
  for (const UserCurve& c : curves) {
    PyCurve pc;
    pc.depth = c.station * h;
    pc.from = pc.to = c.station;
    pc.contd = continuation_of(c.station, h, excavation_x);
    pc.npts = static_cast<int>(c.y.size());
    for (std::size_t i = 0; i < c.y.size(); ++i) {
      pc.y[i] = c.y[i] * c.y_multiplier;
      // The factor h turns resistance per unit length into force per station: P = 100 with
      // multiplier 0.5 and h = 3 is stored as 150.
      pc.p[i] = c.p[i] * c.p_multiplier * h;
    }
    table.curves.push_back(pc);
  }
}

}  // namespace korven

/*
 * Reads the control records at the head of a problem, checks them, echoes them to the report and
 * turns the specified deflections and slopes into condition codes for the wall's stations. Values
 * pass from the deck into ctx.control and ctx.wall, and the later steps rely on the earlier ones:
 * the labels need the unit system, and the condition codes need the number of increments from the
 * second record. Input that cannot be used ends the analysis by an exception, after a message in
 * most cases, so no caller has to test a result.
 */
#include "input/control.h"

#include <cstdlib>
#include <vector>

#include "run/messages.h"
#include "run/run_context.h"
#include "run/stops.h"
#include "report/frame.h"
#include "report/layout.h"

namespace korven {

namespace {

void echo_first_control_record(RunContext& ctx) {
  const ControlParameters& c = ctx.control;
  OutChannel& out = ctx.report;
  write(out,
        KORVEN_LAYOUT("/,/,6X,'**************************************************',/,"
                      "6X,'*        PROGRAM CONTROL PARAMETERS              *',/,"
                      "6X,'**************************************************',/,/,"
                      "6X,'NO OF POINTS FOR SPECIFIED DEFLECTIONS AND SLOPES  = ',I2"),
        c.ndefl);
  write(out, KORVEN_LAYOUT("6X,'NO OF WALL SECTIONS                                = ',I2"),
        c.nwsec);
  write(out, KORVEN_LAYOUT("6X,'NO OF CROSS SECTIONS                               = ',I2"),
        c.nxsec);
  write(out, KORVEN_LAYOUT("6X,'GENERATE EARTH PRESSURE INTERNALLY                 = ',I2"),
        c.earth_pressure_indicator());
  write(out, KORVEN_LAYOUT("6X,'GENERATE SOIL RESISTANCE (P-Y) CURVES INTERNALLY   = ',I2"),
        c.py_indicator());
  write(out, KORVEN_LAYOUT("6X,'NO OF P-Y MODIFICATION FACTORS FOR GEN. P-Y CURVES = ',I2"),
        c.npymf);
  write(out, KORVEN_LAYOUT("6X,'NO OF USER-SPECIFIED SOIL RESISTANCE (P-Y) CURVES  = ',I2"),
        c.nuserpy);
  write(out, KORVEN_LAYOUT("6X,'NO OF TIE BACKS                                    = ',I2"), c.ntb);
  write(out, KORVEN_LAYOUT("6X,'NO OF STRUTS/RAKERS                                = ',I2"), c.nst);
  // The hinge option matters only with tie backs or struts, so its note is left out otherwise,
  // even if the option is 1.
  if (c.ntb > 0 || c.nst > 0) {
    if (c.hinge_option == 1) {
      write(out, KORVEN_LAYOUT("6X,'CONSIDER ZERO MOMENT (AASHTO HINGE MODEL) IN WALL',/,"
                               "6X,'AT TIE BACK LOCATIONS EXCEPT TOP ONE',/"));
    }
  } else {
    write(out, KORVEN_LAYOUT(""));
  }
}

void read_second_control_record(RunContext& ctx) {
  ControlParameters& c = ctx.control;
  ctx.driver.reading = "the second control record";
  // The two unused members hold the places of fields nine and ten, so that the EI scaling is taken
  // from the eleventh.
  ctx.in().read(deck::kSecondControl,
                {c.n, c.h, c.max_allowable_deflection, c.closure_tolerance, c.excavation_depth,
                 c.strip_width, c.wall_height, c.kmaxit, c.unused_9, c.unused_10, c.ei_scaling});
  if (c.n > kMaxIncrements) stop_with_capacity_error(ctx.report);
  if (c.n < 1) stop_with_error(ctx.report, msg::kIncrementsBelowOne);
  // Written as a negated test so that a NaN would be refused along with zero and negative lengths.
  if (!(c.h > 0.0)) stop_with_error(ctx.report, msg::kIncrementNotPositive);
  // Derived here and not read: 40 increments of 6.0 give a wall length of 240.0. The checks above
  // guarantee that it is positive.
  c.wall_length = c.n * c.h;
}

void echo_geometry(RunContext& ctx) {
  const ControlParameters& c = ctx.control;
  const double height = c.feet_or_metres(c.wall_height);
  const std::string& height_label = c.english() ? ctx.labels.foot : ctx.labels.length;
  write(ctx.report,
        KORVEN_LAYOUT("/,6X,'HEIGHT OF WALL                                     = ',F10.3,A3,/,"
                      "6X,'NUMBER OF INCREMENTS                               = ',I10,/,"
                      "6X,'INCREMENT LENGTH                                   = ',F10.3,A3"),
        height, height_label, c.n, c.h, ctx.labels.length);
  // A negative KMAXIT asks for the echo alone. The outcome is recorded before the throw because
  // nothing after it runs for this problem, and the stop is marked as no error.
  if (c.kmaxit < 0) {
    if (!ctx.summaries.empty()) ctx.summaries.back().outcome = ProblemOutcome::EchoOnly;
    throw AnalysisStop(/*is_error=*/false);
  }
  // With zero iterations the limits below have no use, so they are not echoed, but the problem
  // goes on.
  if (c.kmaxit == 0) return;
  write(ctx.report,
        KORVEN_LAYOUT("6X,'MAXIMUM ALLOWABLE DEFLECTION                       = ',F10.3,A3,/,"
                      "6X,'DEFLECTION CLOSURE TOLERANCE                       = ',1P,E10.3,A3,/,"
                      "6X,'MAXIMUM NUMBER OF ITERATIONS                       = ',I10"),
        c.max_allowable_deflection, ctx.labels.length, c.closure_tolerance, ctx.labels.length,
        c.kmaxit);
}

// A deflection marks its own station. A slope marks the stations on both sides and leaves its own
// free unless a deflection is fixed there too: CASE 2 at station 10 sets 9 and 11, CASE 3 sets 9,
// 10 and 11. Later calls overwrite earlier codes, so the entries must already have been checked
// for distance.
void set_condition_codes(WallModel& wall, const SpecifiedDeflection& d) {
  if (d.kase <= 1) {
    wall.condition[d.station] = kFixedDeflection;
    return;
  }
  wall.condition[d.station - 1] = kSlopeCondition;
  if (d.kase >= 3) wall.condition[d.station] = kFixedDeflectionWithSlope;
  wall.condition[d.station + 1] = kSummedEquation;
}

// Any code below 1 acts as CASE 1 and any above 3 as CASE 3, here and in fixes_slope, so the two
// together give every code a meaning.
bool fixes_deflection(const SpecifiedDeflection& d) {
  return d.kase <= 1 || d.kase >= 3;
}

bool fixes_slope(const SpecifiedDeflection& d) {
  return d.kase >= 2;
}

// Inverse of the two tests above. With neither flag set it would give 1, but the callers here pass
// at least one as true.
int case_of(bool deflection, bool slope) {
  return slope ? (deflection ? 3 : 2) : 1;
}

// One station's conditions for the solver and the records they came from.
struct StationConditions {
  SpecifiedDeflection merged;
  // Numbers of the input records, counted from 1, that supplied each value. They serve only the
  // error messages.
  int deflection_record = 0;
  int slope_record = 0;
};

// Records at one station combine (a deflection and a slope act as CASE 3, an
// equal repeat adds nothing); what the solver cannot honour is refused here,
// before any solving: two values for one unknown, or a slope whose neighbour
// stations carry another condition, since the slope's equations take both.
class SpecifiedConditions {
 public:
  explicit SpecifiedConditions(OutChannel& out) : out_(out) {}

  // Records must arrive in order of station. A match is then the last entry, and every earlier
  // station has been checked for distance before the merge. Out of order, the early return would
  // skip the stations after the match.
  void add(const SpecifiedDeflection& d, int record) {
    for (StationConditions& s : stations_) {
      if (s.merged.station == d.station) {
        merge(s, d, record);
        return;
      }
      check_apart(s, d, record);
    }
    StationConditions s;
    s.merged = d;
    // The code is brought into the range 1 to 3 here, so a record with CASE 0 is held as 1 and one
    // with CASE 7 as 3.
    s.merged.kase = case_of(fixes_deflection(d), fixes_slope(d));
    s.deflection_record = s.slope_record = record;
    stations_.push_back(s);
  }

  std::vector<SpecifiedDeflection> merged() const {
    std::vector<SpecifiedDeflection> list;
    for (const StationConditions& s : stations_) list.push_back(s.merged);
    return list;
  }

 private:
  void merge(StationConditions& s, const SpecifiedDeflection& d, int record) {
    SpecifiedDeflection& m = s.merged;
    // Both flags are taken before anything changes, since they decide whether a held value is real
    // or just what an unused field contained. A deflection of 0.5 under CASE 1, followed by a
    // slope of 0.01 under CASE 2 at the same station, becomes CASE 3 with both values.
    const bool had_deflection = fixes_deflection(m), had_slope = fixes_slope(m);
    if (fixes_deflection(d)) {
      take_value(m.deflection, s.deflection_record, had_deflection, d, d.deflection, record,
                 "DEFLECTIONS");
    }
    if (fixes_slope(d)) {
      take_value(m.slope, s.slope_record, had_slope, d, d.slope, record, "SLOPES");
    }
    m.kase = case_of(had_deflection || fixes_deflection(d), had_slope || fixes_slope(d));
  }

  // A second record for one unknown of a station must ask for the same value.
  void take_value(double& held, int& held_record, bool held_already, const SpecifiedDeflection& d,
                  double value, int record, const char* what) {
    // The comparison is exact, so even a difference in the last digit counts as a second value.
    // Equal repeats keep the number of the first record.
    if (held_already && held != value) {
      write(out_,
            KORVEN_LAYOUT("/,/,'     ERROR STOP -- SPECIFIED DEFLECTIONS ',I0,' AND ',I0,"
                          "' ASK FOR TWO ',A,' AT STATION ',I0"),
            held_record, record, what, d.station);
      throw AnalysisStop();
    }
    if (!held_already) held_record = record;
    held = value;
  }

  void check_apart(const StationConditions& s, const SpecifiedDeflection& d, int record) {
    const int apart = std::abs(d.station - s.merged.station);
    const bool slope_here = fixes_slope(d), slope_there = fixes_slope(s.merged);
    // A slope occupies the stations on both sides of its own. One station apart, a single slope
    // already collides with the other entry; two apart, slopes at 10 and 12 would both need
    // station 11, while a slope at 10 and a deflection at 12 do not meet.
    const bool too_close =
        (apart == 1 && (slope_here || slope_there)) || (apart == 2 && slope_here && slope_there);
    if (!too_close) return;
    write(out_,
          KORVEN_LAYOUT("/,/,'     ERROR STOP -- SPECIFIED DEFLECTIONS ',I0,' AND ',I0,"
                        "' AT STATIONS ',I0,' AND ',I0,' ARE TOO CLOSE:',/,"
                        "'     A SPECIFIED SLOPE NEEDS BOTH NEIGHBOURING STATIONS FREE OF',"
                        "' OTHER CONDITIONS'"),
          slope_there ? s.slope_record : s.deflection_record, record, s.merged.station, d.station);
    throw AnalysisStop();
  }

  OutChannel& out_;
  std::vector<StationConditions> stations_;
};

// Prints NONE for the value that the case ignores, so a number left in that field is not taken for
// a condition. The record is shown as read, before any merging.
void echo_specified_deflection(OutChannel& out, const SpecifiedDeflection& d) {
  if (d.kase <= 1) {
    write(out, KORVEN_LAYOUT("10X,I3,7X,I2,8X,E10.3,9X,'NONE'"), d.station, d.kase, d.deflection);
  } else if (d.kase == 2) {
    write(out, KORVEN_LAYOUT("10X,I3,7X,I2,11X,'NONE',8X,E10.3"), d.station, d.kase, d.slope);
  } else {
    write(out, KORVEN_LAYOUT("10X,I3,7X,I2,3X,2(5X,E10.3)"), d.station, d.kase, d.deflection,
          d.slope);
  }
}

}  // namespace

void read_first_control_record(RunContext& ctx) {
  ControlParameters& c = ctx.control;
  // A null field keeps what its variable held, so without this reset a blank unit code would
  // inherit the system of the previous problem.
  c.unit_system = 1;
  ctx.driver.reading = "the first control record";
  ctx.in().read(deck::kFirstControl,
                {c.unit_system, c.ndefl, c.nwsec, c.nxsec, c.npymf, c.earth_pressure_option,
                 c.py_option, c.nuserpy, c.stage_count, c.nuserei, c.ntb, c.hinge_option,
                 c.wale_flag, c.wale_support_code, c.nst});
}

void select_unit_labels(RunContext& ctx) {
  if (ctx.control.unit_system != 1 && ctx.control.unit_system != 2) {
    stop_with_error(ctx.report, msg::kBadUnitSystem);
  }
  ctx.labels = labels_for(ctx.control.unit_system);
}

// The first record is echoed before the second is read, so the report already shows it when the
// second one stops the run.
void read_control_parameters(RunContext& ctx) {
  echo_first_control_record(ctx);
  read_second_control_record(ctx);
  echo_geometry(ctx);
}

void read_specified_deflections(RunContext& ctx) {
  const ControlParameters& c = ctx.control;
  WallModel& wall = ctx.wall;
  // Codes are cleared three stations beyond either end of the wall. This needs N from the second
  // control record, so that record must have been read before.
  for (int s = -3; s <= c.n + 3; ++s) wall.condition[s] = kOrdinary;
  wall.specified.clear();
  wall.specified_records.clear();
  OutChannel& out = ctx.report;
  if (c.ndefl > 0) {
    write(out,
          KORVEN_LAYOUT("/,/,6X,'**************************************************',/,"
                        "6X,'*        SPECIFIED DEFLECTIONS AND SLOPES        *',/,"
                        "6X,'**************************************************',/,/,"
                        "5X,'     STA      CASE       DEFLECTION        SLOPE',/,"
                        "5X,'                            ',A2,'              RAD'"),
          ctx.labels.short_length);
  }
  if (c.ndefl < 0) throw AnalysisStop();
  if (c.ndefl == 0) {
    write_section_separator(out);
    return;
  }
  if (c.ndefl > kMaxSpecifiedDeflections) stop_with_capacity_error(out);

  ctx.driver.reading = "the specified deflections and slopes";
  SpecifiedConditions conditions(out);
  // Declared outside the loop, so a field left null or cut off by a slash keeps the value of the
  // record before it.
  SpecifiedDeflection d;
  for (int i = 0; i < c.ndefl; ++i) {
    ctx.in().read(deck::kSpecifiedDeflection, {d.kase, d.station, d.deflection, d.slope});
    // The first record may lie as low as station -1. After that the last station is the lower
    // bound, and an equal one passes, since a deflection and a slope may come as two records.
    const int lowest = wall.specified_records.empty() ? -1 : wall.specified_records.back().station;
    if (d.station < lowest) stop_with_error(out, msg::kStationsNotInOrder);
    if (d.station > c.n + 1) {
      write(out,
            KORVEN_LAYOUT("/,/,'     ERROR STOP -- SPECIFIED DEFLECTION ',I0,' AT STATION ',I0,"
                          "' LIES BEYOND THE END OF THE WALL'"),
            i + 1, d.station);
      throw AnalysisStop();
    }
    // A slope needs the equations of both neighbours; at -1 or N+1 one of them
    // lies outside the system and the condition would be half applied.
    if (d.kase >= 2 && (d.station < 0 || d.station > c.n)) {
      write(out,
            KORVEN_LAYOUT("/,/,'     ERROR STOP -- SPECIFIED SLOPE ',I0,' AT STATION ',I0,"
                          "' MUST LIE ON STATIONS 0 TO ',I0"),
            i + 1, d.station, c.n);
      throw AnalysisStop();
    }
    // Conflicts are found before the record is listed or echoed, so the table in the report ends
    // with the last accepted one.
    conditions.add(d, i + 1);
    wall.specified_records.push_back(d);
    echo_specified_deflection(out, d);
  }
  wall.specified = conditions.merged();
  // Codes are set from the merged list once all records have passed. A deflection and a slope from
  // two records thus reach the solver as one CASE 3, while specified_records keeps them as they
  // were read.
  for (const SpecifiedDeflection& m : wall.specified) set_condition_codes(wall, m);
}

}  // namespace korven

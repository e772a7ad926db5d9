#include "structure/stiffness_load.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "run/messages.h"
#include "run/run_context.h"
#include "run/stops.h"
#include "report/layout.h"
#include "structure/distribution.h"

namespace korven {

namespace {

// The single-precision value of 3.1416 that turns the support angles into radians.
constexpr double kPi = 3.1415998935699463;

// The six values of one echo line.
struct EchoValues {
  double ei = 0.0, q = 0.0, s = 0.0, t = 0.0, r = 0.0, p = 0.0;
};

// Q, S, T, R and -P of one record, in the order of the arrays they feed.
using LoadValues = RangeValues<5>;

RangeTargets<5> load_targets(WallModel& wall) {
  return {&wall.base_q, &wall.base_s, &wall.t, &wall.r, &wall.neg_p};
}

LoadValues load_values(const EchoValues& v) {
  return {v.q, v.s, v.t, v.r, -v.p};
}

void write_heading(RunContext& ctx) {
  const UnitLabels& u = ctx.labels;
  write(ctx.report, KORVEN_LAYOUT("/,/,/,6X,'**************************************************',/,"
                                  "6X,'*        STIFFNESS AND LOAD DATA                 *',/,"
                                  "6X,'**************************************************',/,/,"
                                  "6X,'EI - FLEXURAL RIGIDITY,  Q - TRANSVERSE LOAD,',/,"
                                  "6X,'S - STIFFNESS OF TRANSVERSE RESISTANCE,',/,"
                                  "6X,'T - TORQUE,              P - AXIAL LOAD,',/,"
                                  "6X,'R - STIFFNESS OF TORSIONAL RESISTANCE.',/,/,/,"
                                  "'     FROM TO CONTD     EI         Q        S',"
                                  "'        T         R         P'"));
  write(ctx.report,
        KORVEN_LAYOUT("18X,A4,A1,A2,A2,A1,4X,A4,4X,A4,A1,A2,3X,A3,A1,A3,2X,A3,A1,A3,4X,A4"),
        u.force, u.dash, u.short_length, u.power, u.digit2, u.force, u.force, u.slash,
        u.short_length, u.length, u.dash, u.short_force, u.length, u.dash, u.short_force, u.force);
}

// One line of the echo table; its layout shows whether it starts, ends or
// continues a range, from its code and the code of the line before it.
class EchoTable {
 public:
  explicit EchoTable(OutChannel& out) : out_(out) {}

  void line(int code, int from, int to, const EchoValues& v) {
    const int shown = code - 1;
    switch (code + 2 * (previous_ - 1)) {
      case 2:
        write(out_, KORVEN_LAYOUT("5X,I4,4X,I3,1X,1P,6E10.3"), from, shown, v.ei, v.q, v.s, v.t,
              v.r, v.p);
        break;
      case 3:
      case 4:
        write(out_, KORVEN_LAYOUT("9X,I4,I3,1X,1P,6E10.3"), to, shown, v.ei, v.q, v.s, v.t, v.r,
              v.p);
        break;
      default:
        write(out_, KORVEN_LAYOUT("5X,2I4,I3,1X,1P,6E10.3"), from, to, shown, v.ei, v.q, v.s, v.t,
              v.r, v.p);
        break;
    }
    previous_ = code;
  }

 private:
  OutChannel& out_;
  int previous_ = 1;
};

// ---- checks on the records ----

std::string record_name(const char* kind, int number) {
  return std::string(kind) + " " + std::to_string(number);
}

void check_contd_code(RunContext& ctx, const std::string& record, int code) {
  if (code == 1 || code == 2) return;
  write(ctx.report, KORVEN_LAYOUT(msg::kBadContdCodeLayout), record, code);
  throw AnalysisStop();
}

[[noreturn]] void stop_outside_wall(RunContext& ctx, const std::string& record, long long station) {
  write(ctx.report, KORVEN_LAYOUT(msg::kStationOutsideWallLayout), record, station,
        ctx.control.n + 1);
  throw AnalysisStop();
}

// Stations below the wall's end stay in the station arrays and are left to the
// end check, which refuses what the wall cannot carry; only a station the
// arrays cannot hold is refused here.
bool storable(int station) {
  return station >= -1 && station <= kLastStation;
}

void check_station(RunContext& ctx, const std::string& record, int station) {
  if (!storable(station)) stop_outside_wall(ctx, record, station);
}

// Which of FROM and TO a record of a chain uses: a record that ends a range
// uses only its TO, one that opens a range only its FROM.
void check_used_stations(RunContext& ctx, const std::string& record, bool ends_range, int code,
                         int from, int to) {
  if (!ends_range) check_station(ctx, record, from);
  if (ends_range || code != 2) check_station(ctx, record, to);
}

// EI of the echo line: at FROM, or at the line's TO when a continuation
// record's unused FROM lies outside the arrays.
double echo_ei(const WallModel& wall, int from, int to) {
  if (StationArray<double>::contains(from)) return wall.ei[from];
  return StationArray<double>::contains(to) ? wall.ei[to] : 0.0;
}

// Nearest station of a depth given in feet (English) or metres (SI): rounded
// half away from zero, and checked before it becomes an index.
int nearest_station(RunContext& ctx, const std::string& record, double depth) {
  const ControlParameters& c = ctx.control;
  const double exact = c.english() ? 12.0 * depth / c.h : depth / c.h;
  const double station = std::round(exact);
  if (station >= -1.0 && station <= kLastStation) return static_cast<int>(station);
  const double shown = std::isnan(station) ? 0.0 : std::clamp(station, -1.0e9, 1.0e9);
  stop_outside_wall(ctx, record, static_cast<long long>(shown));
}

void check_in_order(RunContext& ctx, bool in_order) {
  if (!in_order) stop_with_error(ctx.report, msg::kStationsNotInOrder);
}

void check_range_closed(RunContext& ctx, bool open, const std::string& last_record) {
  if (!open) return;
  write(ctx.report, KORVEN_LAYOUT(msg::kOpenRangeLayout), last_record);
  throw AnalysisStop();
}

// ---- wall sections ----

const CrossSection& cross_section_of(RunContext& ctx, const std::string& record, int number) {
  const std::vector<CrossSection>& all = ctx.sections.cross_sections;
  if (number < 1 || static_cast<std::size_t>(number) > all.size()) {
    write(ctx.report, KORVEN_LAYOUT(msg::kNoCrossSectionLayout), record, number);
    throw AnalysisStop();
  }
  return all[static_cast<std::size_t>(number - 1)];
}

// Each wall section is a range from the station of its top (code 2) to the
// station of its bottom (code 1), carrying EI from top to bottom.
void spread_wall_sections(RunContext& ctx, EchoTable& echo) {
  WallModel& wall = ctx.wall;
  RangeChain<1> chain({&wall.ei});
  int number = 0;
  for (const WallSection& ws : ctx.sections.wall_sections) {
    const std::string record = record_name("WALL SECTION", ++number);
    const CrossSection& cs = cross_section_of(ctx, record, ws.section);
    const int from = nearest_station(ctx, record, ws.top);
    const int to = nearest_station(ctx, record, ws.bottom);
    echo.line(2, from, from, EchoValues{cs.ei_top});
    echo.line(1, to, to, EchoValues{cs.ei_bottom});
    check_in_order(ctx, chain.add(2, from, from, {cs.ei_top}));
    check_in_order(ctx, chain.add(1, to, to, {cs.ei_bottom}));
  }
}

// ---- support depths for the pressure envelopes ----

void set_first_support_depth(RunContext& ctx, int from, int to) {
  if (from == to) ctx.supports.first_support_depth = from * ctx.control.h;
}

void set_last_support_depth(RunContext& ctx, int from, int to) {
  if (from == to) ctx.supports.last_support_depth = from * ctx.control.h;
}

// ---- stiffness-and-load records ----

int read_load_records(RunContext& ctx, EchoTable& echo) {
  ctx.driver.reading = "the stiffness and load data";
  WallModel& wall = ctx.wall;
  int count = 0;
  ctx.in().read(deck::kLoadCount, {count});
  RangeChain<5> chain(load_targets(wall));
  int code = 0, from = 0, to = 0;
  double q = 0.0, t = 0.0, p = 0.0;
  std::string record;
  for (int i = 1; i <= count; ++i) {
    ctx.in().read(deck::kLoad, {code, from, to, q, t, p});
    record = record_name("STIFFNESS AND LOAD RECORD", i);
    check_contd_code(ctx, record, code);
    check_used_stations(ctx, record, chain.open(), code, from, to);
    if (t != 0.0) wall.torque_couples.push_back({from, t / (2.0 * ctx.control.h)});
    if (i == 1) set_first_support_depth(ctx, from, to);
    if (i == count) set_last_support_depth(ctx, from, to);
    const EchoValues v{echo_ei(wall, from, to), q, 0.0, t, 0.0, p};
    echo.line(code, from, to, v);
    check_in_order(ctx, chain.add(code, from, to, load_values(v)));
  }
  check_range_closed(ctx, chain.open(), record);
  return std::max(count, 0);
}

// ---- restraints, tie backs and struts ----

// The spring and the prestress load of a tie back or strut at its station, per
// analysis strip width. Depth, unbonded length and spacing are in feet in
// English units.
void compute_support_spring(const ControlParameters& c, Support& sp) {
  const double cosine = std::cos(sp.angle * kPi / 180.0);
  const double w = c.strip_width;
  if (c.english()) {
    sp.stiffness = sp.area * sp.modulus * cosine * w / (144.0 * sp.unbonded_length * sp.spacing);
    sp.load = -w * sp.prestress * cosine / (12.0 * sp.spacing);
  } else {
    sp.stiffness = sp.area * sp.modulus * cosine * w / (sp.unbonded_length * sp.spacing);
    sp.load = -w * sp.prestress * cosine / sp.spacing;
  }
  sp.load += 0.0;  // no prestress gives 0, not -0, in the echo
}

// A short record leaves the fields it does not reach as the previous record had them.
Support read_support(RunContext& ctx, SupportKind kind, const std::string& record, Support& last) {
  Support& sp = last;
  sp.kind = kind;
  sp.prestress = kind == SupportKind::kTieBack ? sp.prestress : 0.0;
  if (kind == SupportKind::kTieBack) {
    ctx.in().read(deck::kTieBack, {sp.depth, sp.area, sp.modulus, sp.unbonded_length, sp.angle,
                                   sp.spacing, sp.prestress});
  } else {
    ctx.in().read(deck::kStrut,
                  {sp.depth, sp.area, sp.modulus, sp.unbonded_length, sp.angle, sp.spacing});
  }
  sp.station = nearest_station(ctx, record, sp.depth);
  if (!(sp.unbonded_length > 0.0 && sp.spacing > 0.0)) {
    write(ctx.report, KORVEN_LAYOUT(msg::kSupportLengthLayout), record);
    throw AnalysisStop();
  }
  compute_support_spring(ctx.control, sp);
  return sp;
}

struct SupportRecord {
  int code = 1, from = 0, to = 0;
  EchoValues values;
};

int read_support_records(RunContext& ctx, EchoTable& echo) {
  ctx.driver.reading = "the restraints, tie backs and struts";
  WallModel& wall = ctx.wall;
  const int tie_backs = std::max(ctx.control.ntb, 0);
  const int struts = std::max(ctx.control.nst, 0);
  int restraints = 0;
  ctx.in().read(deck::kRestraintCount, {restraints});
  if (restraints < 0) {
    write(ctx.report, KORVEN_LAYOUT(msg::kNegativeRestraintCountLayout), restraints);
    throw AnalysisStop();
  }
  const int total = restraints + tie_backs + struts;
  RangeChain<5> chain(load_targets(wall));
  // Fields that a short record leaves unread keep the previous record's values.
  Restraint last_restraint;
  int restraint_code = 0;
  Support last_support;
  // The support table takes its entries and counts together once every record
  // has been read: an error part way leaves it as it was, never out of step.
  std::vector<Support> supports;
  std::string record;
  for (int i = 1; i <= total; ++i) {
    SupportRecord rec;
    if (i <= restraints) {
      record = record_name("RESTRAINT RECORD", i);
      ctx.in().read(deck::kRestraint, {last_restraint.from, last_restraint.to, restraint_code,
                                       last_restraint.s, last_restraint.r});
      rec.code = restraint_code;
      check_contd_code(ctx, record, rec.code);
      check_used_stations(ctx, record, chain.open(), rec.code, last_restraint.from,
                          last_restraint.to);
      ctx.restraints.entries.push_back(last_restraint);
      rec.from = last_restraint.from;
      rec.to = last_restraint.to;
      rec.values.s = last_restraint.s;
      rec.values.r = last_restraint.r;
    } else {
      const bool tie_back = i - restraints <= tie_backs;
      record = tie_back ? record_name("TIE BACK", i - restraints)
                        : record_name("STRUT", i - restraints - tie_backs);
      const Support sp = read_support(ctx, tie_back ? SupportKind::kTieBack : SupportKind::kStrut,
                                      record, last_support);
      supports.push_back(sp);
      rec.from = rec.to = sp.station;
      rec.values.q = sp.load;
      rec.values.s = sp.stiffness;
    }
    if (i == 1) set_first_support_depth(ctx, rec.from, rec.to);
    if (i == restraints || i == total) set_last_support_depth(ctx, rec.from, rec.to);
    rec.values.ei = echo_ei(wall, rec.from, rec.to);
    echo.line(rec.code, rec.from, rec.to, rec.values);
    check_in_order(ctx, chain.add(rec.code, rec.from, rec.to, load_values(rec.values)));
  }
  check_range_closed(ctx, chain.open(), record);
  ctx.supports.entries = std::move(supports);
  ctx.supports.tie_backs = tie_backs;
  ctx.supports.struts = struts;
  return total;
}

// Records may put values on stations below the wall that no equation reads;
// they are refused with the rest at the end check rather than lost.
bool records_reach_beyond_end(const WallModel& w, int n) {
  for (int j = n + 1; j <= kLastStation; ++j) {
    if (w.ei[j] != 0.0 || w.base_q[j] != 0.0 || w.base_s[j] != 0.0 || w.t[j] != 0.0 ||
        w.r[j] != 0.0 || w.neg_p[j] != 0.0) {
      return true;
    }
  }
  return false;
}

// ---- support tables and wales ----

void write_wale_option(RunContext& ctx) {
  if (ctx.control.wale_flag <= 0) return;
  write(ctx.report, KORVEN_LAYOUT(""));
  if (ctx.control.wale_support_code == 1) {
    write(ctx.report, KORVEN_LAYOUT("6X,'* CONSIDER WALES AS SIMPLY SUPPORTED'"));
  } else {
    write(ctx.report, KORVEN_LAYOUT("6X,'* CONSIDER WALES AS CONTINUOUS SPAN '"));
  }
}

void write_tie_back_table(RunContext& ctx) {
  const UnitLabels& u = ctx.labels;
  OutChannel& out = ctx.report;
  write(out, KORVEN_LAYOUT("/,/,/,6X,'**************************************************',/,"
                           "6X,'*                  TIE BACK DATA                 *',/,"
                           "6X,'**************************************************',/,/,"
                           "6X,'   DEPTH      AREA    ELASTIC   UNBONDED   HORIZ.  ',"
                           "'  ANCHOR  PRESTRESS.',/,"
                           "6X,'                      MODULUS    LENGTH    ANGLE   ',"
                           "' SPACING    FORCE'"));
  write(out, KORVEN_LAYOUT("6X,4X,A2,7X,A2,A2,A1,2X,A4,A1,A2,A2,A1,5X,A2,7X,'DEG',7X,A2,6X,A4"),
        u.short_foot, u.short_length, u.power, u.digit2, u.force, u.slash, u.short_length, u.power,
        u.digit2, u.short_foot, u.short_foot, u.force);
  for (const Support& sp : ctx.supports.entries) {
    if (sp.kind != SupportKind::kTieBack) continue;
    write(out, KORVEN_LAYOUT("6X,1P,7E10.3"), sp.depth, sp.area, sp.modulus, sp.unbonded_length,
          sp.angle, sp.spacing, sp.prestress);
  }
  write_wale_option(ctx);
}

void write_strut_table(RunContext& ctx) {
  const UnitLabels& u = ctx.labels;
  OutChannel& out = ctx.report;
  write(out, KORVEN_LAYOUT("/,/,/,6X,'**************************************************',/,"
                           "6X,'*               STRUT/RAKER DATA                 *',/,"
                           "6X,'**************************************************',/,/,"
                           "6X,'   DEPTH      AREA    ELASTIC   UNBONDED   HORIZ.  ',"
                           "'  ANCHOR  ',/,"
                           "6X,'                      MODULUS    LENGTH    ANGLE   ',"
                           "' SPACING  '"));
  write(out, KORVEN_LAYOUT("6X,4X,A2,7X,A2,A2,A1,2X,A4,A1,A2,A2,A1,5X,A2,7X,'DEG',7X,A2"),
        u.short_foot, u.short_length, u.power, u.digit2, u.force, u.slash, u.short_length, u.power,
        u.digit2, u.short_foot, u.short_foot);
  for (const Support& sp : ctx.supports.entries) {
    if (sp.kind != SupportKind::kStrut) continue;
    write(out, KORVEN_LAYOUT("6X,1P,7E10.3"), sp.depth, sp.area, sp.modulus, sp.unbonded_length,
          sp.angle, sp.spacing);
  }
  write_wale_option(ctx);
}

// Wale records are read to keep the input in step; nothing uses them.
void read_wales(RunContext& ctx) {
  ctx.driver.reading = "the wales";
  int count = 0;
  ctx.in().read(deck::kWaleCount, {count});
  int code = 0;
  double v1 = 0.0, v2 = 0.0, v3 = 0.0;
  for (int i = 0; i < count; ++i) ctx.in().read(deck::kWale, {code, v1, v2, v3});
}

}  // namespace

void read_stiffness_and_load_data(RunContext& ctx) {
  ctx.supports.clear();
  ctx.restraints.clear();
  ctx.wall.torque_couples.clear();

  write_heading(ctx);
  {
    EchoTable echo(ctx.report);
    spread_wall_sections(ctx, echo);
  }
  int records = 0;
  {
    EchoTable echo(ctx.report);
    records += read_load_records(ctx, echo);
  }
  {
    EchoTable echo(ctx.report);
    records += read_support_records(ctx, echo);
  }
  if (ctx.control.ntb > 0) write_tie_back_table(ctx);
  if (ctx.control.nst > 0) write_strut_table(ctx);
  if (ctx.control.wale_flag > 0) read_wales(ctx);
  ctx.supports.record_total = records;
  ctx.wall.records_beyond_end = records_reach_beyond_end(ctx.wall, ctx.control.n);
}

void check_end_of_wall(RunContext& ctx) {
  const WallModel& w = ctx.wall;
  const int n = ctx.control.n;
  // Each value on its own: values of opposite sign must not hide each other.
  const double beyond[] = {w.ei[n + 1], w.base_q[n + 1], w.base_s[n + 1], w.t[n + 1],
                           w.r[n + 1],  w.neg_p[n + 1],  w.ei[n + 2],     w.t[n + 2],
                           w.r[n + 2],  w.neg_p[n + 2]};
  for (double v : beyond) {
    if (v != 0.0) stop_with_error(ctx.report, msg::kNonZeroBeyondEnd);
  }
  if (w.records_beyond_end) stop_with_error(ctx.report, msg::kNonZeroBeyondEnd);
}

}  // namespace korven

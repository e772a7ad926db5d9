/*
 * Computes the active earth and water pressure on the wall and turns it into station loads. The
 * two readers fill the wall and surcharge records, generate_earth_pressure builds the work table
 * from them and the soil layers while reporting each step, and apply_earth_pressure scales the
 * rows by width, converts them to station forces and adds them to the wall's base loads. The rows
 * pass between the last two through a text file or in memory, as text_wanted decides, so
 * generation has to come first and under the same setting.
 */
#include "pressure/earth_pressure.h"

#include <utility>

#include "run/handoffs.h"
#include "run/messages.h"
#include "run/run_context.h"
#include "run/stops.h"
#include "pressure/constants.h"
#include "pressure/envelopes.h"
#include "pressure/handoff.h"
#include "pressure/layer_pressures.h"
#include "pressure/pressure_report.h"
#include "pressure/pressure_table.h"
#include "pressure/soil_movement.h"
#include "pressure/sublayers.h"
#include "pressure/surcharge.h"
#include "pressure/work_table.h"
#include "report/layout.h"

namespace korven {

namespace {

// Far more rows than any wall needs; beyond it the input is taken as wrong.
constexpr long long kMaxWorkRows = 1000000;

// WA and WP are passed as entered. The current width `we` is not used, because
// apply_earth_pressure has already updated it by the time it asks for this setting.
pressure::SpringSetting spring_setting(const RunContext& ctx) {
  const ControlParameters& c = ctx.control;
  const WallInformation& w = ctx.wall_info;
  pressure::SpringSetting s;
  s.h = c.h;
  s.excavation_x = c.excavation_depth;
  s.last_station = c.n;
  s.wa = w.wa;
  s.wp = w.wp;
  s.strip_width = c.strip_width;
  s.one_foot = w.one_foot;
  s.si = c.si();
  return s;
}

// `what` is WRITTEN or READ.
[[noreturn]] void stop_with_handoff_error(RunContext& ctx, const char* what) {
  write(ctx.report,
        KORVEN_LAYOUT("/,/,'     ERROR STOP -- THE EARTH-PRESSURE HAND-OFF FILE CANNOT BE ',A,"
                      "': ',A"),
        what, ctx.files.pressure_handoff_path);
  throw AnalysisStop();
}

}  // namespace

namespace pressure {

void read_wall_information(RunContext& ctx) {
  WallInformation& w = ctx.wall_info;
  ctx.driver.reading = "the wall information record";
  ctx.in().read(deck::kWallInformation,
                {w.h, w.wa, w.wp, w.xw, w.xwe, w.fmod, w.iwat, w.beta, w.slopex});
  // apply_earth_pressure overwrites this width, so each reading of the record has to set it back
  // to WA.
  w.we = w.wa;
  w.one_foot = ctx.control.one_foot();
  w.read = true;
  // With generated curves the excavation level is H, also for the width switch
  // of the pressure table that follows.
  if (ctx.control.py_option == 2) ctx.control.excavation_depth = w.h;
}

void read_surcharges(RunContext& ctx) {
  SurchargeData& data = ctx.surcharges;
  SurchargeRecord& r = data.record;
  ctx.driver.reading = "the surcharge record";
  ctx.in().read(deck::kSurcharge, {r.qu, r.x0, r.p0, r.ql0, r.qs0, r.b0});
  ctx.driver.reading = "the number of surcharge loads";
  int count = 0;
  ctx.in().read(deck::kSurchargeCount, {count});
  // Without this check a negative count would skip the loop below and pass for an empty list.
  if (count < 0) {
    write(ctx.report,
          KORVEN_LAYOUT("/,/,'     ERROR STOP -- NUMBER OF SURCHARGE LOADS IS NEGATIVE: ',I0"),
          count);
    throw AnalysisStop();
  }
  data.list.clear();
  ctx.driver.reading = "the surcharge loads";
  for (int i = 0; i < count; ++i) {
    Surcharge s;
    ctx.in().read(deck::kSurchargeLoad, {s.type, s.mag, s.hdist, s.width, s.vdist, s.factor});
    // Only the three lengths are converted: a width of 2500 becomes 2.5, while the magnitude and
    // the factor stay as entered.
    if (ctx.control.si()) {
      // Given in millimetres.
      s.width /= 1000.0;
      s.hdist /= 1000.0;
      s.vdist /= 1000.0;
    }
    data.list.push_back(s);
  }
}

void generate_earth_pressure(RunContext& ctx) {
  const WallInformation& w = ctx.wall_info;
  const bool si = ctx.control.si();
  const double gw = water_unit_weight(si);
  EarthPressure& ep = ctx.earth_pressure;
  SublayerTable& table = ep.sublayers;
  // The table is a reference into the context, and the calls below add to it in turn, so their
  // order matters.
  table = build_sublayers(ctx.soil, w.h, w.xw, w.fmod);

  write_wall_information(ctx);
  write_surcharge_information(ctx);
  const SurchargePressure ps(ctx.surcharges.list, w.h, ctx.control.wall_length);
  if (!ps.defined() && !ctx.surcharges.list.empty()) write_free_height_warning(ctx);
  write_soil_information(ctx, table);

  // An incomplete list may lack the excavation level only because it stopped early.
  if (table.overflowed) throw RunStop("2");
  if (table.iexc == 0) throw RunStop("1");
  // Checked before the work table is built, since its size follows the depth: at one row per inch
  // 40 ft need about 480 rows, and at one per 0.05 m 10 m need about 200.
  if (work_table_rows(table, si) > kMaxWorkRows) stop_with_capacity_error(ctx.report);

  compute_overburden(table, ctx.surcharges.record.qu, w.xw, gw);
  write_overburden_table(ctx, table);
  compute_coefficients(table, w.beta, w.h, ctx.control.earth_pressure_option);
  write_coefficient_table(ctx, table);

  table.water_switch = w.iwat == 1;
  const WaterTable water{w.xw, gw};
  const SurchargeRecord single = single_surcharges(ctx.surcharges);
  ep.resultants = active_resultants(
      table, water, [&](double t) { return sublayer_surcharge_force(single, w.h, t); });
  add_water_resultants(table, water, ep.resultants);
  write_layer_table(ctx, ep.resultants);
  if (water_above_excavation(table)) write_water_table(ctx, ep.resultants, table);
  if (net_active_force(ep.resultants) < kNoPressure) write_net_force_warning(ctx);

  WorkTableInput in;
  in.free_height = w.h;
  in.xw = w.xw;
  in.xwe = w.xwe;
  in.gw = gw;
  in.si = si;
  in.option = ctx.control.earth_pressure_option;
  in.wall_length = ctx.control.wall_length;
  ep.work = build_work_table(table, in, ps);
  apply_envelope(ep.work, table, in.option, w.h, support_levels(ctx.supports));
  // Counted after the envelope has been applied. write_result_block prints this counter in place
  // of the station row count when the problem failed.
  ctx.driver.row_counter = static_cast<int>(ep.work.rows.size());

  if (!ctx.handoffs.text_wanted) return;  // read back from the work table itself
  HandoffWriter handoff(ctx, HandoffKind::kEarthPressure);
  if (!handoff.opened()) stop_with_handoff_error(ctx, "WRITTEN");
  write_pressure_handoff(handoff.out(), ep.work);
}

void apply_earth_pressure(RunContext& ctx) {
  HandoffContents contents;
  // Both routes fill the same contents, so nothing after this block depends on which was taken.
  try {
    if (ctx.handoffs.text_wanted) {
      FreeReader in = read_handoff_text(ctx, HandoffKind::kEarthPressure);
      contents = read_pressure_handoff(in);
    } else {
      contents = pressure_handoff_values(ctx.earth_pressure.work);
    }
  } catch (const ReadError&) {
    stop_with_handoff_error(ctx, "READ");
  }
  PressureTable& table = ctx.earth_pressure.table;
  table.announced = contents.announced;
  table.rows = std::move(contents.rows);
  std::vector<PressureRow>& rows = table.rows;
  // Fewer rows than announced only brings a warning; the analysis goes on with the rows that are
  // there.
  if (static_cast<long long>(rows.size()) < table.announced) write_soil_above_tip_warning(ctx);

  WallInformation& w = ctx.wall_info;
  w.we = scale_by_width(rows, ctx.control.excavation_depth, w.we, w.wp);
  const std::vector<std::size_t> sampled = sampled_rows(rows.size(), ctx.control.si());
  write_pressure_table(ctx, rows, sampled);
  // Changes the rows in place from pressures to forces per station. The pressure table has to be
  // written before this, and the plot block and the station loads after it.
  to_station_forces(rows, ctx.control.h);
  floor_shown_soil_pressure(rows, sampled);
  write_plot_block(ctx, rows, sampled);
  int first_loaded = 1;
  if (ctx.control.earth_pressure_option == kSoilMovementSprings) {
    // Above the excavation level the retained soil acts through springs.
    ctx.earth_pressure.springs = retained_springs(rows, ctx.soil, spring_setting(ctx));
    // Loads start one station below the excavation level, for example at 31 when that level is
    // station 30. The springs already stand for the retained soil above, and loading those
    // stations too would count it twice.
    first_loaded = excavation_station(ctx.control.excavation_depth, ctx.control.h) + 1;
  }
  add_station_loads(rows, ctx.control.h, ctx.wall.base_q, first_loaded);
  ctx.active_pressure = active_pressure_of(rows);
}

}  // namespace pressure

}  // namespace korven

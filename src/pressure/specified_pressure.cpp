/*
 * Reads a table of depth and pressure from the input data and turns it into station loads, a plot
 * block and the active pressure table for the p-y curves. The rows wait in
 * ctx.earth_pressure.table between the two entry points, so read_specified_pressures has to run
 * first; apply_specified_pressures then needs the surcharges, wall information and increment
 * length in place.
 */
#include "pressure/specified_pressure.h"

#include <numeric>
#include <string>

#include "run/messages.h"
#include "run/run_context.h"
#include "run/stops.h"
#include "pressure/pressure_report.h"
#include "pressure/pressure_table.h"
#include "pressure/surcharge.h"
#include "report/layout.h"

namespace korven::pressure {

namespace {

void write_specified_heading(RunContext& ctx) {
  const UnitLabels& l = ctx.labels;
  write(ctx.report, KORVEN_LAYOUT("/,/,6X,'**************************************************',/,"
                                  "6X,'*        SPECIFIED ACTIVE EARTH PRESSURE         *',/,"
                                  "6X,'**************************************************',/"));
  // Depths as entered: the length label, also in the English system.
  write(ctx.report,
        KORVEN_LAYOUT("/,8X,' DEPTH         ACTIVE EARTH PRESSURE',/,"
                      "8X,1X,A3,17X,A4,A1,A2,/,"
                      "8X,'--------       ------------------------'"),
        l.length, l.force, l.slash, l.short_length);
}

// The surcharge pressure on the earth pressure width, added to every row.
void add_surcharge_pressure(RunContext& ctx, std::vector<PressureRow>& rows) {
  const WallInformation& w = ctx.wall_info;
  const SurchargePressure ps(ctx.surcharges.list, w.h, ctx.control.wall_length);
  if (!ps.defined()) write_free_height_warning(ctx);
  for (PressureRow& row : rows) {
    row.col(4) = ps.at(row.depth()) * w.we;
    // Rebuilt from columns 3 and 4 rather than added to, so the force from the read step is
    // replaced and not counted twice.
    row.col(2) = (row.col(3) + row.col(4)) * ctx.control.h;
  }
}

}  // namespace

void read_specified_pressures(RunContext& ctx) {
  write_specified_heading(ctx);
  ctx.driver.reading = "the number of specified active earth pressures";
  int count = 0;
  ctx.in().read(deck::kPressureCount, {count});
  // Zero is accepted: the table stays empty and add_station_loads then adds nothing.
  if (count < 0) {
    write(ctx.report, KORVEN_LAYOUT(msg::kNegativeSpecifiedPressureCountLayout), count);
    throw AnalysisStop();
  }
  PressureTable& table = ctx.earth_pressure.table;
  table.rows.clear();
  table.announced = 0;
  ctx.driver.reading = "the specified active earth pressures";
  // A short record keeps the values of the one before.
  double depth = 0.0;
  double pressure = 0.0;
  for (int i = 0; i < count; ++i) {
    ctx.in().read(deck::kPressure, {depth, pressure});
    PressureRow row;
    row.col(1) = depth;
    row.col(3) = pressure;
    write(ctx.report, KORVEN_LAYOUT("5X,1P,E12.5,8X,1P,E12.5"), depth, pressure);
    row.col(2) = pressure * ctx.control.h;
    table.rows.push_back(row);
  }
  // Set only after the loop has finished; until then it stays at the zero written above.
  table.announced = count;
}

void apply_specified_pressures(RunContext& ctx) {
  std::vector<PressureRow>& rows = ctx.earth_pressure.table.rows;
  const double h = ctx.control.h;
  // Only a surcharge list read for this problem adds to the table.
  if (!ctx.surcharges.list.empty()) add_surcharge_pressure(ctx, rows);
  // Takes the pressure back out of the force, with any surcharge included: 200 at h = 6 was stored
  // as 1200 and returns as 200. It must follow the surcharge step, which rewrites column 2.
  for (PressureRow& row : rows) row.col(12) = row.col(2) / h;
  std::vector<std::size_t> every_row(rows.size());
  std::iota(every_row.begin(), every_row.end(), std::size_t{0});
  // Comes after columns 2 and 12 are final, so the tiny value put into column 3 does not reach the
  // station loads.
  floor_shown_soil_pressure(rows, every_row);
  write_plot_block(ctx, rows, every_row);
  add_station_loads(rows, h, ctx.wall.base_q);
  ctx.active_pressure = active_pressure_of(rows);
}

}  // namespace korven::pressure

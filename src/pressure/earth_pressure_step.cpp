#include "run/run_context.h"
#include "pressure/earth_pressure.h"
#include "pressure/specified_pressure.h"
#include "report/free_format.h"
#include "soil/soil_layers.h"

namespace korven {

namespace {

constexpr int kSpecifiedPressure = 1;
constexpr int kTriangular = 2;
constexpr int kGeneratedCurves = 2;

bool generated(int option) {
  return option >= kTriangular;
}

// Everything the phase sets up for a problem starts empty: nothing of an
// earlier problem may load this one.
void clear_pressure_tables(RunContext& ctx) {
  ctx.earth_pressure = EarthPressure{};
  ctx.active_pressure = ActivePressureTable{};
  ctx.surcharges = SurchargeData{};
  ctx.wall_info.read = false;
}

}  // namespace

void run_earth_pressure_step(RunContext& ctx) {
  const ControlParameters& c = ctx.control;
  const int option = c.earth_pressure_option;
  clear_pressure_tables(ctx);
  if (c.nwsec <= 0) {
    // No wall sections: the wall and soil records are absent.
    if (option == 0) write_free(ctx.plot, 0);
    return;
  }

  read_modification_factors(ctx);
  if (option == kSpecifiedPressure) pressure::read_specified_pressures(ctx);
  if (generated(option) || c.py_option == kGeneratedCurves) {
    pressure::read_wall_information(ctx);
    pressure::read_surcharges(ctx);
    read_soil_layers(ctx);
    warn_if_layers_end_above_tip(ctx);
  }
  if (generated(option)) {
    pressure::generate_earth_pressure(ctx);
    pressure::apply_earth_pressure(ctx);
  } else if (option == kSpecifiedPressure) {
    pressure::apply_specified_pressures(ctx);
  } else if (option == 0) {
    write_free(ctx.plot, 0);
  }
}

}  // namespace korven

#pragma once
// The earth pressure phase of a problem: wall information, surcharges and
// soil layers read, the pressure generated, passed through the hand-off file
// and applied to the stations of the wall.

namespace korven {

struct RunContext;

// Problem driver step 11: reads record groups 12 to 16 as the control
// parameters ask, then loads the wall with the selected earth pressure.
void run_earth_pressure_step(RunContext& ctx);

namespace pressure {

void read_wall_information(RunContext& ctx);
// The surcharge record, the count and the surcharge list.
void read_surcharges(RunContext& ctx);

// Options 2 and above 6: echo, sublayers, stresses, coefficients, layer
// tables and the work table, written to the hand-off file. A run stop (code
// "1" or "2") when the sublayers cannot be built.
void generate_earth_pressure(RunContext& ctx);

// Reads the hand-off file back, scales it by the widths, reports it, writes
// the plot data file block and adds the pressure to the station loads.
void apply_earth_pressure(RunContext& ctx);

}  // namespace pressure
}  // namespace korven

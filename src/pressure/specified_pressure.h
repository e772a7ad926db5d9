#pragma once
// The specified active earth pressure: a table of depth and pressure read
// from the input data file, with the surcharge pressure added, in place of a
// generated pressure.

namespace korven {

struct RunContext;

namespace pressure {

// The banner, then the count and the rows of depth and pressure, each echoed
// as read. Column 2 of each row becomes the force per station.
void read_specified_pressures(RunContext& ctx);

// After the wall and soil records: the surcharge pressure of this problem's
// surcharge list, the plot data file block and the station loads.
void apply_specified_pressures(RunContext& ctx);

}  // namespace pressure
}  // namespace korven

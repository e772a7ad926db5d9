#pragma once
// The STIFFNESS AND LOAD DATA of a problem: wall-section stiffness, loads,
// torques and axial loads over station ranges, lateral and rotational
// restraints, tie backs, struts and rakers, and the wale records.

namespace korven {

struct RunContext;

// Reads and echoes the stiffness and load data, the restraints, tie backs and
// struts, the support tables and the wales; adds them into the station arrays
// and fills the support table, the restraint table and the torque couple list.
// Needs the wall sections and cross sections of the problem. Read only when the
// problem has wall sections.
void read_stiffness_and_load_data(RunContext& ctx);

// Stops the analysis when the station arrays hold anything beyond the bottom of
// the wall that the equation of station N+1 would use.
void check_end_of_wall(RunContext& ctx);

}  // namespace korven

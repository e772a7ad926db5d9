#pragma once
// The finite-difference wall model: station arrays and what the solver consumes.

#include <vector>

#include "model/stations.h"

namespace korven {

// A concentrated couple of the stiffness and load data: its station and T/(2h),
// the force pair by which it enters the equations of the two neighbours.
struct TorqueCouple {
  int station = 0;
  double force = 0.0;
};

// One station of the results kept for the plot data file.
struct ResultRow {
  double x = 0.0;  // station depth, internal length (inches in English units)
  double deflection = 0.0;
  double moment = 0.0;
  double shear = 0.0;
  double net_force = 0.0;
  double ei = 0.0;
  double soil_reaction = 0.0;
};

struct WallModel {
  StationArray<double> ei;             // flexural rigidity
  StationArray<double> base_q;         // transverse load per station, before soil
  StationArray<double> base_s;         // spring per station, before soil
  StationArray<double> t;              // torque per station
  StationArray<double> r;              // rotational restraint per station
  StationArray<double> neg_p;          // axial load, compression positive, held negated
  StationArray<double> q;              // working load of the current iteration
  StationArray<double> s;              // working spring of the current iteration
  StationArray<double> soil_reaction;  // per unit length, current iteration
  StationArray<double> a, b, c;        // recursion: y(j) = A + B*y(j+1) + C*y(j+2)
  StationArray<double> y;              // deflection, positive toward the excavation
  StationArray<int> condition;         // condition code per station
  // The specified deflection and slope records as read (at most 20), and what
  // the solver consumes: one entry per station, records at one station merged.
  std::vector<SpecifiedDeflection> specified_records;
  std::vector<SpecifiedDeflection> specified;

  std::vector<TorqueCouple> torque_couples;  // in input order
  bool records_beyond_end = false;           // a record put a value below station N+1

  // Derived from the final deflections, stations -1..N+1 (moment also N+2).
  StationArray<double> slope;
  StationArray<double> moment;
  StationArray<double> shear;
  StationArray<double> net_force;
  std::vector<ResultRow> result_rows;  // stations 0..N of the last problem with results
};

}  // namespace korven

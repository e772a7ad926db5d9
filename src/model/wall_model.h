#pragma once
// The finite-difference wall model: station arrays and what the solver consumes.

#include <vector>

#include "model/stations.h"

namespace korven {

struct WallModel {
  StationArray<double> ei;                     // flexural rigidity
  StationArray<double> base_q;                 // transverse load per station, before soil
  StationArray<double> base_s;                 // spring per station, before soil
  StationArray<double> t;                      // torque per station
  StationArray<double> r;                      // rotational restraint per station
  StationArray<double> neg_p;                  // axial load, compression positive, held negated
  StationArray<double> q;                      // working load of the current iteration
  StationArray<double> s;                      // working spring of the current iteration
  StationArray<double> soil_reaction;          // per unit length, current iteration
  StationArray<double> a, b, c;                // recursion: y(j) = A + B*y(j+1) + C*y(j+2)
  StationArray<double> y;                      // deflection, positive toward the excavation
  StationArray<int> condition;                 // condition code per station
  std::vector<SpecifiedDeflection> specified;  // in input order, at most 20
};

}  // namespace korven

#pragma once
// The finite-difference wall model: station arrays and what the solver consumes.

#include <vector>

#include "model/stations.h"

namespace korven {

struct WallModel {
  StationArray<int> condition;             // condition code per station
  std::vector<SpecifiedDeflection> specified;  // in input order, at most 20
};

}  // namespace korven

#pragma once
// The active earth pressure along the wall after read-back and width scaling:
// what the p-y curves take as their active offset A(X).

#include <vector>

namespace korven {

struct ActivePressureTable {
  std::vector<double> depth;              // X of each row, internal length
  std::vector<double> force_per_station;  // column 2 after scaling, times h

  bool empty() const { return depth.empty(); }
  // Linear interpolation in depth; the end values hold beyond both ends; 0 when empty.
  double at(double x) const;
};

}  // namespace korven

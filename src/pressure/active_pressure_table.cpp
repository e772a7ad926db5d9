/*
 * Finds the force per station at a depth by linear interpolation between rows in order of depth;
 * beyond either end the end value holds, and an empty table gives 0.
 */
#include "model/active_pressure.h"

namespace korven {

double ActivePressureTable::at(double x) const {
  const std::size_t n = depth.size();
  if (n == 0) return 0.0;
  if (x <= depth.front()) return force_per_station.front();
  if (x >= depth.back()) return force_per_station.back();
  std::size_t i = 1;
  while (i < n && depth[i] < x) ++i;
  const double z0 = depth[i - 1];
  const double z1 = depth[i];
  if (z1 == z0) return force_per_station[i];
  return force_per_station[i - 1] +
         (force_per_station[i] - force_per_station[i - 1]) * (x - z0) / (z1 - z0);
}

}  // namespace korven

#include "pressure/soil_movement.h"

#include <algorithm>
#include <cmath>

namespace korven::pressure {

namespace {

constexpr double kContinuousRatio = static_cast<double>(1.1F);  // WA/WP below this
constexpr double kAtRestFactor = static_cast<double>(1.5F);
// Divisors of the movement scale for the wall movements that mobilise the
// passive pressure (with a factor 3), the first step from at rest, and the
// active pressure.
constexpr double kPassiveDivisor = 80.0;
constexpr double kAtRestDivisor = 10667.0;
constexpr double kActiveDivisor = 357.0;

double far_movement(bool si) {
  return si ? 1.0 : 40.0;
}

// The first row at or below z; the deepest row when z lies below them all.
const PressureRow& row_at_or_below(const std::vector<PressureRow>& rows, double z) {
  const auto it =
      std::find_if(rows.begin(), rows.end(), [z](const PressureRow& r) { return r.depth() >= z; });
  return it != rows.end() ? *it : rows.back();
}

bool continuous_wall(const SpringSetting& s) {
  const double r = s.wp > 0.0 ? std::max(1.0, s.wa / s.wp) : 1.0;
  return r < kContinuousRatio;
}

}  // namespace

int excavation_station(double excavation_x, double h) {
  const double station = std::round(excavation_x / h);
  // Far beyond any wall either way; the callers limit it to the wall.
  return static_cast<int>(std::clamp(station, -1.0e6, 1.0e6));
}

double layer_modulus(const SoilLayers& soil, double z) {
  if (soil.layers.empty()) return 0.0;
  const auto it = std::find_if(soil.layers.begin(), soil.layers.end(),
                               [z](const SoilLayer& l) { return z <= l.x_top + l.thick; });
  const SoilLayer& layer = it != soil.layers.end() ? *it : soil.layers.back();
  return std::trunc(layer.top.k);
}

std::vector<RetainedSpring> retained_springs(const std::vector<PressureRow>& rows,
                                             const SoilLayers& soil, const SpringSetting& s) {
  std::vector<RetainedSpring> springs;
  if (rows.empty()) return springs;
  const int last = std::min(excavation_station(s.excavation_x, s.h) - 1, s.last_station);
  const double scale = continuous_wall(s) ? s.one_foot : s.strip_width;
  const double far = far_movement(s.si);
  for (int i = 1; i <= last; ++i) {
    const double z = i * s.h;
    const PressureRow& row = row_at_or_below(rows, z);
    const double active = row.col(3) + row.col(4);
    const double passive = row.col(5);
    const double at_rest = row.col(6);
    const double k = layer_modulus(soil, z);
    double first_step = at_rest + k * z * s.strip_width / kAtRestDivisor;
    if (first_step > passive || at_rest >= first_step) first_step = kAtRestFactor * at_rest;

    RetainedSpring spring;
    spring.station = i;
    spring.y = {-far, -3.0 * scale / kPassiveDivisor, -scale / kAtRestDivisor,
                0.0,  scale / kActiveDivisor,         far};
    spring.p = {passive, passive, first_step, at_rest, active, active};
    springs.push_back(spring);
  }
  return springs;
}

}  // namespace korven::pressure

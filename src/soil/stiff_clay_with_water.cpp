#include "soil/stiff_clay_with_water.h"

#include <algorithm>
#include <cmath>

#include "soil/stiff_clay.h"
#include "soil/stiff_clay_with_water_report.h"

namespace korven::py {

namespace {

// Coefficient tables against x/b; beyond the last abscissa the last, flat segment.
constexpr double kStaticRatios[] = {0.0, 1.0, 2.0, 3.0, 4.0, 5.0};
constexpr double kStaticValues[] = {0.223, 0.46, 0.55, 0.59, 0.6, 0.6};
constexpr double kCyclicRatios[] = {0.0, 1.0, 2.0, 3.0};
constexpr double kCyclicValues[] = {0.2, 0.29, 0.3, 0.3};

constexpr double kWedgeFactor = 2.83;  // PCT grows by 2.83*CA per unit depth
constexpr double kFlowLimit = 11.0;    // PC never exceeds 11*C*b
constexpr double kSteepGround = 1.0e-20;
constexpr double kAtLayerTop = 1.0e-5;
constexpr double kModulusDeflection = 1.0e-14;
constexpr int kIntegralSteps = 40;  // steps of the equivalent depth down to XT

// Static curve, in multiples of AS*Y50: the root ends at 1, the softening at 6,
// the straight drop at 18.
constexpr double kStaticSoftening = 6.0;
constexpr double kStaticResidual = 18.0;
// Cyclic curve, in multiples of YP: the bell peaks at 0.45, ends at 0.6; the
// straight drop ends at 1.8.
constexpr double kYpFactor = 4.1;  // YP = 4.1*AS*Y50
constexpr double kBellPeak = 0.45;
constexpr double kBellEnd = 0.6;
constexpr double kCyclicResidual = 1.8;

// Steps between consecutive y points 2..17, in multiples of AS*Y50 (static)
// and of YP (cyclic): twelve fine steps, three coarse ones, and the last point
// far out on the flat residual.
constexpr double kStaticSteps[kSidePoints - 1] = {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5,
                                                  0.5, 0.5, 0.5, 0.5, 4.0, 4.0, 4.0, 132.0};
constexpr double kCyclicSteps[kSidePoints - 1] = {0.05, 0.05, 0.05, 0.05, 0.05, 0.05, 0.05, 0.05,
                                                  0.05, 0.05, 0.05, 0.05, 0.4,  0.4,  0.4,  18.2};

template <std::size_t N>
double interpolate(const double (&ratios)[N], const double (&values)[N], double ratio) {
  std::size_t i = 1;
  while (i < N - 1 && !(ratio < ratios[i])) ++i;
  return values[i - 1] +
         (values[i] - values[i - 1]) * (ratio - ratios[i - 1]) / (ratios[i] - ratios[i - 1]);
}

double slope_reduction(const CurveSide& s, double threshold) {
  return (s.excavation() && s.theta > threshold) ? 1.0 / (1.0 + std::tan(s.theta)) : 1.0;
}

// PCT per unit depth and at the surface, level ground.
double wedge_gradient(double b, double ca, double gbar) {
  return gbar * b + kWedgeFactor * ca;
}

double ultimate_resistance(const CurveSide& s, StiffClayWithWaterParameters& k) {
  if (s.continuous) {
    if (s.excavation()) return (k.gbar * s.z + 2.0 * k.c) * s.b * slope_reduction(s, 0.0);
    return (2.0 * k.c + s.sigv) * s.b;
  }
  k.pct = (2.0 * k.ca * s.b + wedge_gradient(s.b, k.ca, k.gbar) * s.x) *
          slope_reduction(s, kSteepGround);
  return std::min(k.pct, kFlowLimit * k.c * s.b);
}

double static_resistance(const StiffClayWithWaterParameters& k, double y) {
  const double unit = k.as * k.y50;
  const double root = 0.5 * std::sqrt(y / k.y50);
  if (y <= unit) return k.pc * root;
  if (y <= kStaticSoftening * unit) return k.pc * (root - 0.055 * std::pow(y / unit - 1.0, 1.25));
  const double top = 0.5 * k.pc * std::sqrt(kStaticSoftening * k.as) - 0.411 * k.pc;
  if (y <= kStaticResidual * unit) {
    return top - (0.0625 * k.pc / k.y50) * (y - kStaticSoftening * unit);
  }
  return top - 0.75 * k.as * k.pc;
}

double cyclic_resistance(const StiffClayWithWaterParameters& k, double y) {
  const double peak = k.ac * k.pc;
  if (y <= kBellEnd * k.yp) {
    const double bell = kBellPeak * k.yp;
    return peak * (1.0 - std::pow(std::fabs((y - bell) / bell), 2.5));
  }
  if (y <= kCyclicResidual * k.yp) {
    return 0.936 * peak - (0.085 * k.pc / k.y50) * (y - kBellEnd * k.yp);
  }
  return 0.936 * peak - 0.102 * k.pc * k.yp / k.y50;
}

double resistance(const CurveSide& s, const StiffClayWithWaterParameters& k, double y) {
  if (!(y > 0.0)) return 0.0;
  const double p = s.static_loading ? static_resistance(k, y) : cyclic_resistance(k, y);
  return std::min(p, k.kx * y);
}

// Each point steps on from the previous one as it is printed, after the
// y-multiplier.
std::array<double, kSidePoints> y_points(const CurveSide& s,
                                         const StiffClayWithWaterParameters& k) {
  const double* steps = s.static_loading ? kStaticSteps : kCyclicSteps;
  const double unit = s.static_loading ? k.as * k.y50 : k.yp;
  std::array<double, kSidePoints> y{};
  for (std::size_t i = 1; i < y.size(); ++i) y[i] = y[i - 1] * s.y_multiplier + steps[i - 1] * unit;
  return y;
}

}  // namespace

double stiff_clay_static_coefficient(double depth_ratio) {
  return interpolate(kStaticRatios, kStaticValues, depth_ratio);
}

double stiff_clay_cyclic_coefficient(double depth_ratio) {
  return interpolate(kCyclicRatios, kCyclicValues, depth_ratio);
}

double stiff_clay_residual_factor(bool static_loading, double depth_ratio) {
  const double as = stiff_clay_static_coefficient(depth_ratio);
  if (static_loading) return 1.225 * std::sqrt(as) - 0.411 - 0.75 * as;
  return 0.936 * stiff_clay_cyclic_coefficient(depth_ratio) - 0.418 * as;
}

double stiff_clay_with_water_average_strength(const CurveSide& s) {
  const LayerPlace& place = s.place;
  if (place.layer > 1) return running_average_strength(place);
  double at_z = s.soil.c;
  const double thickness = place.bottom - place.top;
  if (std::fabs(s.z - place.top) >= kAtLayerTop && thickness > 0.0) {
    at_z = place.top_c + (place.bottom_c - place.top_c) * (s.z - place.top) / thickness;
  }
  return 0.5 * (place.top_c + at_z);
}

StiffClayWithWaterParameters stiff_clay_with_water_parameters(const CurveSide& s) {
  StiffClayWithWaterParameters k;
  k.c = s.soil.c;
  k.ca = stiff_clay_with_water_average_strength(s);
  k.gbar = s.soil.gbar;
  k.e50 = s.soil.e50 > 0.0 ? s.soil.e50 : stiff_clay_default_e50(k.c, s.si);
  k.ks = s.soil.k > 0.0 ? s.soil.k : stiff_clay_default_ks(k.c, s.si);
  k.as = stiff_clay_static_coefficient(s.x / s.b);
  k.ac = stiff_clay_cyclic_coefficient(s.x / s.b);
  k.pc = ultimate_resistance(s, k);
  k.y50 = k.e50 * s.b_prime();
  k.yp = kYpFactor * k.as * k.y50;
  k.kx = k.ks * s.x;
  return k;
}

SideCurve stiff_clay_with_water_side(const CurveSide& s) {
  const StiffClayWithWaterParameters k = stiff_clay_with_water_parameters(s);
  SideCurve curve;
  curve.y = y_points(s, k);
  for (std::size_t i = 0; i < curve.y.size(); ++i) curve.p[i] = resistance(s, k, curve.y[i]);
  curve.integral_value = stiff_clay_residual_factor(s.static_loading, s.x / s.b) * k.pc;
  curve.initial_modulus = resistance(s, k, kModulusDeflection) / kModulusDeflection;
  return curve;
}

// Steps down the residual resistance R*PCT to XT, where PCT reaches 11*C*b;
// below it the residual of 11*C*b goes on.
double stiff_clay_with_water_equivalent_depth(const CurveSide& first_curve, double target) {
  // No resistance above to match: the layer starts from its own top.
  if (!(target > 0.0)) return 0.0;
  const double b = first_curve.b;
  const double c = first_curve.soil.c;
  const double ca = stiff_clay_with_water_average_strength(first_curve);
  const double gradient = wedge_gradient(b, ca, first_curve.soil.gbar);
  const bool loading = first_curve.static_loading;
  double xt = (kFlowLimit * c - 2.0 * ca) * b / gradient;
  if (!(xt > 0.0) || !std::isfinite(xt)) xt = 0.0;
  const double delta = xt / kIntegralSteps;
  double sum = 0.0;
  for (int i = 1; xt > 0.0 && i <= kIntegralSteps; ++i) {
    const double x = i * delta;
    const double previous = sum;
    sum += (gradient * x + 2.0 * ca * b) * stiff_clay_residual_factor(loading, x / b) * delta;
    if (sum > target) return x - delta * (sum - target) / (sum - previous);
  }
  const double below = kFlowLimit * b * c * stiff_clay_residual_factor(loading, xt / b);
  return below > 0.0 ? xt + (target - sum) / below : xt;
}

const PyModel& stiff_clay_with_water_model() {
  static const PyModel model = [] {
    PyModel m;
    m.integral = LayerIntegral::kTrapezoids;
    m.offset_floor = 1.0e-10;
    m.points = PointStyle::kFixed3;
    m.side_curve = stiff_clay_with_water_side;
    m.cohesion_term = stiff_clay_cohesion_term;
    m.equivalent_depth = stiff_clay_with_water_equivalent_depth;
    m.print_side = print_stiff_clay_with_water_side;
    return m;
  }();
  return model;
}

}  // namespace korven::py

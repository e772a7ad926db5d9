#include "soil/stiff_clay_without_water.h"

#include <algorithm>
#include <cmath>

#include "soil/stiff_clay.h"
#include "soil/stiff_clay_without_water_report.h"

namespace korven::py {

namespace {

constexpr double kBearingLimit = 9.0;  // NP never exceeds 9
constexpr double kY50Factor = 2.5;     // Y50 = 2.5*E50*b
constexpr double kPeak = 16.0;         // the static curve reaches PU at 16*Y50
constexpr double kSteepGround = 1.0e-20;
constexpr double kModulusDeflection = 1.0e-14;

// Points 2..15 as fractions of Y16; points 16 and 17 lie beyond it.
constexpr double kPeakFractions[] = {0.00001, 0.00005, 0.0001, 0.0005, 0.001, 0.005, 0.01,
                                     0.025,   0.05,    0.075,  0.1,    0.25,  0.5,   1.0};

double slope_reduction(const CurveSide& s, double threshold) {
  return (s.excavation() && s.theta > threshold) ? 1.0 / (1.0 + std::tan(s.theta)) : 1.0;
}

double ultimate_resistance(const CurveSide& s, double c, double gbar) {
  if (s.continuous) {
    if (s.excavation()) return (2.0 * c + gbar * s.z) * s.b * slope_reduction(s, 0.0);
    return (c + s.sigv) * s.b;
  }
  if (!(c > 0.0)) return 0.0;
  const double np = (3.0 + gbar * s.x / c + 0.5 * s.x / s.b) * slope_reduction(s, kSteepGround);
  return std::min(np, kBearingLimit) * c * s.b;
}

double resistance(const StiffClayWithoutWaterParameters& k, double y) {
  if (!(y > 0.0)) return 0.0;
  return std::min(k.pu, 0.5 * k.pu * std::pow(y / (k.y50 * k.stretch), 0.25));
}

std::array<double, kSidePoints> y_points(const StiffClayWithoutWaterParameters& k) {
  std::array<double, kSidePoints> y{};
  std::size_t i = 1;
  for (double f : kPeakFractions) y[i++] = k.y16 * f;
  y[i++] = 0.5 * (k.y16 + k.yc);
  y[i] = k.yc;
  return y;
}

}  // namespace

// YC = 1.25*Y50*(16 + 9.6*log10 NCYC) lies beyond Y16 = 16*Y50 only for more
// than 10^(-1/3) = 0.464 cycles; with fewer, or none, the y series would turn
// back and the curve is made for one cycle.
bool stiff_clay_cycles_usable(double ncycles) {
  return ncycles > 0.0 && 1.25 * (kPeak + 9.6 * std::log10(ncycles)) > kPeak;
}

double stiff_clay_cycles(bool static_loading, double ncycles) {
  if (static_loading) return 1.0;
  return stiff_clay_cycles_usable(ncycles) ? ncycles : 1.0;
}

StiffClayWithoutWaterParameters stiff_clay_without_water_parameters(const CurveSide& s) {
  StiffClayWithoutWaterParameters k;
  k.c = s.soil.c;
  k.ca = running_average_strength(s.place);
  k.gbar = s.soil.gbar;
  k.e50 = s.soil.e50 > 0.0 ? s.soil.e50 : stiff_clay_default_e50(k.c, s.si);
  k.ncycles = stiff_clay_cycles(s.static_loading, s.ncycles);
  k.pu = ultimate_resistance(s, k.c, k.gbar);
  k.y50 = kY50Factor * k.e50 * s.b_prime();
  k.y16 = kPeak * k.y50;
  const double log_cycles = std::log10(k.ncycles);
  k.yc = 1.25 * k.y50 * (kPeak + 9.6 * log_cycles);
  k.stretch = s.static_loading ? 1.0 : 1.0 + 0.6 * log_cycles;
  return k;
}

SideCurve stiff_clay_without_water_side(const CurveSide& s) {
  const StiffClayWithoutWaterParameters k = stiff_clay_without_water_parameters(s);
  SideCurve curve;
  curve.y = y_points(k);
  for (std::size_t i = 0; i < curve.y.size(); ++i) curve.p[i] = resistance(k, curve.y[i]);
  curve.integral_value = k.pu;
  curve.initial_modulus = resistance(k, kModulusDeflection) / kModulusDeflection;
  return curve;
}

// The resistance integrates to G*x^2 + H*x down to XR, where NP reaches 9,
// and grows by 9*C*b below it.
double stiff_clay_without_water_equivalent_depth(const CurveSide& first_curve, double target) {
  // No resistance above to match: the layer starts from its own top.
  if (!(target > 0.0)) return 0.0;
  const double b = first_curve.b;
  const double c = first_curve.soil.c;
  const double ca = running_average_strength(first_curve.place);
  const double gbar = first_curve.soil.gbar;
  double xr = (kBearingLimit * c - 3.0 * ca) * b / (b * gbar + 0.5 * c);
  if (!(xr > 0.0) || !std::isfinite(xr)) xr = 0.0;
  const double g = 0.5 * b * gbar + 0.25 * c;
  const double h = 3.0 * b * c;
  const double ir = (g * xr + h) * xr;
  if (target > ir) {
    const double below = kBearingLimit * b * c;
    return below > 0.0 ? xr + (target - ir) / below : xr;
  }
  if (g <= 0.0) return h > 0.0 ? target / h : 0.0;
  return (std::sqrt(h * h + 4.0 * g * target) - h) / (2.0 * g);
}

const PyModel& stiff_clay_without_water_model() {
  static const PyModel model = [] {
    PyModel m;
    m.integral = LayerIntegral::kTrapezoids;
    m.offset_floor = 1.0e-10;
    m.points = PointStyle::kFixed5;
    m.side_curve = stiff_clay_without_water_side;
    m.cohesion_term = stiff_clay_cohesion_term;
    m.equivalent_depth = stiff_clay_without_water_equivalent_depth;
    m.print_side = print_stiff_clay_without_water_side;
    return m;
  }();
  return model;
}

}  // namespace korven::py

#include "soil/soft_clay.h"

#include <cmath>

#include "soil/soft_clay_report.h"

namespace korven::py {

namespace {

// Strength limits of the default E50 (psi and kPa) and the strains they select.
constexpr double kE50LimitsEnglish[] = {3.472222, 6.944445, 27.77778};
constexpr double kE50LimitsSi[] = {23.94013, 47.88026, 191.5210};
constexpr double kDefaultE50[] = {0.02, 0.01, 0.005, 0.004};

constexpr double kBearingLimit = 9.0;   // NP never exceeds 9
constexpr double kY50Factor = 2.5;      // Y50 = 2.5*E50*b
constexpr double kStaticPeak = 8.0;     // static curve reaches PU at 8*Y50
constexpr double kCyclicPeak = 3.0;     // cyclic curve leaves the root at 3*Y50
constexpr double kCyclicEnd = 15.0;     // ... and reaches its residual value at 15*Y50
constexpr double kCyclicFactor = 0.72;  // cyclic resistance as a fraction of PU
constexpr double kSmallestXr = 1.0e-6;
constexpr double kModulusDeflection = 1.0e-14;

// Reduction of the excavation-side resistance on a sloping excavation ground.
double slope_reduction(const CurveSide& s) {
  return (s.excavation() && s.theta > 0.0) ? 1.0 / (1.0 + std::tan(s.theta)) : 1.0;
}

double transition_depth(double b, double c, double gbar) {
  const double denominator = gbar * b + 0.5 * c;
  const double xr = denominator > 0.0 ? 6.0 * b * c / denominator : 0.0;
  return xr >= kSmallestXr ? xr : 0.0;
}

double ultimate_resistance(const CurveSide& s, double c, double gbar) {
  if (s.continuous) {
    const double over = s.excavation() ? gbar * s.z : s.sigv;
    return (over + 2.0 * c) * s.b * slope_reduction(s);
  }
  double np = 0.0;
  if (c > 0.0) np = (3.0 + gbar * s.x / c + 0.5 * s.x / s.b) * slope_reduction(s);
  return np > kBearingLimit ? kBearingLimit * c * s.b : np * c * s.b;
}

double root_branch(const SoftClayParameters& k, double y) {
  return 0.5 * k.pu * std::cbrt(y / k.y50);
}

double static_resistance(const SoftClayParameters& k, double y) {
  return y <= kStaticPeak * k.y50 ? root_branch(k, y) : k.pu;
}

double cyclic_resistance(const SoftClayParameters& k, double x, double y) {
  if (y <= kCyclicPeak * k.y50) return root_branch(k, y);
  const double plateau = kCyclicFactor * k.pu;
  if (!(x < k.xr)) return plateau;
  const double residual = plateau * x / k.xr;
  if (y <= kCyclicEnd * k.y50) {
    return plateau + (y - kCyclicPeak * k.y50) * (residual - plateau) / (12.0 * k.y50);
  }
  return residual;
}

double resistance(const CurveSide& s, const SoftClayParameters& k, double y) {
  if (y == 0.0) return 0.0;
  return s.static_loading ? static_resistance(k, y) : cyclic_resistance(k, s.x, y);
}

double integral_value(const CurveSide& s, const SoftClayParameters& k) {
  if (s.static_loading) return k.pu;
  // The cyclic value adds the residual part near the surface on top of the plateau.
  double v = kCyclicFactor * k.pu;
  if (s.x < k.xr) v += kCyclicFactor * k.pu * s.x / k.xr;
  return v;
}

}  // namespace

double soft_clay_default_e50(double c, bool si) {
  const double* limits = si ? kE50LimitsSi : kE50LimitsEnglish;
  for (int i = 0; i < 3; ++i) {
    if (c < limits[i]) return kDefaultE50[i];
  }
  return kDefaultE50[3];
}

SoftClayParameters soft_clay_parameters(const CurveSide& s) {
  SoftClayParameters k;
  k.c = s.soil.c;
  k.gbar = s.soil.gbar;
  k.e50 = s.soil.e50 > 0.0 ? s.soil.e50 : soft_clay_default_e50(k.c, s.si);
  k.pu = ultimate_resistance(s, k.c, k.gbar);
  k.y50 = kY50Factor * k.e50 * s.b_prime();
  k.xr = transition_depth(s.b, k.c, k.gbar);
  return k;
}

SideCurve soft_clay_side(const CurveSide& s) {
  const SoftClayParameters k = soft_clay_parameters(s);
  SideCurve curve;
  curve.y = standard_y_points(k.y50);
  for (int i = 0; i < kSidePoints; ++i) {
    curve.p[i] = resistance(s, k, curve.y[i]);
  }
  curve.integral_value = integral_value(s, k);
  curve.initial_modulus = resistance(s, k, kModulusDeflection) / kModulusDeflection;
  return curve;
}

double soft_clay_cohesion_term(const CurveSide& s) {
  return 2.0 * s.soil.c * s.b;
}

// The static resistance integrates to G*x^2 + H*x down to XR and grows by 9*C*b
// below it; the cyclic one has its own integral down to XR.
double soft_clay_equivalent_depth(const CurveSide& first_curve, double target) {
  // No resistance above to match: the layer starts from its own top.
  if (!(target > 0.0)) return 0.0;
  const double b = first_curve.b;
  const double c = first_curve.soil.c;
  const double gbar = first_curve.soil.gbar;
  const double xr = transition_depth(b, c, gbar);
  const double g = 0.5 * b * gbar + 0.25 * c;
  const double h = 3.0 * b * c;
  const bool cyclic = !first_curve.static_loading;
  const double ir =
      cyclic ? kCyclicFactor * (b * xr * xr * gbar / 3.0 + 1.5 * xr * b * c + xr * xr * c / 6.0)
             : (g * xr + h) * xr;
  if (target > ir) {
    const double below = (cyclic ? kCyclicFactor : 1.0) * kBearingLimit * b * c;
    return below > 0.0 ? xr + (target - ir) / below : xr;
  }
  if (g <= 0.0) return h > 0.0 ? target / h : 0.0;
  return (std::sqrt(h * h + 4.0 * g * target) - h) / (2.0 * g);
}

const PyModel& soft_clay_model() {
  static const PyModel model = [] {
    PyModel m;
    m.integral = LayerIntegral::kRectangles;
    m.offset_floor = 1.0e-10;
    m.side_curve = soft_clay_side;
    m.cohesion_term = soft_clay_cohesion_term;
    m.equivalent_depth = soft_clay_equivalent_depth;
    m.print_side = print_soft_clay_side;
    return m;
  }();
  return model;
}

}  // namespace korven::py

/*
 * Builds silt curves from friction and cohesion together. silt_parameters takes the frictional
 * part from the sand functions, works out the cohesive part here, and lets select_shape choose
 * between a parabola, a straight line and a bilinear form. y_points and uncapped_resistance both
 * switch on that shape, so a new one needs a case in each. A side left at kNone gets p = 0 at all
 * its points.
 */
#include "soil/silt.h"

#include <algorithm>
#include <cmath>

#include "soil/sand.h"
#include "soil/silt_report.h"

namespace korven::py {

namespace {

constexpr double kPmFactor = 1.5;  // PM = 1.5*PS + PC
constexpr double kBearingLimit = 9.0;
constexpr double kSlopedGround = 1.0e-20;  // the cohesive part on sloping ground
constexpr double kModulusDeflection = 1.0e-14;
constexpr int kIntegralSteps = 50;  // increments of the equivalent depth down to X1

// Factors of the point series, as their single-precision values.
constexpr double kFactor105 = 1.0499999523162842;
constexpr double kFactor110 = 1.100000023841858;
constexpr double kFactor115 = 1.149999976158142;
constexpr double kFactor120 = 1.2000000476837158;

// Wall friction of a continuous wall: 10 degrees and its cosine.
constexpr double kWallFriction = 0.17453332245349884;
constexpr double kCosWallFriction = 0.9848076840296858;

// Default K: the cohesive part by strength, the frictional part by friction
// angle (up to 30 and 36 degrees) and by unit weight.
constexpr double kStrengthLimitsEnglish[] = {6.944445, 13.88889, 27.77778};
constexpr double kStrengthLimitsSi[] = {47.88026, 95.76052, 191.5210};
constexpr double kCohesiveKEnglish[] = {250.0, 500.0, 1000.0, 2000.0};
constexpr double kCohesiveKSi[] = {67861.78, 135723.56, 271447.13, 542894.25};
constexpr double kPhiLimits[] = {30.0, 36.0};
constexpr double kHeavyEnglish = 0.04507112;
constexpr double kHeavySi = 12.225;
constexpr double kFrictionalKHeavyEnglish[] = {25.0, 90.0, 225.0};
constexpr double kFrictionalKLightEnglish[] = {20.0, 60.0, 125.0};
constexpr double kFrictionalKHeavySi[] = {6786.18, 24430.24, 61075.60};
constexpr double kFrictionalKLightSi[] = {5428.94, 16286.83, 33930.90};

double slope_reduction(const CurveSide& s) {
  // Only a positive slope on the excavation side reduces the cohesive part: tan(theta) = 0.5 gives
  // 1/1.5, about 0.667. A negative theta leaves it whole, unlike the sand wedge, which uses the
  // absolute slope.
  return (s.excavation() && s.theta > kSlopedGround) ? 1.0 / (1.0 + std::tan(s.theta)) : 1.0;
}

void frictional_resistance(const CurveSide& s, SiltParameters& k) {
  if (s.continuous) {
    const double kp = silt_passive_coefficient(k.phi, s.excavation() ? s.theta : 0.0);
    k.ps = sand_continuous_resistance(s, k.gbar, kp);
    return;
  }
  if (!(s.x > 0.0)) return;
  const PileResistance pile = sand_pile_resistance(s, k.phi, k.gbar);
  k.pst = pile.wedge;
  k.psd = pile.flow;
  // Without friction the wedge comes out a rounding below 0; no resistance is negative.
  k.ps = std::max(std::min(k.pst, k.psd), 0.0);
}

double cohesive_resistance(const CurveSide& s, const SiltParameters& k) {
  // This test also guards the division by C in the bearing factor below.
  if (!(k.c > 0.0)) return 0.0;
  if (s.continuous) {
    const double kp = silt_passive_coefficient(k.phi, s.excavation() ? s.theta : 0.0);
    return 2.0 * k.c * s.b * std::sqrt(kp) * slope_reduction(s);
  }
  // With C = 10, GBAR = 0.05, x = 40 and b = 20 on level ground, np = 3 + 0.2 + 1 = 4.2 and the
  // resistance is 840. The slope reduction comes before the limit, so a sloping side can still
  // reach the full 9*C*b at depth.
  const double np = (3.0 + k.gbar * s.x / k.c + 0.5 * s.x / s.b) * slope_reduction(s);
  return np >= kBearingLimit ? kBearingLimit * k.c * s.b : np * k.c * s.b;
}

// The parabola through (ym, pm) that leaves it along the line toward (yu, pu).
void select_shape(SiltParameters& k) {
  k.slope = (k.pu - k.pm) / (k.yu - k.ym);
  // PM can exceed PU, and the line from ym to yu then falls. The absolute value keeps the exponent
  // of the parabola from turning negative in that case.
  k.inverse_n = std::fabs(k.slope) * k.ym / k.pm;
  k.factor = k.pm / std::pow(k.ym, k.inverse_n);
  k.yk = std::pow(k.factor / k.kx, 1.0 / (1.0 - k.inverse_n));
  // ya is where the initial line K*x*y crosses the line through (ym, pm) and (yu, pu), and yb is
  // where it reaches PU. The tests below compare both with ym and yu.
  k.ya = (k.pm - k.ym * k.slope) / (k.kx - k.slope);
  k.yb = k.pu / k.kx;
  // The order of the tests matters. A parabola met before ym wins; failing that, a crossing
  // between ym and yu gives the line shape. With ym = 0.8 and yu = 1.8, a yk of 1.1 and a ya of
  // 1.2 select kLine. A NaN in yk fails both comparisons and goes on to the later tests.
  if (k.yk >= 0.0 && k.yk < k.ym) {
    k.shape = SiltShape::kParabola;
  } else if (k.ym <= k.ya && k.ya < k.yu) {
    k.shape = SiltShape::kLine;
  } else {
    k.shape = k.yb >= k.yu ? SiltShape::kBilinear : SiltShape::kParabola;
  }
  // Only a parabola chosen as the last resort can be stretched, since the first test already puts
  // yk below ym and so below yu.
  if (k.shape == SiltShape::kParabola && k.yu < k.yk) {
    k.rescaled = true;
    stretch_onto_initial_branch(k.ym, k.yu, k.yk, k.pu, k.kx);
  }
}

// Points 8 and 9 both lie at ya.
std::array<double, kSidePoints> line_points(const SiltParameters& k) {
  constexpr double kFractions[] = {0.125, 0.25, 0.375, 0.5, 0.625, 0.875};
  std::array<double, kSidePoints> y{};
  for (int j = 0; j < 6; ++j) y[1 + j] = kFractions[j] * k.ya;
  y[7] = k.ya;
  y[8] = k.ya;
  // Five points inside the line, at sixths of its length: ya = 1.2 and yu = 1.8 give 1.3 to 1.7,
  // and index 14 closes it at yu.
  for (int j = 1; j <= 5; ++j) y[8 + j] = k.ya + j * (k.yu - k.ya) / 6.0;
  y[14] = k.yu;
  y[15] = kFactor110 * k.yu;
  y[16] = kFactor120 * k.yu;
  return y;
}

std::array<double, kSidePoints> bilinear_points(const SiltParameters& k) {
  std::array<double, kSidePoints> y{};
  // Twelfths of yb cover the rising line; the last four points run up to 20 percent past yb to
  // show the constant PU.
  for (int j = 1; j <= 11; ++j) y[j] = j * k.yb / 12.0;
  y[12] = k.yb;
  y[13] = kFactor105 * k.yb;
  y[14] = kFactor110 * k.yb;
  y[15] = kFactor115 * k.yb;
  y[16] = kFactor120 * k.yb;
  return y;
}

std::array<double, kSidePoints> y_points(const SiltParameters& k) {
  switch (k.shape) {
    case SiltShape::kLine:
      return line_points(k);
    case SiltShape::kBilinear:
      return bilinear_points(k);
    case SiltShape::kParabola:
    case SiltShape::kNone:
      break;
  }
  // kNone comes here too, so a side without resistance still gets spread deflections.
  // silt_parameters sets ybase for just these two shapes.
  return sand_parabola_points(k.ybase, k.ym, k.yu, kFactor120);
}

double uncapped_resistance(const SiltParameters& k, double y) {
  switch (k.shape) {
    case SiltShape::kNone:
      return 0.0;
    case SiltShape::kParabola:
      if (y <= k.yk) return k.kx * y;
      if (y <= k.ym) return k.factor * std::pow(y, k.inverse_n);
      if (y <= k.yu) return k.pm + k.slope * (y - k.ym);
      return k.pu;
    case SiltShape::kLine:
      if (y <= k.ya) return k.kx * y;
      if (y <= k.yu) return k.kx * k.ya + k.slope * (y - k.ya);
      return k.pu;
    case SiltShape::kBilinear:
      return y <= k.yb ? k.kx * y : k.pu;
  }
  return 0.0;
}

double resistance(const SiltParameters& k, double y) {
  if (k.shape == SiltShape::kNone) return 0.0;
  // As for sand, the initial line is an upper bound on whichever branch applies.
  return std::min(uncapped_resistance(k, y), k.kx * y);
}

}  // namespace

double silt_default_k(double c, double phi, double gbar, bool si) {
  const double* limits = si ? kStrengthLimitsSi : kStrengthLimitsEnglish;
  const double* cohesive = si ? kCohesiveKSi : kCohesiveKEnglish;
  // A strength equal to a limit moves to the next class, while a friction angle equal to a limit
  // stays in the lower one. In English units C = 10, PHI = 32 degrees and GBAR = 0.04 pick 500 and
  // 60, so K is 560.
  int i = 0;
  while (i < 3 && !(c < limits[i])) ++i;
  const double phid = phi * 180.0 / kPi;
  int j = 0;
  while (j < 2 && phid > kPhiLimits[j]) ++j;
  const bool heavy = gbar > (si ? kHeavySi : kHeavyEnglish);
  const double* frictional = si ? (heavy ? kFrictionalKHeavySi : kFrictionalKLightSi)
                                : (heavy ? kFrictionalKHeavyEnglish : kFrictionalKLightEnglish);
  return cohesive[i] + frictional[j];
}

double silt_passive_coefficient(double phi, double th) {
  const double ratio =
      std::sin(phi + kWallFriction) * std::sin(phi - th) / (kCosWallFriction * std::cos(th));
  // The clamp covers ground steeper than PHI. With PHI and th both 0 the ratio is 0 and the
  // coefficient is 1/0.98481, about 1.015.
  const double root = 1.0 - std::sqrt(std::max(ratio, 0.0));
  const double cos_phi = std::cos(phi);
  return cos_phi * cos_phi / (kCosWallFriction * root * root);
}

SiltParameters silt_parameters(const CurveSide& s) {
  SiltParameters k;
  k.c = s.soil.c;
  k.phi = s.soil.phi;
  k.gbar = s.soil.gbar;
  // Any positive K from the profile is kept, however small; zero or less takes the default.
  k.k = s.soil.k > 0.0 ? s.soil.k : silt_default_k(k.c, k.phi, k.gbar, s.si);
  const double bp = s.b_prime();
  k.a = sand_coefficient_a(s.static_loading, s.x / bp);
  k.b = sand_coefficient_b(s.static_loading, s.x / bp);
  // Friction and cohesion must both be known before PU and PM are formed, and select_shape needs
  // all of PU, PM, ym, yu and kx.
  frictional_resistance(s, k);
  k.pc = cohesive_resistance(s, k);
  k.pu = k.a * k.ps;
  k.pm = kPmFactor * k.ps + k.pc;
  k.ym = bp / 60.0;
  k.yu = 3.0 * bp / 80.0;
  k.kx = k.k * s.x;
  // Above the resistance depth, or with nothing to resist with, the side stays at 0.
  if (s.x > 0.0 && k.kx > 0.0 && k.pm > 0.0) select_shape(k);
  if (k.shape == SiltShape::kNone || k.shape == SiltShape::kParabola) {
    // The same rule as in sand_parameters: yk is the base only up to ym/5. The line and bilinear
    // series are built from ya and yb and do not read ybase.
    const bool base_at_yk = k.shape == SiltShape::kParabola && !(k.ym < k.yk || k.ym / 5.0 < k.yk);
    k.ybase = base_at_yk ? k.yk : k.ym / 10.0;
  }
  return k;
}

SideCurve silt_side(const CurveSide& s) {
  const SiltParameters k = silt_parameters(s);
  SideCurve curve;
  curve.y = y_points(k);
  for (int i = 0; i < kSidePoints; ++i) curve.p[i] = resistance(k, curve.y[i]);
  curve.integral_value = k.pu;
  curve.initial_modulus = resistance(k, kModulusDeflection) / kModulusDeflection;
  return curve;
}

double silt_cohesion_term(const CurveSide& s) {
  return 2.0 * s.soil.c * s.b;
}

// The sand steps with the cohesive resistance without its limit added; below
// the wedge-flow crossing 9*C*b goes on with the flow resistance.
double silt_equivalent_depth(const CurveSide& first_curve, double target) {
  // This is the level-ground bearing factor times C*b, multiplied out so that C is no longer a
  // divisor. The lambda has to stay without captures to convert to the function pointer.
  const auto cohesive = [](const CurveSide& first, double x) {
    const double c = first.soil.c;
    const double b = first.b;
    return 3.0 * c * b + first.soil.gbar * b * x + 0.5 * c * x;
  };
  // Matches the limit in cohesive_resistance, so with C = 10 and b = 20 the cohesive part below
  // the crossing is 1800 per unit of depth.
  const double deep_cohesive = kBearingLimit * first_curve.soil.c * first_curve.b;
  return sand_stepped_equivalent_depth(first_curve, target, kIntegralSteps, cohesive,
                                       deep_cohesive);
}

const PyModel& silt_model() {
  // Built on the first call and returned by reference afterwards; settings not assigned here keep
  // the PyModel defaults.
  static const PyModel model = [] {
    PyModel m;
    m.integral = LayerIntegral::kTrapezoidsToBottom;
    m.offset_floor = 1.0e-10;
    m.points = PointStyle::kExponent3;
    m.handoff = HandoffStyle::kThreeDigits;
    m.side_curve = silt_side;
    m.cohesion_term = silt_cohesion_term;
    m.equivalent_depth = silt_equivalent_depth;
    m.print_side = print_silt_side;
    return m;
  }();
  return model;
}

}  // namespace korven::py

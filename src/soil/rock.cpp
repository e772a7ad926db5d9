/*
 * Builds the curve of one rock side from strength, width and depth. rock_parameters derives the
 * break points, resistance evaluates the three branches at a deflection, and rock_side samples
 * them into the point arrays. rock_model ties these functions into the table through which generic
 * code reaches them.
 */
#include "soil/rock.h"

#include "soil/rock_report.h"

namespace korven::py {

namespace {

constexpr double kModulusPerStrength = 2000.0;         // ES = 2000*SU
constexpr double kFirstBreak = 3.9999998989515007e-4;  // Y1 = 0.0004*b
constexpr double kSecondSlope = 100.0;                 // the second line rises by 100*SU
constexpr int kSteps = 15;                             // y grows by YU/15 per point
constexpr double kStrengthMissing = 1.0e-10;
constexpr double kModulusDeflection = 1.0e-14;

double resistance(const RockParameters& k, double y) {
  // Both tests are strict, so y = YU already takes the residual. Changing how the y series is
  // summed can switch the last point between the peak b*SU and the residual.
  if (y < k.y1) return k.es * y;
  if (y < k.yu) return k.p1 + kSecondSlope * k.su * (y - k.y1);
  return k.residual;
}

}  // namespace

RockParameters rock_parameters(const CurveSide& s) {
  RockParameters k;
  k.qu = s.soil.c;
  k.su = k.qu / 2.0;
  k.gbar = s.soil.gbar;
  k.es = kModulusPerStrength * k.su;
  k.y1 = kFirstBreak * s.b;
  k.p1 = k.es * k.y1;
  // Solves P1 + 100*SU*(y - Y1) = b*SU for y. With b = 10 and SU = 100, Y1 = 0.004 and P1 = 800,
  // so YU = 200/10000 + 0.004 = 0.024. Without strength YU stays 0 and the division by zero is
  // avoided.
  if (k.su > 0.0) k.yu = (s.b * k.su - k.p1) / (kSecondSlope * k.su) + k.y1;
  k.residual = 0.5 * k.gbar * s.b * s.depth;
  return k;
}

// The y series is a running sum, so point 16 lands on YU only up to rounding.
SideCurve rock_side(const CurveSide& s) {
  const RockParameters k = rock_parameters(s);
  SideCurve curve;
  const double step = k.yu / kSteps;
  for (int i = 1; i < kSidePoints; ++i) curve.y[i] = curve.y[i - 1] + step;
  for (int i = 0; i < kSidePoints; ++i) curve.p[i] = resistance(k, curve.y[i]);
  curve.integral_value = s.b * k.su;
  curve.initial_modulus = resistance(k, kModulusDeflection) / kModulusDeflection;
  return curve;
}

double rock_cohesion_term(const CurveSide&) {
  return 0.0;
}

double rock_equivalent_depth(const CurveSide& first_curve, double target) {
  // The same b*SU that rock_side hands out as integral_value. It does not vary with depth, so one
  // division is enough: a target of 5000 over a peak of 1000 gives 5.
  const double peak = first_curve.b * first_curve.soil.c / 2.0;
  return peak > 0.0 && target > 0.0 ? target / peak : 0.0;
}

bool rock_strength_missing(const CurveSide& s) {
  return s.soil.c < kStrengthMissing;
}

const PyModel& rock_model() {
  static const PyModel model = [] {
    PyModel m;
    m.integral = LayerIntegral::kRectangles;
    m.offset_floor = 1.0e-10;
    m.side_heading = false;
    m.points = PointStyle::kDExponent3;
    m.handoff = HandoffStyle::kFourDigitsPacked;
    m.side_curve = rock_side;
    m.cohesion_term = rock_cohesion_term;
    m.equivalent_depth = rock_equivalent_depth;
    m.print_side = print_rock_side;
    m.check_curve = check_rock_curve;
    return m;
  }();
  return model;
}

}  // namespace korven::py

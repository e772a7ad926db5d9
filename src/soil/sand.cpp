/*
 * Derives a sand curve in a fixed order: sand_parameters settles K, looks up A and B, finds the
 * resistance PS and lets shape_curve join the branches, then sand_side samples the result. A
 * second path, sand_stepped_equivalent_depth, adds up resistance from the layer top downward until
 * it matches a target. Silt calls several of these functions, so a change here can move silt
 * curves too. Apart from the constant model table, nothing is kept between calls.
 */
#include "soil/sand.h"

#include <algorithm>
#include <cmath>

#include "soil/sand_report.h"

namespace korven::py {

namespace {

constexpr double kK0 = 0.4;               // earth pressure coefficient at rest
constexpr double kSmallestK = 1.0e-14;    // a smaller K is taken as not given
constexpr double kLevelGround = 1.0e-15;  // a smaller slope is level ground
constexpr double kModulusDeflection = 1.0e-14;
constexpr int kIntegralSteps = 100;  // increments of the equivalent depth down to X1
constexpr double kDeepA = 0.88;      // A below the table's last abscissa
constexpr double kLastPointFactor = 1.2;

// Coefficient tables against x/b'.
constexpr int kTablePoints = 10;
constexpr double kRatios[kTablePoints] = {0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0};
// A exceeds B at each abscissa, for static and for cyclic loading. shape_curve relies on this: it
// makes PU larger than PM and so keeps the slope of the line above 0.
constexpr double kAStatic[kTablePoints] = {2.83, 2.48, 2.11, 1.76, 1.48,
                                           1.23, 1.06, 0.9,  0.88, 0.88};
constexpr double kBStatic[kTablePoints] = {2.14, 1.83, 1.54, 1.27, 1.05,
                                           0.86, 0.71, 0.53, 0.5,  0.5};
constexpr double kACyclic[kTablePoints] = {0.75, 0.93, 1.07, 1.11, 1.03,
                                           0.98, 0.94, 0.9,  0.88, 0.88};
constexpr double kBCyclic[kTablePoints] = {0.53, 0.72, 0.83, 0.86, 0.82,
                                           0.77, 0.7,  0.55, 0.55, 0.55};

// Default K: friction angle limits (degrees), the SI factor and the limits of
// the unit weight above which the soil counts as above the water table.
constexpr double kLowPhi = 27.64229965;
constexpr double kHighPhi = 45.0;
constexpr double kSiModulusFactor = 271.4471;
constexpr double kDryWeightEnglish = 0.045;
constexpr double kDryWeightSi = 12.225;

double interpolate(const double (&values)[kTablePoints], double ratio) {
  // The index stops at the last interval, so a ratio beyond 6 extrapolates from it; its two values
  // are equal in each table, which keeps the result flat. For static A a ratio of 0.75 gives 2.48
  // + (2.11 - 2.48)*0.25/0.5 = 2.295.
  int i = 1;
  while (i < kTablePoints - 1 && !(ratio < kRatios[i])) ++i;
  return values[i - 1] +
         (values[i] - values[i - 1]) * (ratio - kRatios[i - 1]) / (kRatios[i] - kRatios[i - 1]);
}

// The angles of the wedge, named as engineers write them.
struct Wedge {
  double ka;  // active earth pressure coefficient
  double tan_phi;
  double tan_beta;
  double sin_beta;
  double tan_alpha;
  double cos_alpha;
  double tan_beta_phi;  // tan(BETA - PHI)
};

Wedge wedge_of(double phi) {
  const double alpha = phi / 2.0;
  const double beta = kPi / 4.0 + phi / 2.0;
  Wedge w;
  const double t = std::tan(kPi / 4.0 - phi / 2.0);
  w.ka = t * t;
  w.tan_phi = std::tan(phi);
  w.tan_beta = std::tan(beta);
  w.sin_beta = std::sin(beta);
  w.tan_alpha = std::tan(alpha);
  w.cos_alpha = std::cos(alpha);
  w.tan_beta_phi = std::tan(beta - phi);
  return w;
}

double sloping_wedge(const Wedge& w, double theta, double gbar, double b, double x) {
  // Only the steepness of theta counts, not its sign. At theta = 0, t and m are 0 while d and e
  // are 1, and the formula reduces to sand_wedge_resistance. With t = 1, d and m are 0.5 and e is
  // 0.75.
  const double t = std::tan(std::fabs(theta)) * w.tan_beta;
  const double d = 1.0 / (1.0 + t);
  const double m = t * d;
  const double e = (4.0 * m - 3.0) * m * m + 1.0;
  return gbar * x *
         (w.tan_beta / w.tan_beta_phi * (x * w.tan_beta * w.tan_alpha * d + b) * d - w.ka * b +
          e * kK0 * x * w.tan_phi * w.sin_beta / (w.tan_beta_phi * w.cos_alpha) +
          e * kK0 * x * w.tan_beta * (w.tan_phi * w.sin_beta - w.tan_alpha));
}

double flow_factor(const Wedge& w) {
  return w.ka * (std::pow(w.tan_beta, 8) - 1.0) + kK0 * w.tan_phi * std::pow(w.tan_beta, 4);
}

// Passive coefficient of a continuous wall, wall friction PHI/2, ground slope th.
double continuous_passive_coefficient(double phi, double th) {
  const double cos_half = std::cos(phi / 2.0);
  const double ratio = std::sin(1.5 * phi) * std::sin(phi - th) / (cos_half * std::cos(th));
  // A slope steeper than PHI makes the ratio negative. The clamp at 0 then sets root to 1 instead
  // of passing a NaN into the coefficient.
  const double root = 1.0 - std::sqrt(std::max(ratio, 0.0));
  const double cos_phi = std::cos(phi);
  return cos_phi * cos_phi / (cos_half * root * root);
}

double wedge_flow_crossing(double phi, double b) {
  const Wedge w = wedge_of(phi);
  const double a1 = kK0 * w.tan_phi * w.sin_beta / (w.tan_beta_phi * w.cos_alpha);
  const double a2 = w.tan_beta / w.tan_beta_phi;
  const double a3 = kK0 * w.tan_beta * (w.tan_phi * w.sin_beta - w.tan_alpha);
  // Wedge and flow resistance both carry the factor gbar*x. Dividing it out leaves a linear
  // equation in x, so the crossing depends on PHI and b but not on the unit weight. At PHI = 0 the
  // denominator is 0, which is why sand_stepped_equivalent_depth tests the result with isfinite.
  return b * (flow_factor(w) + w.ka - a2) / (a1 + a2 * w.tan_beta * w.tan_alpha + a3);
}

double resistance(const SandParameters& k, double y) {
  if (k.degenerate) return 0.0;
  double p = 0.0;
  if (y < k.ym) {
    p = y <= k.yk ? k.kx * y : k.factor * std::pow(y, 1.0 / k.exponent);
  } else if (y < k.yu) {
    p = k.pm + k.slope * (y - k.ym);
  } else {
    p = k.pu;
  }
  // No branch may rise above the initial straight line. This matters when yk lies beyond ym: the
  // parabola is then not reached, and the line from (ym, pm) could start above K*x*y.
  return std::min(p, k.kx * y);
}

// The parabola through (ym, pm) that leaves it with the slope of the line to (yu, pu),
// and where the initial branch meets it.
void shape_curve(SandParameters& k) {
  k.slope = (k.pu - k.pm) / (k.yu - k.ym);
  // The slope of C*y^(1/N) at ym is pm/(N*ym); setting it equal to the slope of the line gives N.
  // With ym = 1, yu = 2.25, pm = 1 and pu = 2 the slope is 0.8, N is 1.25 and C is 1. An initial
  // slope kx of 2 then meets the parabola at yk = 0.5^5 = 0.03125, where both give p = 0.0625.
  k.exponent = k.pm / (k.slope * k.ym);
  k.factor = k.pm / std::pow(k.ym, 1.0 / k.exponent);
  k.yk = std::pow(k.factor / k.kx, k.exponent / (k.exponent - 1.0));
  if (k.yu < k.yk) {
    k.rescaled = true;
    stretch_onto_initial_branch(k.ym, k.yu, k.yk, k.pu, k.kx);
  }
}

}  // namespace

double sand_default_k(double phi, double gbar, bool si) {
  const double phid = phi * 180.0 / kPi;
  const bool submerged = gbar <= (si ? kDryWeightSi : kDryWeightEnglish);
  // Above 45 degrees K is held at the value the polynomials reach there. The SI constants are
  // already converted (228.76556*271.4471 is about 62097.76), so this branch returns before the
  // factor at the end.
  if (phid > kHighPhi) {
    if (si) return submerged ? 62097.758 : 107143.71;
    return submerged ? 228.76556 : 394.71298;
  }
  double k = 0.0;
  if (phid < kLowPhi) {
    // A straight line from 0 that meets the polynomial at 27.64 degrees, where both give about
    // 10.207, so K has no jump there.
    k = (submerged ? 10.20672607 : 10.206787) * phid / kLowPhi;
  } else if (submerged) {
    k = ((0.0166 * phid - 1.55262) * phid + 58.42955) * phid - 769.18353;
  } else {
    k = (0.4168 * phid - 8.1254) * phid - 83.664;
  }
  return si ? k * kSiModulusFactor : k;
}

double sand_coefficient_a(bool static_loading, double depth_ratio) {
  return interpolate(static_loading ? kAStatic : kACyclic, depth_ratio);
}

double sand_coefficient_b(bool static_loading, double depth_ratio) {
  return interpolate(static_loading ? kBStatic : kBCyclic, depth_ratio);
}

double sand_wedge_resistance(double phi, double gbar, double b, double x) {
  const Wedge w = wedge_of(phi);
  return gbar * x *
         (kK0 * x * w.tan_phi * w.sin_beta / (w.tan_beta_phi * w.cos_alpha) +
          w.tan_beta / w.tan_beta_phi * (b + x * w.tan_beta * w.tan_alpha) +
          kK0 * x * w.tan_beta * (w.tan_phi * w.sin_beta - w.tan_alpha) - w.ka * b);
}

double sand_flow_resistance(double phi, double gbar, double b, double x) {
  return flow_factor(wedge_of(phi)) * b * gbar * x;
}

double sand_sloping_wedge_resistance(double phi, double theta, double gbar, double b, double x) {
  return sloping_wedge(wedge_of(phi), theta, gbar, b, x);
}

double sand_wedge_flow_crossing(double phi, double b) {
  return wedge_flow_crossing(phi, b);
}

SandParameters sand_parameters(const CurveSide& s) {
  SandParameters k;
  k.phi = s.soil.phi;
  k.gbar = s.soil.gbar;
  // A zero or negative K counts as not given as well.
  k.k = s.soil.k < kSmallestK ? sand_default_k(k.phi, k.gbar, s.si) : s.soil.k;
  const double bp = s.b_prime();
  k.a = sand_coefficient_a(s.static_loading, s.x / bp);
  k.b = sand_coefficient_b(s.static_loading, s.x / bp);
  if (s.continuous) {
    // The ground slope counts on the excavation side only; the backfill is taken as level.
    const double th = s.excavation() ? s.theta : 0.0;
    k.ps = sand_continuous_resistance(s, k.gbar, continuous_passive_coefficient(k.phi, th));
  } else if (s.x > 0.0) {
    // At x = 0 or less this branch is skipped and PS keeps its 0, which marks the side as
    // degenerate below.
    const PileResistance pile = sand_pile_resistance(s, k.phi, k.gbar);
    k.pst = pile.wedge;
    k.psd = pile.flow;
    k.ps = std::min(k.pst, k.psd);
  }
  k.pu = k.a * k.ps;
  k.pm = k.b * k.ps;
  k.kx = k.k * s.x;
  // yu is 2.25 times ym, whatever the width: b' = 48 gives ym = 0.8 and yu = 1.8. Both must be set
  // before shape_curve, which divides by their difference.
  k.ym = bp / 60.0;
  k.yu = 3.0 * bp / 80.0;
  // Without resistance or without an initial branch the side stays at 0.
  k.degenerate = !(k.ps > 0.0 && k.kx > 0.0);
  if (k.degenerate) {
    // A yk this far out makes the base deflection ym/10, so a side without resistance still gets a
    // spread of y values.
    k.yk = 2.0 * bp;
  } else {
    shape_curve(k);
  }
  // yk is the base only while it is no more than ym/5. With ym = 0.8, a yk of 0.1 is used as it
  // is, but a yk of 0.3 gives 0.08. The base thus stays well below ym and the series keeps rising.
  k.yb = (k.ym < k.yk || k.ym / 5.0 < k.yk) ? k.ym / 10.0 : k.yk;
  return k;
}

SideCurve sand_side(const CurveSide& s) {
  const SandParameters k = sand_parameters(s);
  SideCurve curve;
  curve.y = sand_parabola_points(k.yb, k.ym, k.yu, kLastPointFactor);
  for (int i = 0; i < kSidePoints; ++i) curve.p[i] = resistance(k, curve.y[i]);
  curve.integral_value = k.pu;
  // The secant at a very small deflection stands for the tangent at the origin; a degenerate side
  // gives 0.
  curve.initial_modulus = resistance(k, kModulusDeflection) / kModulusDeflection;
  return curve;
}

double sand_cohesion_term(const CurveSide&) {
  return 0.0;
}

PileResistance sand_pile_resistance(const CurveSide& s, double phi, double gbar) {
  PileResistance r;
  // Either sign of theta selects the sloping formula, since sloping_wedge uses its absolute value.
  r.wedge = (s.excavation() && std::fabs(s.theta) > kLevelGround)
                ? sand_sloping_wedge_resistance(phi, s.theta, gbar, s.b, s.x)
                : sand_wedge_resistance(phi, gbar, s.b, s.x);
  r.flow = sand_flow_resistance(phi, gbar, s.b, s.x);
  return r;
}

double sand_continuous_resistance(const CurveSide& s, double gbar, double kp) {
  // The excavation side builds its overburden from z*gbar, while the backfill side takes sigv from
  // the CurveSide.
  return s.excavation() ? s.z * gbar * s.b * kp : s.b * kp * s.sigv;
}

void stretch_onto_initial_branch(double& ym, double& yu, double& yk, double pu, double kx) {
  // ym must be scaled before yu is overwritten, because it keeps the old ratio ym/yu. With ym =
  // 0.8, yu = 1.8 and pu/kx = 3.6 the results are ym = 1.6, yk = 0.16 and yu = 3.6.
  ym = (ym / yu) * (pu / kx);
  yk = ym / 10.0;
  yu = pu / kx;
}

std::array<double, kSidePoints> sand_parabola_points(double ybase, double ym, double yu,
                                                     double last_factor) {
  std::array<double, kSidePoints> y{};
  y[1] = ybase / 2.0;
  y[2] = ybase;
  // Fills indices 3 to 11. With ybase = 0.08 and ym = 0.8 the points are 0.072 apart; ybase must
  // lie below ym for the series to rise.
  for (int j = 1; j <= 9; ++j) y[2 + j] = ybase + j * (ym - ybase) / 10.0;
  y[12] = ym;
  y[13] = (yu + 2.0 * ym) / 3.0;
  y[14] = (2.0 * yu + ym) / 3.0;
  y[15] = yu;
  y[16] = last_factor * yu;
  return y;
}

double sand_stepped_equivalent_depth(const CurveSide& first_curve, double target, int steps,
                                     double (*added)(const CurveSide& first_curve, double x),
                                     double deep_added) {
  // No resistance above to match: the layer starts from its own top.
  if (!(target > 0.0)) return 0.0;
  const double phi = first_curve.soil.phi;
  const double gbar = first_curve.soil.gbar;
  const double b = first_curve.b;
  const double bp = first_curve.b_prime();
  const bool loading = first_curve.static_loading;
  // The level-ground crossing is used even where the first curve lies on a sloping excavation
  // side.
  const double x1 = wedge_flow_crossing(phi, b);
  const bool stepped = x1 > 0.0 && std::isfinite(x1);
  double sum = 0.0;
  if (stepped) {
    const double delta = x1 / steps;
    for (int i = 1; i <= steps; ++i) {
      const double x = i * delta;
      const double previous = sum;
      // Each increment is charged with the resistance at its lower edge, A being looked up again
      // at that depth.
      const double frictional =
          sand_coefficient_a(loading, x / bp) * sand_wedge_resistance(phi, gbar, b, x);
      sum += (frictional + added(first_curve, x)) * delta;
      // Goes back linearly into the increment that passed the target. With delta = 2, x = 10, sums
      // of 90 and 110 and a target of 100, the depth is 10 - 2*10/20 = 9. The sum before did not
      // exceed the target, so the divisor is above 0.
      if (sum > target) return x - delta * (sum - target) / (sum - previous);
    }
  }
  // Below X1 the resistance per unit of depth is held constant, so the rest is one division: 500
  // still to match at 250 per unit adds 2. Without any deep resistance the result stays at X1, or
  // at 0 if no steps were taken.
  const double deep = kDeepA * sand_flow_resistance(phi, gbar, b, first_curve.z) + deep_added;
  const double from = stepped ? x1 : 0.0;
  return deep > 0.0 ? from + (target - sum) / deep : from;
}

// Below the wedge-flow crossing the flow resistance of the first curve goes on.
double sand_equivalent_depth(const CurveSide& first_curve, double target) {
  // The lambda must stay free of captures, since the parameter is a plain function pointer.
  const auto nothing = [](const CurveSide&, double) { return 0.0; };
  return sand_stepped_equivalent_depth(first_curve, target, kIntegralSteps, nothing, 0.0);
}

const PyModel& sand_model() {
  static const PyModel model = [] {
    PyModel m;
    m.integral = LayerIntegral::kTrapezoidsToBottom;
    m.offset_floor = 1.0e-5;
    m.side_curve = sand_side;
    m.cohesion_term = sand_cohesion_term;
    m.equivalent_depth = sand_equivalent_depth;
    m.print_side = print_sand_side;
    return m;
  }();
  return model;
}

}  // namespace korven::py

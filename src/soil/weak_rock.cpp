/*
 * Builds weak rock p-y curves and the integrals of their ultimate resistance, and bundles these
 * functions into a PyModel. A side's parameters are derived first from its depth, width and soil
 * values; the curve points, initial modulus and end of the initial line then all come from one
 * resistance function. The integral and its inverse use one curve's strength throughout, while the
 * layer integral lets strength and RQD vary with depth. Layer values are checked separately,
 * because the formulas divide by quantities that must be positive.
 */
#include "soil/weak_rock.h"

#include <algorithm>
#include <cmath>

#include "model/soil_profile.h"
#include "soil/weak_rock_report.h"

namespace korven::py {

namespace {

// A rounded 1/150: RQD 0 gives ALPHA = 1, and RQD 100 gives about 0.333, so ALPHA stays positive
// over the accepted range.
constexpr double kAlphaPerPercent = 0.006666667;  // ALPHA = 1 - RQD/150
constexpr double kTopOffset = 1.0e-8;             // added to the depth below the layer top
constexpr double kShallowWidths = 3.0;            // PUR and KIR grow down to 3*b
constexpr double kPurGrowth = 1.4;                // PUR = ALPHA*QUR*b*(1 + 1.4*XR/b)
// Must equal 1 + 1.4*3 so that PUR is continuous at 3*b; likewise kDeepKir must equal 100 + 400.
// Change these constants together.
constexpr double kDeepPurFactor = 5.2;            // ... and 5.2*ALPHA*QUR*b below
constexpr double kShallowKir = 100.0;             // KIR = (100 + 400*XR/(3*b))*EIR
constexpr double kKirGrowth = 400.0;
constexpr double kDeepKir = 500.0;
constexpr double kSmallDeflectionPerWidth = 2.0e-5;
constexpr double kStrengthMissing = 1.0e-10;
constexpr double kModulusDeflection = 1.0e-14;
constexpr double kLargestRqd = 100.0;

// Multiples of YRM. On the fourth-root branch the last factor, 12, gives 0.5*12^0.25 = 0.93 of
// PUR; PUR itself would be reached at 16*YRM.
constexpr std::array<double, kSidePoints> kYFactors = {0.0,  0.0005, 0.001, 0.003, 0.006, 0.009,
                                                       0.02, 0.04,   0.06,  0.08,  0.1,   0.25,
                                                       0.5,  0.75,   4.0,   8.0,   12.0};

double depth_below_top_of_rock(const CurveSide& s) {
  return s.z - s.place.top + kTopOffset + s.place.rock_above;
}

double alpha_of(double rqd) {
  return 1.0 - kAlphaPerPercent * rqd;
}

// Without ultimate resistance the result is 0 before YA or YRM is used. At YA both branches give
// the same value, so the curve has no jump there.
double resistance(const WeakRockParameters& k, double y) {
  if (!(k.pur > 0.0)) return 0.0;
  if (y <= k.ya) return k.kir * y;
  return std::min(k.pur, 0.5 * k.pur * std::pow(y / k.yrm, 0.25));
}

}  // namespace

// EIR comes from the layer's top K, so within a layer KIR changes with depth alone. With ALPHA =
// 1, QUR = 100 and b = 1, a depth of 1.5 gives PUR = 310 and KIR = 300*EIR; at 3 they are 520 and
// 500*EIR.
WeakRockParameters weak_rock_parameters(const CurveSide& s) {
  WeakRockParameters k;
  k.qur = s.soil.c;
  k.eir = s.place.top_k;
  k.krm = s.soil.e50;
  k.rqd = s.soil.f6;
  k.gbar = s.soil.gbar;
  k.alpha = alpha_of(k.rqd);
  k.xr = depth_below_top_of_rock(s);
  const double b = s.b;
  if (k.xr <= kShallowWidths * b) {
    k.pur = k.alpha * k.qur * b * (1.0 + kPurGrowth * k.xr / b);
    k.kir = (kShallowKir + kKirGrowth * k.xr / (kShallowWidths * b)) * k.eir;
  } else {
    k.pur = kDeepPurFactor * k.alpha * k.qur * b;
    k.kir = kDeepKir * k.eir;
  }
  k.yrm = k.krm * b;
  // Solves KIR*y = 0.5*PUR*(y/YRM)^0.25 for y. With PUR = 2000, YRM = 1.0E-4 and KIR = 1.0E7, YA
  // is 1.0E-4, where both sides equal 1000. With PUR at 0, YA keeps its default 0.
  if (k.pur > 0.0) k.ya = std::pow(0.5 * k.pur / (std::pow(k.yrm, 0.25) * k.kir), 4.0 / 3.0);
  return k;
}

SideCurve weak_rock_side(const CurveSide& s) {
  const WeakRockParameters k = weak_rock_parameters(s);
  SideCurve curve;
  for (int i = 0; i < kSidePoints; ++i) {
    curve.y[i] = k.yrm * kYFactors[i];
    curve.p[i] = resistance(k, curve.y[i]);
  }
  curve.integral_value = k.pur;
  // A secant at a tiny deflection, which equals KIR while that deflection lies on the initial line
  // and is 0 when PUR is not positive.
  curve.initial_modulus = resistance(k, kModulusDeflection) / kModulusDeflection;
  // Beyond YA the fourth root lies below the initial line; a curve whose YA is
  // below 1.0E-14 has a secant there, not KIR.
  curve.initial_line_end = k.ya >= kModulusDeflection ? k.ya : 0.0;
  return curve;
}

// Constant 0, set as the model's cohesion term.
double weak_rock_cohesion_term(const CurveSide&) {
  return 0.0;
}

// PUR grows linearly down to 3*b, where it reaches 5.2*ALPHA*QUR*b, and stays.
double weak_rock_resistance_integral(const CurveSide& first_curve, double xr) {
  const double b = first_curve.b;
  const double unit = alpha_of(first_curve.soil.f6) * first_curve.soil.c * b;
  // Clamping splits the depth at 3*b and makes a negative depth contribute nothing. With unit = 1,
  // b = 1 and xr = 5, the sum is 3 + 6.3 + 5.2*2 = 19.7.
  const double shallow = std::clamp(xr, 0.0, kShallowWidths * b);
  const double deep = std::max(xr - kShallowWidths * b, 0.0);
  return unit * (shallow + 0.5 * kPurGrowth * shallow * shallow / b + kDeepPurFactor * deep);
}

// QUR and RQD run linearly from the layer's top to its bottom, so on either side
// of 3*b PUR is a cubic in the depth and two Gauss points integrate it exactly.
double weak_rock_layer_integral(const CurveSide& first_curve) {
  const LayerPlace& place = first_curve.place;
  const double b = first_curve.b;
  const double thickness = place.bottom - place.top;
  // Also protects the interpolation below from dividing by a zero thickness.
  if (!(thickness > 0.0)) return 0.0;
  const double top = place.rock_above + kTopOffset;  // XR at the layer top
  const auto pur = [&](double below) {
    const double t = below / thickness;
    const double qur = place.top_c + (place.bottom_c - place.top_c) * t;
    const double rqd = place.top_f6 + (place.bottom_f6 - place.top_f6) * t;
    const double xr = top + below;
    const double growth = xr <= kShallowWidths * b ? 1.0 + kPurGrowth * xr / b : kDeepPurFactor;
    return alpha_of(rqd) * qur * b * growth;
  };
  const auto gauss = [&](double from, double to) {
    const double half = 0.5 * (to - from);
    const double mid = 0.5 * (from + to);
    const double offset = half / std::sqrt(3.0);
    return half * (pur(mid - offset) + pur(mid + offset));
  };
  // The split keeps the two Gauss points of an interval on one side of 3*b; a span across the kink
  // would no longer be exact. A layer starting deeper than 3*b gets 0 here, so its first interval
  // has no length and adds nothing.
  const double shallow_end = std::clamp(kShallowWidths * b - top, 0.0, thickness);
  return gauss(0.0, shallow_end) + gauss(shallow_end, thickness);
}

// Inverts the integral from the top of rock: a quadratic down to 3*b, linear below.
double weak_rock_equivalent_depth(const CurveSide& first_curve, double target) {
  const double b = first_curve.b;
  const double unit = alpha_of(first_curve.soil.f6) * first_curve.soil.c * b;
  if (!(unit > 0.0) || !(target > 0.0)) return 0.0;
  const double shallow_end = kShallowWidths * b;
  const double at_shallow_end = weak_rock_resistance_integral(first_curve, shallow_end);
  if (target > at_shallow_end) {
    // With unit = 1 and b = 1 the integral at 3*b is 9.3, so a target of 19.7 gives 3 + 10.4/5.2 =
    // 5, undoing the example of the integral.
    return shallow_end + (target - at_shallow_end) / (kDeepPurFactor * unit);
  }
  const double g = 0.5 * kPurGrowth * unit / b;
  // The positive root of g*x^2 + unit*x = target: with unit = 1, b = 1 and target 1.7, g is 0.7
  // and the depth is (2.4 - 1)/1.4 = 1.
  return (std::sqrt(unit * unit + 4.0 * g * target) - unit) / (2.0 * g);
}

double weak_rock_small_deflection(const CurveSide& s) {
  return kSmallDeflectionPerWidth * s.b;
}

bool weak_rock_strength_missing(const CurveSide& s) {
  return s.place.curve > 1 && s.soil.c < kStrengthMissing;
}

// Reports the first fault found, in the order E50, K, RQD. The negated comparisons reject NaN as
// well.
std::optional<WeakRockFault> weak_rock_layer_fault(const SoilProfile& profile, int k) {
  const PropertyTable& t = profile.properties;
  // Each layer takes two rows of the property table, top then bottom, and k counts from 0: layer k
  // = 2 has rows 4 and 5.
  const auto top = static_cast<std::size_t>(2 * k);
  for (std::size_t j : {top, top + 1}) {
    if (!(t.e50.at(j) > 0.0)) return WeakRockFault{"E50", t.e50.at(j), "BE GREATER THAN ZERO"};
  }
  // The bottom K is not checked because the curves use the top one alone.
  if (!(t.k.at(top) > 0.0)) return WeakRockFault{"K", t.k.at(top), "BE GREATER THAN ZERO"};
  for (std::size_t j : {top, top + 1}) {
    if (!(t.f6.at(j) >= 0.0 && t.f6.at(j) <= kLargestRqd)) {
      return WeakRockFault{"RQD", t.f6.at(j), "LIE BETWEEN 0 AND 100"};
    }
  }
  return std::nullopt;
}

// The model is built on the first call and then shared by reference, so it must stay constant.
const PyModel& weak_rock_model() {
  static const PyModel model = [] {
    PyModel m;
    m.offset_floor = 1.0e-10;
    m.points = PointStyle::kExponent3;
    m.side_curve = weak_rock_side;
    m.cohesion_term = weak_rock_cohesion_term;
    m.equivalent_depth = weak_rock_equivalent_depth;
    m.print_side = print_weak_rock_side;
    m.check_curve = check_weak_rock_curve;
    m.small_deflection = weak_rock_small_deflection;
    // This is the integral with varying strength; the constant-strength one serves the equivalent
    // depth.
    m.closed_form_integral = weak_rock_layer_integral;
    m.check_layer = check_weak_rock_layer;
    return m;
  }();
  return model;
}

}  // namespace korven::py

// Weak rock curves against values worked out by hand from the formulas.
//
// The side used throughout: b = 24 in, QUR = 400 psi, EIR (the layer's top K)
// = 40000 psi, KRM = 0.0005, RQD = 25 %: ALPHA = 1 - 25*0.006666667 = 0.8333333,
// YRM = 0.0005*24 = 0.012 in.

#include "soil/weak_rock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>

#include "run/stops.h"
#include "model/soil_profile.h"
#include "report/channel.h"
#include "soil/weak_rock_report.h"
#include "support/run_fixture.h"

namespace korven::py {
namespace {

constexpr double kAlpha = 1.0 - 25.0 * 0.006666667;

// A curve `below` the top of a weak rock layer whose top lies at z = 60, under
// `rock_above` of other rock.
CurveSide rock_side_at(double below, double rock_above = 0.0, int curve = 1) {
  CurveSide s;
  s.side = Side::kExcavation;
  s.b = 24.0;
  s.z = s.depth = 60.0 + below;
  s.x = 999.0;  // the equivalent depth plays no part
  s.soil.c = 400.0;
  s.soil.e50 = 0.0005;
  s.soil.k = 12345.0;  // K at the curve depth is not the rock modulus
  s.soil.f6 = 25.0;
  s.soil.gbar = 0.081;
  s.place.top = 60.0;
  s.place.bottom = 160.0;
  s.place.top_c = s.place.bottom_c = 400.0;
  s.place.top_f6 = s.place.bottom_f6 = 25.0;
  s.place.top_k = 40000.0;
  s.place.rock_above = rock_above;
  s.place.curve = curve;
  return s;
}

// XR = 0.1 + 1E-8, within 3b: PUR = ALPHA*400*24*(1 + 1.4*XR/24) = 8046.667,
// KIR = (100 + 400*XR/72)*40000 = 4022222, YA = (0.5*PUR/(YRM^0.25*KIR))^(4/3)
// = 4.36951E-4.
TEST(WeakRock, WithinThreeWidthsOfTheTop) {
  const CurveSide s = rock_side_at(0.1);
  const WeakRockParameters k = weak_rock_parameters(s);
  EXPECT_NEAR(k.alpha, 0.8333333, 1e-7);
  EXPECT_NEAR(k.xr, 0.10000001, 1e-12);
  EXPECT_NEAR(k.pur, 8046.6666, 1e-3);
  EXPECT_NEAR(k.kir, 4022222.2, 0.1);
  EXPECT_DOUBLE_EQ(k.eir, 40000.0);
  EXPECT_DOUBLE_EQ(k.yrm, 0.012);
  EXPECT_NEAR(k.ya, 4.36951e-4, 1e-9);

  const SideCurve c = weak_rock_side(s);
  const double factors[] = {0.0,  0.0005, 0.001, 0.003, 0.006, 0.009, 0.02, 0.04, 0.06,
                            0.08, 0.1,    0.25,  0.5,   0.75,  4.0,   8.0,  12.0};
  // The straight line up to YA (points 1 to 7), the fourth root beyond.
  const double p[] = {0.0,       24.13333,  48.26667,  144.8,     289.6,     434.4,
                      965.3333,  1799.2893, 1991.2410, 2139.7277, 2262.4866, 2844.9263,
                      3383.2065, 3744.1335, 5689.8525, 6766.4131, 7488.2670};
  for (int i = 0; i < kSidePoints; ++i) {
    EXPECT_NEAR(c.y[i], 0.012 * factors[i], 1e-15) << i;
    EXPECT_NEAR(c.p[i], p[i], 1e-4) << i;
  }
  EXPECT_NEAR(c.initial_modulus, k.kir, 1e-6);
  EXPECT_DOUBLE_EQ(weak_rock_cohesion_term(s), 0.0);
  EXPECT_DOUBLE_EQ(weak_rock_small_deflection(s), 2.0e-5 * 24.0);
}

// 52 in below the layer top under 48 in of rock: XR = 100 + 1E-8 > 72, so
// PUR = 5.2*ALPHA*400*24 = 49920*ALPHA and KIR = 500*40000.
TEST(WeakRock, BelowThreeWidthsAcrossOverlyingRock) {
  const WeakRockParameters k = weak_rock_parameters(rock_side_at(52.0, 48.0));
  EXPECT_NEAR(k.xr, 100.0, 1e-7);
  EXPECT_NEAR(k.pur, 49920.0 * kAlpha, 1e-6);
  EXPECT_DOUBLE_EQ(k.kir, 500.0 * 40000.0);
  // The same depth without rock above lies within 3b.
  const WeakRockParameters shallow = weak_rock_parameters(rock_side_at(52.0));
  EXPECT_NEAR(shallow.pur, kAlpha * 400.0 * 24.0 * (1.0 + 1.4 * (52.0 + 1e-8) / 24.0), 1e-6);
  EXPECT_NEAR(shallow.kir, (100.0 + 400.0 * (52.0 + 1e-8) / 72.0) * 40000.0, 1e-6);
  // The side does not change the rock.
  CurveSide back = rock_side_at(52.0, 48.0);
  back.side = Side::kBackfill;
  back.depth = 500.0;
  EXPECT_EQ(weak_rock_side(back).p, weak_rock_side(rock_side_at(52.0, 48.0)).p);
}

// Integral of PUR from the top of rock: ALPHA*QUR*b*(x + 0.7 x^2/b) down to
// 3b = 72 in, where it is 9600*ALPHA*(72 + 151.2), then 5.2*ALPHA*QUR*b per inch.
TEST(WeakRock, LayerIntegralAndEquivalentDepth) {
  const CurveSide first = rock_side_at(0.1, 48.0);
  const double unit = 9600.0 * kAlpha;
  EXPECT_NEAR(weak_rock_resistance_integral(first, 72.0), unit * 223.2, 1e-6);
  EXPECT_NEAR(weak_rock_resistance_integral(first, 150.0), unit * (223.2 + 5.2 * 78.0), 1e-6);
  // The layer spans XR 48 .. 148 (thickness 100 under 48 in of rock).
  EXPECT_NEAR(weak_rock_layer_integral(first),
              unit * ((223.2 + 5.2 * 76.0) - (48.0 + 0.7 * 48.0 * 48.0 / 24.0)), 1e-3);
  for (double x : {0.0, 5.0, 40.0, 72.0, 100.0, 400.0}) {
    const double target = weak_rock_resistance_integral(first, x);
    EXPECT_NEAR(weak_rock_equivalent_depth(first, target), x, 1e-9 * (1.0 + x)) << x;
  }
  CurveSide weak = first;
  weak.soil.c = 0.0;
  EXPECT_EQ(weak_rock_equivalent_depth(weak, 1000.0), 0.0);
}

// PUR written out from the formulas, and its integral by Simpson's rule on a
// fine grid split at 3b, with QUR and RQD linear through the layer.
double pur_by_formula(double qur, double rqd, double b, double xr) {
  const double alpha = 1.0 - 0.006666667 * rqd;
  return xr <= 3.0 * b ? alpha * qur * b * (1.0 + 1.4 * xr / b) : 5.2 * alpha * qur * b;
}

double simpson_layer_integral(const LayerPlace& l, double b) {
  const double thick = l.bottom - l.top;
  const auto f = [&](double below) {
    const double t = below / thick;
    return pur_by_formula(l.top_c + (l.bottom_c - l.top_c) * t,
                          l.top_f6 + (l.bottom_f6 - l.top_f6) * t, b, l.rock_above + 1e-8 + below);
  };
  const auto simpson = [&](double a, double c) {
    const int n = 2000;
    const double h = (c - a) / n;
    double sum = f(a) + f(c);
    for (int i = 1; i < n; ++i) sum += (i % 2 ? 4.0 : 2.0) * f(a + i * h);
    return sum * h / 3.0;
  };
  const double split = std::clamp(3.0 * b - l.rock_above - 1e-8, 0.0, thick);
  return simpson(0.0, split) + simpson(split, thick);
}

// F(k) follows the strength and the RQD down the layer, whether the layer lies
// within 3b of the top of rock, below it, or across it; with nothing varying it
// is the closed form of the constant layer.
TEST(WeakRock, LayerIntegralWithStrengthAndRqdVaryingWithDepth) {
  struct Case {
    double top_c, bottom_c, top_rqd, bottom_rqd, thickness, rock_above, b;
  };
  const Case cases[] = {
      {300.0, 900.0, 20.0, 80.0, 100.0, 0.0, 24.0},   // across 3b
      {300.0, 900.0, 20.0, 80.0, 40.0, 0.0, 24.0},    // within 3b
      {900.0, 300.0, 80.0, 0.0, 100.0, 80.0, 24.0},   // below 3b, weakening
      {50.0, 5000.0, 0.0, 100.0, 300.0, 10.0, 48.0},  // across 3b
      {400.0, 400.0, 25.0, 25.0, 100.0, 48.0, 24.0},  // constant
  };
  for (const Case& k : cases) {
    CurveSide first = rock_side_at(0.1, k.rock_above);
    first.b = k.b;
    first.place.bottom = first.place.top + k.thickness;
    first.place.top_c = first.soil.c = k.top_c;
    first.place.bottom_c = k.bottom_c;
    first.place.top_f6 = first.soil.f6 = k.top_rqd;
    first.place.bottom_f6 = k.bottom_rqd;
    const double expected = simpson_layer_integral(first.place, k.b);
    EXPECT_NEAR(weak_rock_layer_integral(first), expected, 1e-9 * expected)
        << k.top_c << " " << k.thickness << " " << k.rock_above;
    if (k.top_c == k.bottom_c && k.top_rqd == k.bottom_rqd) {
      const double top = k.rock_above + 1e-8;
      EXPECT_NEAR(weak_rock_layer_integral(first),
                  weak_rock_resistance_integral(first, top + k.thickness) -
                      weak_rock_resistance_integral(first, top),
                  1e-9 * expected);
    }
  }
}

TEST(WeakRock, ZeroStrengthStopsTheRun) {
  struct Case {
    int curve;
    double c;
    bool stops;
  };
  const Case cases[] = {
      {2, 0.0, true}, {5, 9.0e-11, true}, {3, -1.0, true}, {1, 0.0, false}, {2, 1.0e-10, false}};
  for (const Case& k : cases) {
    CurveSide s = rock_side_at(10.0, 0.0, k.curve);
    s.soil.c = k.c;
    EXPECT_EQ(weak_rock_strength_missing(s), k.stops) << k.curve << " " << k.c;
    std::ostringstream console;
    if (!k.stops) {
      EXPECT_NO_THROW(check_weak_rock_curve(s, console));
      EXPECT_EQ(console.str(), "");
      continue;
    }
    try {
      check_weak_rock_curve(s, console);
      ADD_FAILURE() << "no stop at curve " << k.curve;
    } catch (const RunStop& stop) {
      EXPECT_FALSE(stop.code().has_value());
    }
    EXPECT_EQ(console.str(),
              "\n"
              "       --------------------WARNING----------------------\n"
              "       THE COHESIVE STRENGTH IS 0 FOR ROCK ACCORING TO THE INPUT\n"
              "       DATA. PLEASE ENTER THE CORRECT VALUE AND RUN IT AGAIN.\n");
  }
}

// A first curve without strength is not stopped; it has no resistance.
TEST(WeakRock, FirstCurveWithoutStrength) {
  for (double c : {0.0, -50.0}) {
    CurveSide s = rock_side_at(0.1);
    s.soil.c = c;
    const SideCurve curve = weak_rock_side(s);
    for (int i = 0; i < kSidePoints; ++i) EXPECT_EQ(curve.p[i], 0.0) << c << " " << i;
    EXPECT_GT(curve.y[16], 0.0);
  }
}

SoilProfile weak_rock_profile() {
  SoilProfile p;
  p.layers = {ProfileLayer{0.0, 60.0, 1, 0}, ProfileLayer{60.0, 160.0, 7, 1}};
  p.properties.z = {0.0, 60.0, 60.0, 160.0};
  p.properties.c = {5.0, 5.0, 400.0, 400.0};
  p.properties.phi = {0.0, 0.0, 0.0, 0.0};
  p.properties.e50 = {0.0, 0.0, 0.0005, 0.0005};
  p.properties.k = {0.0, 0.0, 40000.0, 40000.0};
  p.properties.f6 = {0.0, 0.0, 25.0, 100.0};
  return p;
}

TEST(WeakRock, LayerValuesNoCurveCanBeMadeWith) {
  EXPECT_FALSE(weak_rock_layer_fault(weak_rock_profile(), 1).has_value());
  struct Case {
    std::vector<double> PropertyTable::*values;
    std::size_t point;
    double value;
    std::string line;
  };
  const Case cases[] = {
      {&PropertyTable::e50, 2, 0.0,
       "     ERROR STOP -- LAYER 2 OF WEAK ROCK: E50 OF  0.000E+00 MUST BE GREATER THAN ZERO"},
      {&PropertyTable::e50, 3, -1.0e-4,
       "     ERROR STOP -- LAYER 2 OF WEAK ROCK: E50 OF -1.000E-04 MUST BE GREATER THAN ZERO"},
      {&PropertyTable::k, 2, 0.0,
       "     ERROR STOP -- LAYER 2 OF WEAK ROCK: K OF  0.000E+00 MUST BE GREATER THAN ZERO"},
      {&PropertyTable::f6, 3, 120.0,
       "     ERROR STOP -- LAYER 2 OF WEAK ROCK: RQD OF  1.200E+02 MUST LIE BETWEEN 0 AND 100"},
      {&PropertyTable::f6, 2, -5.0,
       "     ERROR STOP -- LAYER 2 OF WEAK ROCK: RQD OF -5.000E+00 MUST LIE BETWEEN 0 AND 100"},
  };
  for (const Case& k : cases) {
    SoilProfile p = weak_rock_profile();
    (p.properties.*k.values)[k.point] = k.value;
    OutChannel report;
    report.open_memory();
    EXPECT_THROW(check_weak_rock_layer(report, p, 1), AnalysisStop) << k.line;
    EXPECT_EQ(korven::testing::split_lines(report.text()),
              (std::vector<std::string>{"", "", k.line}));
  }
  // The bottom K is not the rock's modulus.
  SoilProfile p = weak_rock_profile();
  p.properties.k[3] = 0.0;
  EXPECT_FALSE(weak_rock_layer_fault(p, 1).has_value());
}

}  // namespace
}  // namespace korven::py

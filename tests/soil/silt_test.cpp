// Silt curves against values worked out by hand from the formulas.
//
// The side used throughout: b = 24 in, GBAR = 0.06 lb/in3, PHI = 30 deg, C = 1 psi,
// x = 48 in (x/b = 2: A = 1.48, B = 1.05 static). From the sand wedge
// (see sand_test): PST = 448.597, PSD = 1986.96, so PS = PST.
//   PC = (3 + 0.06*48/1 + 0.5*2)*1*24 = 6.88*24 = 165.12 (NP below 9)
//   PU = 1.48*PS = 663.923, PM = 1.5*PS + PC = 838.015
//   YM = 24/60 = 0.4, YU = 3*24/80 = 0.9, M = (PU - PM)/0.5 = -348.184
//   1/N = |M|*YM/PM = 0.1661945, C1 = PM/YM^(1/N) = 975.860
// The modulus K picks the shape: YK = (C1/Kx)^(N/(N-1)), YA = (PM - YM*M)/(Kx - M),
// YB = PU/Kx.

#include "soil/silt.h"

#include <gtest/gtest.h>

#include <cmath>

#include "soil/sand.h"

namespace korven::py {
namespace {

constexpr double kPhi30 = 30.0 * kPi / 180.0;
constexpr double kPs = 448.597;
constexpr double kPc = 165.12;
constexpr double kPu = 1.48 * kPs;
constexpr double kPm = 1.5 * kPs + kPc;
constexpr double kSlope = (kPu - kPm) / 0.5;

CurveSide silt_side_at(double x, double k, bool static_loading = true) {
  CurveSide s;
  s.side = Side::kExcavation;
  s.static_loading = static_loading;
  s.x = s.depth = s.z = x;
  s.b = 24.0;
  s.soil.c = 1.0;
  s.soil.phi = kPhi30;
  s.soil.gbar = 0.06;
  s.soil.k = k;
  return s;
}

TEST(Silt, DefaultModulusFromBothParts) {
  struct Case {
    double c;
    double phid;
    double gbar;
    bool si;
    double k;
  };
  const Case cases[] = {
      {5.0, 30.0, 0.06, false, 250.0 + 25.0},  // PHI up to 30 belongs to the first class
      {5.0, 30.0, 0.04, false, 250.0 + 20.0},
      {6.944445, 32.0, 0.06, false, 500.0 + 90.0},  // a strength limit starts the next class
      {20.0, 36.0, 0.045, false, 1000.0 + 60.0},
      {30.0, 40.0, 0.06, false, 2000.0 + 225.0},
      {0.0, 40.0, 0.04507112, false, 250.0 + 125.0},  // the weight limit is the light class
      {40.0, 25.0, 13.0, true, 67861.78 + 6786.18},
      {100.0, 33.0, 12.0, true, 271447.13 + 16286.83},
      {200.0, 38.0, 12.5, true, 542894.25 + 61075.60},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(silt_default_k(c.c, c.phid * kPi / 180.0, c.gbar, c.si), c.k, 1e-9 * c.k)
        << c.c << " " << c.phid;
  }
  // Only a modulus of 0 or less is replaced.
  EXPECT_DOUBLE_EQ(silt_parameters(silt_side_at(48.0, 0.0)).k, 250.0 + 25.0);
  EXPECT_DOUBLE_EQ(silt_parameters(silt_side_at(48.0, -3.0)).k, 250.0 + 25.0);
  EXPECT_DOUBLE_EQ(silt_parameters(silt_side_at(48.0, 7.0)).k, 7.0);
}

TEST(Silt, FrictionalAndCohesiveResistance) {
  const SiltParameters k = silt_parameters(silt_side_at(48.0, 150.0));
  EXPECT_NEAR(k.pst, kPs, 1e-3);
  EXPECT_NEAR(k.psd, 1986.96, 1e-2);
  EXPECT_NEAR(k.ps, kPs, 1e-3);
  EXPECT_NEAR(k.pc, kPc, 1e-9);
  EXPECT_DOUBLE_EQ(k.a, 1.48);
  EXPECT_DOUBLE_EQ(k.b, 1.05);
  EXPECT_NEAR(k.pu, kPu, 2e-3);
  EXPECT_NEAR(k.pm, kPm, 2e-3);
  EXPECT_DOUBLE_EQ(k.kx, 7200.0);
  // Deep down NP passes 9: PC = 9*C*b.
  EXPECT_DOUBLE_EQ(silt_parameters(silt_side_at(600.0, 150.0)).pc, 9.0 * 24.0);
  // Sloping excavation ground: PC is reduced by 1/(1 + tan THETA), PS follows the sloped wedge.
  CurveSide sloped = silt_side_at(48.0, 150.0);
  sloped.theta = 10.0 * kPi / 180.0;
  const SiltParameters s = silt_parameters(sloped);
  EXPECT_NEAR(s.pc, kPc / (1.0 + std::tan(sloped.theta)), 1e-9);
  EXPECT_DOUBLE_EQ(s.pst, sand_sloping_wedge_resistance(kPhi30, sloped.theta, 0.06, 24.0, 48.0));
  sloped.side = Side::kBackfill;  // the slope is the excavation side's
  EXPECT_NEAR(silt_parameters(sloped).pc, kPc, 1e-9);
}

// K = 150, Kx = 7200: YK = (975.860/7200)^(1/(1 - 0.1661945)) = 0.0910030 < YM, shape 1.
// YM/5 = 0.08 lies below YK, so the base deflection is YM/10 = 0.04.
TEST(Silt, ShapeOneParabola) {
  const CurveSide s = silt_side_at(48.0, 150.0);
  const SiltParameters k = silt_parameters(s);
  ASSERT_EQ(k.shape, SiltShape::kParabola);
  EXPECT_FALSE(k.rescaled);
  EXPECT_NEAR(k.inverse_n, 0.1661945, 1e-6);
  EXPECT_NEAR(k.factor, 975.860, 2e-3);
  EXPECT_NEAR(k.yk, 0.0910030, 1e-6);
  EXPECT_DOUBLE_EQ(k.ybase, 0.04);

  const SideCurve c = silt_side(s);
  const double y[] = {0.0,   0.02,  0.04,  0.076, 0.112, 0.148,     0.184,     0.22,
                      0.256, 0.292, 0.328, 0.364, 0.4,   1.7 / 3.0, 2.2 / 3.0, 0.9};
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(c.y[i], y[i], 1e-15) << i;
  EXPECT_DOUBLE_EQ(c.y[16], 0.9 * 1.2000000476837158);
  // The initial branch up to YK, the parabola up to YM, the line, PU.
  EXPECT_DOUBLE_EQ(c.p[1], 7200.0 * 0.02);
  EXPECT_DOUBLE_EQ(c.p[3], 7200.0 * 0.076);
  EXPECT_NEAR(c.p[4], 975.860 * std::pow(0.112, 0.1661945), 3e-3);
  EXPECT_NEAR(c.p[12], kPm, 2e-3);
  EXPECT_NEAR(c.p[13], kPm + kSlope * (1.7 / 3.0 - 0.4), 3e-3);
  EXPECT_NEAR(c.p[15], kPu, 2e-3);
  EXPECT_NEAR(c.p[16], kPu, 2e-3);
  EXPECT_DOUBLE_EQ(c.initial_modulus, 7200.0);
  EXPECT_NEAR(c.integral_value, kPu, 2e-3);
}

// K = 30, Kx = 1440: YK = 0.62711 is not below YM; YA = (838.015 + 0.4*348.184)/
// (1440 + 348.184) = 0.546526 lies in [YM, YU): shape 2.
TEST(Silt, ShapeTwoLineWithTwoCoincidentPoints) {
  const CurveSide s = silt_side_at(48.0, 30.0);
  const SiltParameters k = silt_parameters(s);
  ASSERT_EQ(k.shape, SiltShape::kLine);
  const double ya = 0.546526;
  EXPECT_NEAR(k.ya, ya, 1e-6);

  const SideCurve c = silt_side(s);
  const double fractions[] = {0.0, 0.125, 0.25, 0.375, 0.5, 0.625, 0.875, 1.0, 1.0};
  for (int i = 0; i < 9; ++i) {
    EXPECT_NEAR(c.y[i], fractions[i] * ya, 1e-6) << i;
    EXPECT_DOUBLE_EQ(c.p[i], 1440.0 * c.y[i]) << i;
  }
  // Points 8 and 9 coincide, both at YA on the initial branch.
  EXPECT_EQ(c.y[7], c.y[8]);
  EXPECT_EQ(c.p[7], c.p[8]);
  for (int j = 1; j <= 5; ++j) {
    const double y = ya + j * (0.9 - ya) / 6.0;
    EXPECT_NEAR(c.y[8 + j], y, 1e-6) << j;
    EXPECT_NEAR(c.p[8 + j], 1440.0 * ya + kSlope * (y - ya), 3e-3) << j;
  }
  EXPECT_DOUBLE_EQ(c.y[14], 0.9);
  EXPECT_NEAR(c.p[14], kPu, 2e-3);  // the line ends at (YU, PU)
  EXPECT_DOUBLE_EQ(c.y[15], 0.9 * 1.100000023841858);
  EXPECT_DOUBLE_EQ(c.y[16], 0.9 * 1.2000000476837158);
  EXPECT_NEAR(c.p[15], kPu, 2e-3);
  EXPECT_NEAR(c.p[16], kPu, 2e-3);
}

// K = 10, Kx = 480: YA = 977.289/828.184 = 1.18004 lies beyond YU, and
// YB = 663.923/480 = 1.383174 is not below YU: shape 3.
TEST(Silt, ShapeThreeBilinear) {
  const CurveSide s = silt_side_at(48.0, 10.0);
  const SiltParameters k = silt_parameters(s);
  ASSERT_EQ(k.shape, SiltShape::kBilinear);
  const double yb = 1.383174;
  EXPECT_NEAR(k.yb, yb, 1e-5);

  const SideCurve c = silt_side(s);
  // The first thirteen points lie on the initial branch; the thirteenth reaches PU.
  for (int i = 0; i <= 12; ++i) {
    EXPECT_NEAR(c.y[i], i * yb / 12.0, 1e-5) << i;
    EXPECT_DOUBLE_EQ(c.p[i], 480.0 * c.y[i]) << i;
  }
  EXPECT_DOUBLE_EQ(c.y[12], k.yb);
  EXPECT_NEAR(c.p[12], kPu, 2e-3);
  const double factors[] = {1.0499999523162842, 1.100000023841858, 1.149999976158142,
                            1.2000000476837158};
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(c.y[13 + i], factors[i] * k.yb) << i;
    EXPECT_DOUBLE_EQ(c.p[13 + i], k.pu) << i;
  }
}

// A and B of static and cyclic loading: at x/b = 4 A = 0.9 for both while B is
// 0.53 and 0.55; beyond x/b = 5 A = 0.88 for both, B 0.5 and 0.55.
TEST(Silt, CoefficientBChangesNothing) {
  for (double x : {96.0, 192.0}) {
    for (double k : {10.0, 30.0, 150.0}) {
      const SiltParameters st = silt_parameters(silt_side_at(x, k, true));
      const SiltParameters cy = silt_parameters(silt_side_at(x, k, false));
      ASSERT_EQ(st.a, cy.a) << x;
      ASSERT_NE(st.b, cy.b) << x;
      const SideCurve a = silt_side(silt_side_at(x, k, true));
      const SideCurve b = silt_side(silt_side_at(x, k, false));
      EXPECT_EQ(a.y, b.y) << x << " " << k;
      EXPECT_EQ(a.p, b.p) << x << " " << k;
    }
  }
}

TEST(Silt, NoResistanceAtOrAboveTheSurface) {
  for (double x : {0.0, -5.0}) {
    for (bool continuous : {false, true}) {
      CurveSide s = silt_side_at(x, 150.0);
      s.continuous = continuous;
      s.z = 30.0;  // a continuous wall has resistance from z, but no initial branch at x
      const SideCurve c = silt_side(s);
      EXPECT_EQ(silt_parameters(s).shape, SiltShape::kNone);
      for (int i = 0; i < kSidePoints; ++i) EXPECT_EQ(c.p[i], 0.0) << x << " " << i;
      for (int i = 1; i < kSidePoints; ++i) EXPECT_GT(c.y[i], c.y[i - 1]) << x << " " << i;
      const double bp = continuous ? 12.0 : 24.0;
      EXPECT_NEAR(c.y[12], bp / 60.0, 1e-15);
      EXPECT_NEAR(c.y[15], 3.0 * bp / 80.0, 1e-15);
      EXPECT_EQ(c.initial_modulus, 0.0);
    }
  }
}

// PHI = 0: PS = 0, so PU = 0 and the curve falls from PM back to 0 at YU.
TEST(Silt, NoFrictionNoUltimateResistance) {
  CurveSide s = silt_side_at(48.0, 30.0);
  s.soil.phi = 0.0;
  const SiltParameters k = silt_parameters(s);
  EXPECT_NEAR(k.ps, 0.0, 1e-9);
  EXPECT_NEAR(k.pu, 0.0, 1e-9);
  EXPECT_GT(k.pm, 0.0);
  const SideCurve c = silt_side(s);
  for (int i = 1; i < kSidePoints; ++i) EXPECT_GT(c.y[i], c.y[i - 1]) << i;
  EXPECT_NEAR(c.p[kSidePoints - 1], 0.0, 1e-9);
}

// Continuous wall, PHI = 30, TH = 0: sin 40 sin 30/cos 10 = 0.3263518,
// KP = 0.75/(0.9848077*(1 - 0.5712721)^2) = 4.14330; with the single-precision
// angles (the wall friction is 10.00002 deg) 4.143317.
TEST(Silt, ContinuousWall) {
  EXPECT_NEAR(silt_passive_coefficient(kPhi30, 0.0), 4.143317, 1e-5);
  CurveSide s = silt_side_at(48.0, 150.0);
  s.continuous = true;
  s.z = 30.0;
  const SiltParameters k = silt_parameters(s);
  EXPECT_NEAR(k.ps, 30.0 * 0.06 * 24.0 * 4.143317, 1e-3);
  EXPECT_NEAR(k.pc, 2.0 * 24.0 * std::sqrt(4.143317), 1e-4);
  EXPECT_EQ(k.pst, 0.0);
  EXPECT_DOUBLE_EQ(k.ym, 12.0 / 60.0);  // one foot for b'
  EXPECT_DOUBLE_EQ(k.a, 0.9);           // x/b' = 4
  s.side = Side::kBackfill;
  s.sigv = 10.0;
  EXPECT_NEAR(silt_parameters(s).ps, 24.0 * 4.143317 * 10.0, 1e-3);
}

// The level-ground wedge 0.06 x (1.911705 x + 64) meets the flow resistance at
// X1 = 327.41 (see sand_test). Fifty steps of (A*PST + 3Cb + GBAR b x + 0.5 C x),
// then 0.88 PSD(z1) + 9 C b per unit depth.
double stepped_depth(double target, double c) {
  const double x1 = 24.0 * (28.74513 + 1.0 / 3.0 - 3.0) / 1.911705;
  const double delta = x1 / 50.0;
  double sum = 0.0;
  for (int i = 1; i <= 50; ++i) {
    const double x = i * delta;
    const double previous = sum;
    const double pst = 0.06 * x * (1.911705 * x + 64.0);
    sum += (sand_coefficient_a(true, x / 24.0) * pst + 3.0 * c * 24.0 + 0.06 * 24.0 * x +
            0.5 * c * x) *
           delta;
    if (sum > target) return x - delta * (sum - target) / (sum - previous);
  }
  return x1 + (target - sum) / (0.88 * 28.74513 * 24.0 * 0.06 * 60.1 + 9.0 * c * 24.0);
}

TEST(Silt, EquivalentDepthReproducesTheIntegral) {
  CurveSide first = silt_side_at(0.1, 150.0);
  first.z = 60.1;
  for (double target : {0.0, 500.0, 60000.0, 1.0e6, 4.0e6}) {
    const double expected = stepped_depth(target, 1.0);
    EXPECT_NEAR(silt_equivalent_depth(first, target), expected, 3e-4 * (1.0 + expected)) << target;
  }
  EXPECT_GT(stepped_depth(4.0e6, 1.0), 327.41);
  EXPECT_DOUBLE_EQ(silt_cohesion_term(first), 2.0 * 1.0 * 24.0);
}

}  // namespace
}  // namespace korven::py

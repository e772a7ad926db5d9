// Sand curves against values worked out by hand from the formulas.
//
// PHI = 30 deg: ALPHA = 15 deg, BETA = 60 deg, KA = tan^2(30 deg) = 1/3,
// tan BETA / tan(BETA - PHI) = 3, tan BETA tan ALPHA = 0.4641016.
// The wedge bracket is 0.3586307 x + 3 (b + 0.4641016 x) + 0.1607695 x - b/3,
// the flow factor KA (tan^8 BETA - 1) + K0 tan PHI tan^4 BETA = 80/3 + 3.6/sqrt(3) = 28.74513.
// (PI is the single-precision 3.1416, so the values below agree to about 1e-5.)

#include "soil/sand.h"

#include <gtest/gtest.h>

#include <cmath>

namespace korven::py {
namespace {

constexpr double kPhi30 = 30.0 * kPi / 180.0;

CurveSide sand_side_at(double x, double k) {
  CurveSide s;
  s.side = Side::kExcavation;
  s.x = s.depth = s.z = x;
  s.b = 24.0;
  s.soil.phi = kPhi30;
  s.soil.gbar = 0.06;
  s.soil.k = k;
  return s;
}

TEST(Sand, DefaultModulus) {
  struct Case {
    double phid;
    double gbar;
    bool si;
    double k;
  };
  const Case cases[] = {
      {30.0, 0.06, false, 47.694},     // (0.4168*30 - 8.1254)*30 - 83.664
      {30.0, 0.04, false, 34.54497},   // ((0.0166*30 - 1.55262)*30 + 58.42955)*30 - 769.18353
      {25.0, 0.04, false, 9.2310754},  // 10.20672607*25/27.64229965
      {25.0, 0.06, false, 9.2311305},  // 10.206787*25/27.64229965
      {46.0, 0.04, false, 228.76556},        {46.0, 0.06, false, 394.71298},
      {30.0, 16.0, true, 47.694 * 271.4471}, {46.0, 12.0, true, 62097.758},
      {46.0, 16.0, true, 107143.71},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(sand_default_k(c.phid * kPi / 180.0, c.gbar, c.si), c.k, 1e-6 * c.k) << c.phid;
  }
  CurveSide s = sand_side_at(48.0, 0.0);
  EXPECT_NEAR(sand_parameters(s).k, 47.694, 1e-6);
}

TEST(Sand, CoefficientsFollowTheTables) {
  EXPECT_DOUBLE_EQ(sand_coefficient_a(true, 0.0), 2.83);
  EXPECT_DOUBLE_EQ(sand_coefficient_b(false, 0.0), 0.53);
  EXPECT_NEAR(sand_coefficient_a(true, 3.5), 0.98, 1e-12);
  EXPECT_NEAR(sand_coefficient_b(true, 3.5), 0.62, 1e-12);
  EXPECT_NEAR(sand_coefficient_a(false, 1.25), 1.09, 1e-12);
  // Beyond x/b' = 6 the last, flat segment.
  EXPECT_DOUBLE_EQ(sand_coefficient_a(true, 8.0), 0.88);
  EXPECT_DOUBLE_EQ(sand_coefficient_b(true, 8.0), 0.5);
  EXPECT_DOUBLE_EQ(sand_coefficient_a(false, 20.0), 0.88);
  EXPECT_DOUBLE_EQ(sand_coefficient_b(false, 20.0), 0.55);
}

// x = 48, b = 24: bracket = 17.2143 + 3*(24 + 22.2769) + 7.7169 - 8 = 155.7618,
// PST = 0.06*48*155.7618 = 448.594; PSD = 28.74513*24*0.06*48 = 1986.86.
TEST(Sand, WedgeAndFlowResistance) {
  EXPECT_NEAR(sand_wedge_resistance(kPhi30, 0.06, 24.0, 48.0), 448.594, 0.01);
  EXPECT_NEAR(sand_flow_resistance(kPhi30, 0.06, 24.0, 48.0), 1986.86, 0.2);
  // x/b = 2: A = 1.48, B = 1.05 (static).
  const SandParameters k = sand_parameters(sand_side_at(48.0, 100.0));
  EXPECT_NEAR(k.pu, 1.48 * 448.594, 0.02);
  EXPECT_NEAR(k.pm, 1.05 * 448.594, 0.02);
}

// Deep in the flow zone (x/b = 20, below X1 = 13.64 b): PU = 0.88*PSD, PM = 0.5*PSD.
TEST(Sand, FlowAroundAtDepth) {
  const SandParameters k = sand_parameters(sand_side_at(480.0, 100.0));
  const double psd = 28.74513 * 24.0 * 0.06 * 480.0;
  EXPECT_NEAR(k.ps, psd, 1e-4 * psd);
  EXPECT_NEAR(k.pu, 0.88 * psd, 1e-4 * psd);
  EXPECT_NEAR(k.pm, 0.5 * psd, 1e-4 * psd);
}

// K = 100: YM = 0.4, YU = 0.9, M = (PU - PM)/0.5 = 385.79, N = 1.25*B/(A - B)
// = 3.05233, C = PM/0.4^(1/N) = 635.94; YK = (C/4800)^(N/(N-1)) = 0.049483,
// below YU: no rescaling. YM/5 = 0.08 is not below YK, so the base is YK.
TEST(Sand, FourBranchCurve) {
  const SandParameters k = sand_parameters(sand_side_at(48.0, 100.0));
  EXPECT_FALSE(k.rescaled);
  EXPECT_NEAR(k.exponent, 1.25 * 1.05 / 0.43, 1e-9);
  EXPECT_NEAR(k.yk, 0.049483, 2e-6);
  EXPECT_DOUBLE_EQ(k.yb, k.yk);
  const SideCurve c = sand_side(sand_side_at(48.0, 100.0));
  EXPECT_NEAR(c.y[1], k.yk / 2.0, 1e-15);
  EXPECT_NEAR(c.p[1], 4800.0 * k.yk / 2.0, 1e-9);  // on the initial branch
  EXPECT_NEAR(c.y[12], 0.4, 1e-15);
  EXPECT_NEAR(c.p[12], k.pm, 1e-9);  // the line starts at (YM, PM)
  EXPECT_NEAR(c.y[13], (0.9 + 0.8) / 3.0, 1e-15);
  EXPECT_NEAR(c.p[13], k.pm + (k.pu - k.pm) / 3.0, 1e-9);
  EXPECT_NEAR(c.y[15], 0.9, 1e-15);
  EXPECT_DOUBLE_EQ(c.p[15], k.pu);
  EXPECT_NEAR(c.y[16], 1.08, 1e-15);
  EXPECT_DOUBLE_EQ(c.p[16], k.pu);
  EXPECT_DOUBLE_EQ(c.initial_modulus, 4800.0);
}

// K = 5: YK = (635.94/240)^(N/(N-1)) = 4.26 lies beyond YU = 0.9, so the curve
// is rescaled: YU = PU/(K x) = 663.92/240 = 2.7663, YM = (0.4/0.9)*2.7663 =
// 1.2295, YK = YM/10 = 0.12295, and the base deflection is YK.
TEST(Sand, CurveRescaledByTheInitialBranch) {
  const CurveSide s = sand_side_at(48.0, 5.0);
  const SandParameters k = sand_parameters(s);
  EXPECT_TRUE(k.rescaled);
  EXPECT_NEAR(k.yu, 2.76635, 1e-4);
  EXPECT_NEAR(k.ym, 1.22949, 1e-4);
  EXPECT_NEAR(k.yk, 0.122949, 1e-5);
  const SideCurve c = sand_side(s);
  EXPECT_NEAR(c.y[2], k.yk, 1e-15);
  EXPECT_NEAR(c.y[12], k.ym, 1e-15);
  EXPECT_NEAR(c.y[15], k.pu / 240.0, 1e-12);
  EXPECT_NEAR(c.y[16], 1.2 * k.pu / 240.0, 1e-12);
  // The initial branch caps every point and just reaches PU at the new YU.
  for (int i = 0; i < kSidePoints; ++i) EXPECT_LE(c.p[i], 240.0 * c.y[i] + 1e-9) << i;
  EXPECT_NEAR(c.p[15], k.pu, 1e-9);
  EXPECT_NEAR(c.p[16], k.pu, 1e-9);
}

TEST(Sand, CyclicCoefficients) {
  CurveSide s = sand_side_at(48.0, 100.0);
  s.static_loading = false;
  const SandParameters k = sand_parameters(s);
  EXPECT_DOUBLE_EQ(k.a, 1.03);
  EXPECT_DOUBLE_EQ(k.b, 0.82);
}

// Continuous wall: KP = cos^2 30/(cos 15 (1 - sqrt(sin 45 sin 30/cos 15))^2)
// = 0.75/(0.9659258*(1 - 0.6050003)^2) = 4.97650; PS = z*GBAR*b*KP.
TEST(Sand, ContinuousWall) {
  CurveSide s = sand_side_at(48.0, 100.0);
  s.continuous = true;
  s.z = 30.0;
  const SandParameters k = sand_parameters(s);
  EXPECT_NEAR(k.ps, 30.0 * 0.06 * 24.0 * 4.97650, 2e-5 * k.ps);
  // A and B at x/b' with b' one foot: x/b' = 4.
  EXPECT_DOUBLE_EQ(k.a, 0.9);
  EXPECT_DOUBLE_EQ(k.ym, 12.0 / 60.0);
  s.side = Side::kBackfill;
  s.sigv = 10.0;
  EXPECT_NEAR(sand_parameters(s).ps, 24.0 * 4.97650 * 10.0, 0.03);
}

// Sloping ground with T = tan|THETA| tan BETA: the bracket terms are scaled by
// D = 1/(1 + T) and E = (4M - 3)M^2 + 1 with M = T*D; level ground at THETA = 0.
TEST(Sand, SlopingExcavationGround) {
  CurveSide s = sand_side_at(48.0, 100.0);
  s.theta = 10.0 * kPi / 180.0;
  const SandParameters sloping = sand_parameters(s);
  const double t = std::tan(s.theta) * std::tan(60.0 * kPi / 180.0);
  const double d = 1.0 / (1.0 + t);
  const double m = t * d;
  const double e = (4.0 * m - 3.0) * m * m + 1.0;
  const double bracket =
      3.0 * (48.0 * 0.4641016 * d + 24.0) * d - 8.0 + e * 0.3586307 * 48.0 + e * 0.1607695 * 48.0;
  EXPECT_NEAR(sloping.pst, 0.06 * 48.0 * bracket, 0.02);
  s.side = Side::kBackfill;
  EXPECT_NEAR(sand_parameters(s).pst, 448.594, 0.01);
}

// On level ground PST = 0.06 x (0.3586307 x + 3 (24 + 0.4641016 x) + 0.1607695 x - 8)
// = 0.06 x (1.911705 x + 64). X1, where it meets PSD = 28.74513*24*0.06 x, is
// 24*(28.74513 + 1/3 - 3)/1.911705 = 327.41. The procedure sums A*PST at the
// end of each of 100 steps and interpolates inside the step that passes T.
double stepped_depth(double target) {
  const double x1 = 24.0 * (28.74513 + 1.0 / 3.0 - 3.0) / 1.911705;
  const double delta = x1 / 100.0;
  double sum = 0.0;
  for (int i = 1; i <= 100; ++i) {
    const double x = i * delta;
    const double previous = sum;
    sum += sand_coefficient_a(true, x / 24.0) * 0.06 * x * (1.911705 * x + 64.0) * delta;
    if (sum > target) return x - delta * (sum - target) / (sum - previous);
  }
  // The layer's first curve lies at z1 = 60.1: 0.88 * PSD(60.1).
  return x1 + (target - sum) / (0.88 * 28.74513 * 24.0 * 0.06 * 60.1);
}

TEST(Sand, EquivalentDepthReproducesTheIntegral) {
  CurveSide first = sand_side_at(0.1, 100.0);
  first.z = 60.1;
  for (double target : {0.0, 5000.0, 60000.0, 1.0e6, 3.0e6}) {
    const double expected = stepped_depth(target);
    EXPECT_NEAR(sand_equivalent_depth(first, target), expected, 3e-4 * (1.0 + expected)) << target;
  }
  EXPECT_GT(stepped_depth(3.0e6), 327.41);  // beyond X1 the flow resistance goes on
}

TEST(Sand, NoFrictionNoResistance) {
  CurveSide s = sand_side_at(48.0, 0.0);
  s.soil.phi = 0.0;
  const SideCurve c = sand_side(s);
  for (double p : c.p) EXPECT_EQ(p, 0.0);
  for (int i = 1; i < kSidePoints; ++i) EXPECT_GT(c.y[i], c.y[i - 1]) << i;
  EXPECT_TRUE(std::isfinite(sand_equivalent_depth(s, 100.0)));
  EXPECT_EQ(sand_cohesion_term(s), 0.0);
}

}  // namespace
}  // namespace korven::py

// Soft clay curves against values worked out by hand from the formulas.

#include "soil/soft_clay.h"

#include <gtest/gtest.h>

#include <cmath>

#include "soil/py_phase_fixture.h"
namespace korven::py {
namespace {

// A 24 in wide soldier pile in clay of C = 5 psi, GBAR = 0.04 lb/in3, E50 = 0.01.
CurveSide clay_side(double x, bool static_loading = true) {
  return korven::testing::pile_in_clay(x, 5.0, 0.01, static_loading);
}

TEST(SoftClay, DefaultStrainByStrength) {
  struct Case {
    double c;
    bool si;
    double e50;
  };
  const Case cases[] = {
      {2.78, false, 0.02},      // 400 psf
      {13.9, false, 0.005},     // 2000 psf
      {3.472222, false, 0.01},  // a limit belongs to the stronger class
      {5.0, false, 0.01},      {27.78, false, 0.004}, {20.0, true, 0.02},
      {47.88026, true, 0.005}, {95.0, true, 0.005},   {250.0, true, 0.004},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(soft_clay_default_e50(c.c, c.si), c.e50) << c.c;
  }
  CurveSide s = clay_side(60.0);
  s.soil.e50 = 0.0;
  s.soil.c = 2.78;
  // Y50 = 2.5 * 0.02 * 24
  EXPECT_DOUBLE_EQ(soft_clay_parameters(s).y50, 1.2);
}

// x = 60 in: NP = 3 + 0.04*60/5 + 0.5*60/24 = 4.73, PU = 4.73*5*24 = 567.6 lb/in,
// Y50 = 2.5*0.01*24 = 0.6 in.
TEST(SoftClay, StaticCurveBelowTheLimit) {
  const SideCurve c = soft_clay_side(clay_side(60.0));
  EXPECT_NEAR(soft_clay_parameters(clay_side(60.0)).pu, 567.6, 1e-9);
  EXPECT_EQ(c.p[0], 0.0);
  EXPECT_EQ(c.y[0], 0.0);
  // y = 4.8*0.00025 = 0.0012: p = 283.8 * 0.002^(1/3) = 283.8 * 0.1259921
  EXPECT_NEAR(c.y[1], 0.0012, 1e-15);
  EXPECT_NEAR(c.p[1], 35.756559, 1e-6);
  // y = 4.8*0.3 = 1.44: p = 283.8 * 2.4^(1/3)
  EXPECT_NEAR(c.p[10], 379.970142, 1e-6);
  // From 8*Y50 on the curve holds PU; the last point lies at 9.6*Y50.
  EXPECT_NEAR(c.y[15], 4.8, 1e-12);
  EXPECT_NEAR(c.p[15], 567.6, 1e-9);
  EXPECT_NEAR(c.y[16], 9.6 * 0.6, 1e-12);
  EXPECT_NEAR(c.p[16], 567.6, 1e-9);
  EXPECT_NEAR(c.integral_value, 567.6, 1e-9);
}

// x = 600 in: NP = 3 + 4.8 + 12.5 = 20.3 exceeds 9, PU = 9*5*24 = 1080.
TEST(SoftClay, StaticCurveAtTheLimit) {
  const SideCurve c = soft_clay_side(clay_side(600.0));
  EXPECT_DOUBLE_EQ(c.p[16], 1080.0);
  EXPECT_NEAR(c.p[1], 540.0 * std::cbrt(0.002), 1e-9);
}

// XR = 6*24*5/(0.04*24 + 2.5) = 720/3.46 = 208.0925 in.
TEST(SoftClay, CyclicCurveAboveTransitionDepth) {
  const CurveSide s = clay_side(60.0, false);
  EXPECT_NEAR(soft_clay_parameters(s).xr, 208.092486, 1e-6);
  const SideCurve c = soft_clay_side(s);
  // Up to 3*Y50 = 1.8 in the static root curve: y = 1.44.
  EXPECT_NEAR(c.p[10], 379.970142, 1e-6);
  // y = 1.92: 0.72*567.6 + 0.12*(408.672*60/208.0925 - 408.672)/7.2
  EXPECT_NEAR(c.p[11], 403.824696, 1e-6);
  // y = 5.76 = 9.6*Y50, still on the falling branch (it ends at 15*Y50 = 9).
  EXPECT_NEAR(c.p[16], 248.710968, 1e-6);
  // Plateau plus the residual near the surface.
  EXPECT_NEAR(c.integral_value, 408.672 + 408.672 * 60.0 / 208.092486, 1e-5);
}

TEST(SoftClay, CyclicCurveBelowTransitionDepth) {
  const SideCurve c = soft_clay_side(clay_side(300.0, false));  // PU = 1080
  for (int i = 11; i < kSidePoints; ++i) EXPECT_DOUBLE_EQ(c.p[i], 777.6) << i;
  EXPECT_DOUBLE_EQ(c.integral_value, 777.6);
}

TEST(SoftClay, ContinuousWallUsesOverburdenAndOneFoot) {
  CurveSide s = clay_side(60.0);
  s.continuous = true;
  s.z = 40.0;  // the true depth counts, not the equivalent one
  // (0.04*40 + 2*5)*24 = 278.4
  EXPECT_NEAR(soft_clay_parameters(s).pu, 278.4, 1e-9);
  EXPECT_DOUBLE_EQ(soft_clay_parameters(s).y50, 2.5 * 0.01 * 12.0);
  s.side = Side::kBackfill;
  s.sigv = 9.0;
  EXPECT_NEAR(soft_clay_parameters(s).pu, (9.0 + 10.0) * 24.0, 1e-9);
}

TEST(SoftClay, SlopingExcavationReducesTheFrontOnly) {
  CurveSide s = clay_side(60.0);
  s.theta = std::atan(0.5);
  EXPECT_NEAR(soft_clay_parameters(s).pu, 567.6 / 1.5, 1e-9);
  s.side = Side::kBackfill;
  EXPECT_NEAR(soft_clay_parameters(s).pu, 567.6, 1e-9);
}

// G = 0.5*24*0.04 + 0.25*5 = 1.73, H = 360: the integral of PU from 0 to x
// is 1.73 x^2 + 360 x down to XR, where it is (1.73*XR + 360)*XR = 149826.59.
TEST(SoftClay, EquivalentDepthReproducesTheIntegral) {
  const CurveSide first = clay_side(0.1);
  const double x = soft_clay_equivalent_depth(first, 10000.0);
  EXPECT_NEAR(1.73 * x * x + 360.0 * x, 10000.0, 1e-8);
  EXPECT_NEAR(x, 24.817901, 1e-6);
  // Beyond XR the resistance is 9*C*b = 1080 per unit depth.
  EXPECT_NEAR(soft_clay_equivalent_depth(first, 200000.0),
              208.092486 + (200000.0 - 149826.589595) / 1080.0, 1e-6);
  EXPECT_EQ(soft_clay_equivalent_depth(first, 0.0), 0.0);
}

// Cyclic: 0.72*(b*XR^2*GBAR/3 + 1.5*XR*b*C + XR^2*C/6) = 62927.17 down to XR.
TEST(SoftClay, CyclicEquivalentDepth) {
  const CurveSide first = clay_side(0.1, false);
  EXPECT_NEAR(soft_clay_equivalent_depth(first, 200000.0),
              208.092486 + (200000.0 - 62927.167630) / (0.72 * 1080.0), 1e-6);
  const double x = soft_clay_equivalent_depth(first, 10000.0);
  EXPECT_NEAR(1.73 * x * x + 360.0 * x, 10000.0, 1e-8);
}

TEST(SoftClay, NoStrengthNoResistance) {
  CurveSide s = clay_side(60.0, false);
  s.soil.c = 0.0;
  const SideCurve c = soft_clay_side(s);
  for (double p : c.p) EXPECT_EQ(p, 0.0);
  EXPECT_TRUE(std::isfinite(soft_clay_equivalent_depth(s, 100.0)));
}

TEST(SoftClay, CohesionTermOfTheOffset) {
  EXPECT_DOUBLE_EQ(soft_clay_cohesion_term(clay_side(60.0)), 240.0);
}

}  // namespace
}  // namespace korven::py

// Stiff clay without free water curves against values worked out by hand from
// the formulas.
//
// The fixture: a 24 in pile in clay of C = 10 psi, GBAR = 0.04 lb/in3, E50 not
// given (0.007 for 10 psi): Y50 = 2.5*0.007*24 = 0.42 in, Y16 = 6.72 in. At
// x = 48 in, NP = 3 + 0.04*48/10 + 0.5*48/24 = 4.192 and PU = 4.192*10*24 =
// 1006.08 lb/in.

#include "soil/stiff_clay_without_water.h"

#include <gtest/gtest.h>

#include <cmath>

#include "soil/py_phase_fixture.h"
namespace korven::py {
namespace {

CurveSide clay_side(double x, bool static_loading = true) {
  CurveSide s = korven::testing::pile_in_clay(x, 10.0, 0.0, static_loading);
  s.ncycles = static_loading ? 0.0 : 100.0;
  s.place.curve = 1;
  s.place.curve_c[0] = 10.0;
  return s;
}

TEST(StiffClayWithoutWater, Parameters) {
  const StiffClayWithoutWaterParameters k = stiff_clay_without_water_parameters(clay_side(48.0));
  EXPECT_EQ(k.e50, 0.007);
  EXPECT_DOUBLE_EQ(k.y50, 0.42);
  EXPECT_NEAR(k.pu, 1006.08, 1e-9);
  EXPECT_EQ(k.ca, 10.0);
  // x = 480: NP = 3 + 1.92 + 10 exceeds 9.
  EXPECT_DOUBLE_EQ(stiff_clay_without_water_parameters(clay_side(480.0)).pu, 2160.0);

  // CA over the curves so far: (0.5*(10+12)*29.9 + 0.5*(12+16)*30)/59.9.
  CurveSide third = clay_side(48.0);
  third.place.curve = 3;
  third.place.curve_depth = {0.1, 30.0, 60.0, 0.0, 0.0};
  third.place.curve_c = {10.0, 12.0, 16.0, 0.0, 0.0};
  EXPECT_NEAR(stiff_clay_without_water_parameters(third).ca, 748.9 / 59.9, 1e-12);

  CurveSide sloping = clay_side(48.0);
  sloping.theta = std::atan(0.25);
  EXPECT_NEAR(stiff_clay_without_water_parameters(sloping).pu, 1006.08 / 1.25, 1e-9);
  sloping.side = Side::kBackfill;
  EXPECT_NEAR(stiff_clay_without_water_parameters(sloping).pu, 1006.08, 1e-9);

  // Continuous wall: (2 C + GBAR z) b in front, (C + SIGV) b behind, Y50 on one foot.
  CurveSide wall = clay_side(48.0);
  wall.continuous = true;
  wall.z = 40.0;
  EXPECT_NEAR(stiff_clay_without_water_parameters(wall).pu, 21.6 * 24.0, 1e-9);
  EXPECT_DOUBLE_EQ(stiff_clay_without_water_parameters(wall).y50, 2.5 * 0.007 * 12.0);
  wall.side = Side::kBackfill;
  wall.sigv = 9.0;
  EXPECT_NEAR(stiff_clay_without_water_parameters(wall).pu, 19.0 * 24.0, 1e-9);
}

// Static loading ignores the number of cycles: YC = 1.25*Y50*16 = 20*Y50.
TEST(StiffClayWithoutWater, StaticCurve) {
  CurveSide s = clay_side(48.0);
  s.ncycles = 100.0;
  const StiffClayWithoutWaterParameters k = stiff_clay_without_water_parameters(s);
  EXPECT_EQ(k.ncycles, 1.0);
  EXPECT_DOUBLE_EQ(k.yc, 20.0 * 0.42);
  const SideCurve c = stiff_clay_without_water_side(s);
  EXPECT_EQ(c.y[0], 0.0);
  EXPECT_EQ(c.p[0], 0.0);
  EXPECT_NEAR(c.y[1], 6.72e-5, 1e-18);
  EXPECT_NEAR(c.y[12], 1.68, 1e-14);  // 0.25*Y16
  EXPECT_DOUBLE_EQ(c.y[14], 6.72);
  EXPECT_NEAR(c.y[15], 18.0 * 0.42, 1e-14);
  EXPECT_DOUBLE_EQ(c.y[16], 8.4);
  // 0.5 PU (y/Y50)^(1/4): (1.6E-4)^(1/4) and 4^(1/4).
  EXPECT_NEAR(c.p[1], 56.576036, 1e-6);
  EXPECT_NEAR(c.p[12], 711.405990, 1e-6);
  // PU from 16*Y50 on.
  EXPECT_NEAR(c.p[14], 1006.08, 1e-9);
  EXPECT_DOUBLE_EQ(c.p[15], 1006.08);
  EXPECT_DOUBLE_EQ(c.p[16], 1006.08);
  EXPECT_DOUBLE_EQ(c.integral_value, 1006.08);
}

// NCYC = 100: YC = 1.25*Y50*(16 + 19.2) = 44*Y50, the deflections stretched by 2.2.
TEST(StiffClayWithoutWater, CyclicCurve) {
  const StiffClayWithoutWaterParameters k =
      stiff_clay_without_water_parameters(clay_side(48.0, false));
  EXPECT_DOUBLE_EQ(k.stretch, 2.2);
  EXPECT_NEAR(k.yc, 44.0 * 0.42, 1e-12);
  const SideCurve c = stiff_clay_without_water_side(clay_side(48.0, false));
  EXPECT_NEAR(c.y[15], 30.0 * 0.42, 1e-12);  // (16 + 44)/2 * Y50
  EXPECT_NEAR(c.y[16], 44.0 * 0.42, 1e-12);
  // 0.5 PU (y/(2.2 Y50))^(1/4) at 4, 16 and 30 Y50; PU at 44 Y50.
  EXPECT_NEAR(c.p[12], 584.133142, 1e-6);
  EXPECT_NEAR(c.p[14], 826.089012, 1e-6);
  EXPECT_NEAR(c.p[15], 966.667602, 1e-6);
  EXPECT_DOUBLE_EQ(c.p[16], 1006.08);
  // The static curve at the stretched deflection.
  const SideCurve st = stiff_clay_without_water_side(clay_side(48.0));
  EXPECT_NEAR(c.p[12], 0.5 * 1006.08 * std::pow(4.0 / 2.2, 0.25), 1e-9);
  EXPECT_LT(c.p[12], st.p[12]);
}

// Between 10^(-1/3) = 0.464 and one cycle the curve is used as written. At 0.5
// cycles: log10 = -0.30103, YC = 1.25*0.42*(16 - 2.889888) = 6.8828 in beyond
// Y16 = 6.72, stretch 1 - 0.180618 = 0.819382, and the curve lies above the
// static one. With fewer cycles, or none, YC would not pass Y16 and the curve
// is made for one cycle.
TEST(StiffClayWithoutWater, FewerThanOneCycle) {
  CurveSide half = clay_side(48.0, false);
  half.ncycles = 0.5;
  const StiffClayWithoutWaterParameters k = stiff_clay_without_water_parameters(half);
  EXPECT_EQ(k.ncycles, 0.5);
  EXPECT_NEAR(k.yc, 6.882809, 1e-6);
  EXPECT_NEAR(k.stretch, 0.819382, 1e-6);
  const SideCurve c = stiff_clay_without_water_side(half);
  const SideCurve st = stiff_clay_without_water_side(clay_side(48.0));
  for (int i = 1; i < kSidePoints; ++i) EXPECT_GT(c.y[i], c.y[i - 1]) << i;
  EXPECT_NEAR(c.p[12], 0.5 * 1006.08 * std::pow(4.0 / 0.819382, 0.25), 1e-3);
  EXPECT_GT(c.p[12], st.p[12]);
  EXPECT_DOUBLE_EQ(c.p[16], 1006.08);

  EXPECT_TRUE(stiff_clay_cycles_usable(0.47));
  for (double n : {0.46, 0.4, 0.0, -3.0}) {
    EXPECT_FALSE(stiff_clay_cycles_usable(n)) << n;
    CurveSide s = clay_side(48.0, false);
    s.ncycles = n;
    const StiffClayWithoutWaterParameters one = stiff_clay_without_water_parameters(s);
    EXPECT_EQ(one.ncycles, 1.0) << n;
    EXPECT_DOUBLE_EQ(one.yc, 20.0 * 0.42) << n;
    const SideCurve curve = stiff_clay_without_water_side(s);
    for (int i = 1; i < kSidePoints; ++i) EXPECT_GT(curve.y[i], curve.y[i - 1]) << n << " " << i;
  }
}

// G = 0.5*24*0.04 + 0.25*10 = 2.98, H = 3*24*10 = 720: the integral of PU from
// 0 to x is 2.98 x^2 + 720 x down to XR = (90 - 30)*24/(0.96 + 5) = 241.611 in,
// (2.98*XR + 720)*XR = 347919.46 there, and grows by 9*C*b = 2160 below.
TEST(StiffClayWithoutWater, EquivalentDepth) {
  const CurveSide first = clay_side(0.1);
  const double x = stiff_clay_without_water_equivalent_depth(first, 10000.0);
  EXPECT_NEAR(2.98 * x * x + 720.0 * x, 10000.0, 1e-8);
  EXPECT_NEAR(x, 13.170905, 1e-6);
  EXPECT_NEAR(stiff_clay_without_water_equivalent_depth(first, 400000.0),
              241.610738 + (400000.0 - 347919.463087) / 2160.0, 1e-6);
  EXPECT_EQ(stiff_clay_without_water_equivalent_depth(first, 0.0), 0.0);
  CurveSide none = first;
  none.soil.c = 0.0;
  none.place.curve_c[0] = 0.0;
  EXPECT_TRUE(std::isfinite(stiff_clay_without_water_equivalent_depth(none, 100.0)));
  for (double p : stiff_clay_without_water_side(none).p) EXPECT_EQ(p, 0.0);
}

}  // namespace
}  // namespace korven::py

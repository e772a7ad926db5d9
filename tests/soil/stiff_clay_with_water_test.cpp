// Stiff clay with free water curves against values worked out by hand from the
// formulas.
//
// The fixture: a 24 in pile in a lower layer (CA = C at its first curve) of
// C = 10 psi, GBAR = 0.04 lb/in3, E50 = 0.005, K not given. At x = 48 in,
// x/b = 2: AS = 0.55, AC = 0.3; PCT = 2*10*24 + 0.04*24*48 + 2.83*10*48 =
// 1884.48 lb/in, below 11*C*b = 2640; Y50 = 0.005*24 = 0.12 in, AS*Y50 =
// 0.066 in, YP = 4.1*0.066 = 0.2706 in; KS = 500 (C below 13.89 psi), KS*x = 24000.

#include "soil/stiff_clay_with_water.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "soil/py_phase_fixture.h"
#include "soil/stiff_clay.h"

namespace korven::py {
namespace {

CurveSide clay_side(double x, bool static_loading = true) {
  CurveSide s = korven::testing::pile_in_clay(x, 10.0, 0.005, static_loading);
  s.place.layer = 2;
  s.place.curve = 1;
  s.place.curve_c[0] = 10.0;
  return s;
}

TEST(StiffClayWithWater, DefaultsByStrength) {
  struct Case {
    double c;
    bool si;
    double e50;
    double ks;
  };
  const Case cases[] = {
      {10.4, false, 0.007, 500.0},  // 1500 psf
      {5.0, false, 0.011, 250.0},
      {6.944445, false, 0.007, 500.0},  // a limit belongs to the stronger class
      {20.0, false, 0.005, 1000.0},
      {30.0, false, 0.004, 2000.0},
      {40.0, true, 0.011, 67861.78},
      {95.76052, true, 0.005, 271447.13},
      {250.0, true, 0.004, 542894.25},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(stiff_clay_default_e50(c.c, c.si), c.e50) << c.c;
    EXPECT_EQ(stiff_clay_default_ks(c.c, c.si), c.ks) << c.c;
  }
  CurveSide s = clay_side(48.0);
  s.soil.c = 10.4;
  s.place.curve_c[0] = 10.4;
  s.soil.e50 = 0.0;
  s.soil.k = 0.0;
  const StiffClayWithWaterParameters k = stiff_clay_with_water_parameters(s);
  EXPECT_EQ(k.ks, 500.0);
  EXPECT_DOUBLE_EQ(k.kx, 500.0 * 48.0);
  EXPECT_DOUBLE_EQ(k.y50, 0.007 * 24.0);
  s.soil.k = 80.0;  // a given K stands
  EXPECT_EQ(stiff_clay_with_water_parameters(s).ks, 80.0);
}

TEST(StiffClayWithWater, CoefficientTables) {
  EXPECT_DOUBLE_EQ(stiff_clay_static_coefficient(0.0), 0.223);
  EXPECT_NEAR(stiff_clay_static_coefficient(0.5), 0.3415, 1e-12);
  EXPECT_NEAR(stiff_clay_static_coefficient(3.5), 0.595, 1e-12);
  EXPECT_DOUBLE_EQ(stiff_clay_static_coefficient(5.0), 0.6);
  EXPECT_DOUBLE_EQ(stiff_clay_static_coefficient(12.0), 0.6);  // flat beyond 5
  EXPECT_DOUBLE_EQ(stiff_clay_cyclic_coefficient(0.0), 0.2);
  EXPECT_NEAR(stiff_clay_cyclic_coefficient(1.5), 0.295, 1e-12);
  EXPECT_DOUBLE_EQ(stiff_clay_cyclic_coefficient(3.0), 0.3);
  EXPECT_DOUBLE_EQ(stiff_clay_cyclic_coefficient(8.0), 0.3);  // flat beyond 3
  // R = 1.225 sqrt(AS) - 0.411 - 0.75 AS and 0.936 AC - 0.418 AS at x/b = 2.
  EXPECT_NEAR(stiff_clay_residual_factor(true, 2.0), 0.0849843147, 1e-9);
  EXPECT_NEAR(stiff_clay_residual_factor(false, 2.0), 0.0509, 1e-12);
}

TEST(StiffClayWithWater, AverageStrength) {
  // First layer from C = 8 at its top (z = 0) to 14 at 120 in.
  CurveSide s = clay_side(60.0);
  s.place.layer = 1;
  s.place.top = 0.0;
  s.place.bottom = 120.0;
  s.place.top_c = 8.0;
  s.place.bottom_c = 14.0;
  EXPECT_DOUBLE_EQ(stiff_clay_with_water_average_strength(s), 0.5 * (8.0 + 11.0));
  s.z = 0.1;
  EXPECT_DOUBLE_EQ(stiff_clay_with_water_average_strength(s), 0.5 * (8.0 + 8.005));
  // At the layer top the strength at z is C(z) itself.
  s.z = 1.0e-6;
  s.soil.c = 9.0;
  EXPECT_DOUBLE_EQ(stiff_clay_with_water_average_strength(s), 8.5);

  // Lower layer: trapezoids over the curves so far,
  // (0.5*(10+12)*29.9 + 0.5*(12+16)*30)/59.9.
  CurveSide lower = clay_side(60.0);
  lower.place.curve = 3;
  lower.place.curve_depth = {120.1, 150.0, 180.0, 0.0, 0.0};
  lower.place.curve_c = {10.0, 12.0, 16.0, 0.0, 0.0};
  EXPECT_NEAR(stiff_clay_with_water_average_strength(lower), 748.9 / 59.9, 1e-12);
  lower.place.curve = 1;
  EXPECT_EQ(stiff_clay_with_water_average_strength(lower), 10.0);
}

TEST(StiffClayWithWater, UltimateResistance) {
  const StiffClayWithWaterParameters k = stiff_clay_with_water_parameters(clay_side(48.0));
  EXPECT_NEAR(k.pct, 1884.48, 1e-9);
  EXPECT_NEAR(k.pc, 1884.48, 1e-9);
  EXPECT_DOUBLE_EQ(k.as, 0.55);
  EXPECT_DOUBLE_EQ(k.ac, 0.3);
  // x = 480: PCT = 480 + 460.8 + 13584 exceeds 11*C*b.
  EXPECT_DOUBLE_EQ(stiff_clay_with_water_parameters(clay_side(480.0)).pc, 2640.0);

  CurveSide sloping = clay_side(48.0);
  sloping.theta = std::atan(0.5);
  EXPECT_NEAR(stiff_clay_with_water_parameters(sloping).pc, 1884.48 / 1.5, 1e-9);
  sloping.side = Side::kBackfill;
  EXPECT_NEAR(stiff_clay_with_water_parameters(sloping).pc, 1884.48, 1e-9);

  // Continuous wall: (GBAR z + 2 C) b in front, (2 C + SIGV) b behind, Y50 on one foot.
  CurveSide wall = clay_side(48.0);
  wall.continuous = true;
  wall.z = 40.0;
  EXPECT_NEAR(stiff_clay_with_water_parameters(wall).pc, (0.04 * 40.0 + 20.0) * 24.0, 1e-9);
  EXPECT_DOUBLE_EQ(stiff_clay_with_water_parameters(wall).y50, 0.005 * 12.0);
  wall.side = Side::kBackfill;
  wall.sigv = 9.0;
  EXPECT_NEAR(stiff_clay_with_water_parameters(wall).pc, 29.0 * 24.0, 1e-9);
}

TEST(StiffClayWithWater, StaticCurve) {
  const SideCurve c = stiff_clay_with_water_side(clay_side(48.0));
  // y: steps of 0.033 to 0.396 (point 13), then 0.66, 0.924, 1.188, and 150*AS*Y50 = 9.9.
  EXPECT_EQ(c.y[0], 0.0);
  EXPECT_EQ(c.p[0], 0.0);
  EXPECT_NEAR(c.y[1], 0.033, 1e-15);
  EXPECT_NEAR(c.y[12], 0.396, 1e-14);
  EXPECT_NEAR(c.y[13], 0.66, 1e-14);
  EXPECT_NEAR(c.y[15], 1.188, 1e-14);
  EXPECT_NEAR(c.y[16], 9.9, 1e-13);
  // Root branch: 0.5*1884.48*sqrt(0.033/0.12).
  EXPECT_NEAR(c.p[1], 494.114825, 1e-6);
  EXPECT_NEAR(c.p[2], 698.783886, 1e-6);
  // Softening at 3*AS*Y50: PC (0.5 sqrt(1.65) - 0.055*2^1.25).
  EXPECT_NEAR(c.p[6], 963.815122, 1e-6);
  // Straight drop at 10*AS*Y50: PC (0.5 sqrt(3.3) - 0.411) - (0.0625 PC/0.12)(0.66 - 0.396).
  EXPECT_NEAR(c.p[13], 678.026682, 1e-6);
  // Residual PC (0.5 sqrt(3.3) - 0.75*0.55 - 0.411) from 18*AS*Y50 on.
  EXPECT_NEAR(c.p[15], 159.794682, 1e-6);
  EXPECT_NEAR(c.p[16], 159.794682, 1e-6);
  // The curve keeps falling from its peak down to 18*AS*Y50 and is flat beyond.
  const auto peak =
      static_cast<int>(std::distance(c.p.begin(), std::max_element(c.p.begin(), c.p.end())));
  EXPECT_GT(peak, 2);
  EXPECT_LT(peak, 12);
  for (int i = 1; i <= peak; ++i) EXPECT_GT(c.p[i], c.p[i - 1]) << i;
  for (int i = peak + 1; i <= 15; ++i) EXPECT_LT(c.p[i], c.p[i - 1]) << i;
  // The layer integral takes R*PC.
  EXPECT_NEAR(c.integral_value, 0.0849843147 * 1884.48, 1e-6);
  EXPECT_DOUBLE_EQ(c.initial_modulus, 24000.0);
}

TEST(StiffClayWithWater, CyclicCurve) {
  const SideCurve c = stiff_clay_with_water_side(clay_side(48.0, false));
  // y in steps of 0.05*YP = 0.01353 up to 0.6*YP, then 0.4*YP, and 20*YP last.
  EXPECT_NEAR(c.y[9], 0.45 * 0.2706, 1e-14);
  EXPECT_NEAR(c.y[13], 0.2706, 1e-14);
  EXPECT_NEAR(c.y[16], 20.0 * 0.2706, 1e-13);
  // The bell reaches its maximum AC*PC at 0.45*YP.
  EXPECT_NEAR(c.p[9], 0.3 * 1884.48, 1e-9);
  for (int i = 0; i < kSidePoints; ++i) EXPECT_LE(c.p[i], c.p[9]) << i;
  // AC PC (1 - (1/3)^2.5) at 0.6*YP.
  EXPECT_NEAR(c.p[12], 529.077165, 1e-6);
  // 0.936 AC PC - (0.085 PC/Y50)(0.4 YP) at YP.
  EXPECT_NEAR(c.p[13], 384.678902, 1e-6);
  // Residual 0.936 AC PC - 0.102 PC YP/Y50 from 1.8*YP on.
  EXPECT_NEAR(c.p[15], 95.712739, 1e-6);
  EXPECT_NEAR(c.p[16], 95.712739, 1e-6);
  EXPECT_NEAR(c.integral_value, 0.0509 * 1884.48, 1e-9);
}

// KS*x = 5*48 = 240 lies below the curves near the origin.
TEST(StiffClayWithWater, InitialLineCapsThePoints) {
  for (bool static_loading : {true, false}) {
    CurveSide s = clay_side(48.0, static_loading);
    s.soil.k = 5.0;
    const SideCurve c = stiff_clay_with_water_side(s);
    EXPECT_NEAR(c.p[1], 240.0 * c.y[1], 1e-12);
    for (int i = 0; i < kSidePoints; ++i) EXPECT_LE(c.p[i], 240.0 * c.y[i] + 1e-12) << i;
    EXPECT_DOUBLE_EQ(c.initial_modulus, 240.0);
  }
}

// With a y-multiplier of 2 each point steps on from the previous one as printed:
// 0.033, then 2*0.033 + 0.033 = 0.099, 2*0.099 + 0.033 = 0.231. The resistance
// belongs to the point before the multiplier.
TEST(StiffClayWithWater, PointsStepFromThePrintedPrevious) {
  CurveSide s = clay_side(48.0);
  s.y_multiplier = 2.0;
  const SideCurve c = stiff_clay_with_water_side(s);
  EXPECT_NEAR(c.y[1], 0.033, 1e-15);
  EXPECT_NEAR(c.y[2], 0.099, 1e-15);
  EXPECT_NEAR(c.y[3], 0.231, 1e-15);
  EXPECT_NEAR(c.p[2], 812.254038, 1e-6);
  for (int i = 1; i < kSidePoints; ++i) EXPECT_GT(c.y[i], c.y[i - 1]) << i;
}

double residual_wedge(double x) {
  return (29.26 * x + 480.0) * stiff_clay_residual_factor(true, x / 24.0);
}

// XT = (11*10 - 2*10)*24/(0.04*24 + 2.83*10) = 73.8209 in, where R*PCT is summed
// in 40 steps; below XT the resistance 11*C*b*R(XT/b) goes on: 230.937 lb/in
// static, 89.398 cyclic.
TEST(StiffClayWithWater, EquivalentDepth) {
  const CurveSide first = clay_side(0.1);
  EXPECT_EQ(stiff_clay_with_water_equivalent_depth(first, 0.0), 0.0);
  // Against the integral of R*PCT by fine steps: the 40 steps sum the value at
  // each step's end, which the growing resistance puts too high, the more so
  // near the surface where R rises from almost 0.
  for (double target : {1000.0, 3000.0, 8000.0}) {
    const double x = stiff_clay_with_water_equivalent_depth(first, target);
    double integral = 0.0;
    const int n = 100000;
    for (int i = 0; i < n; ++i) integral += residual_wedge((i + 0.5) * x / n) * x / n;
    EXPECT_LT(integral, target) << target;
    EXPECT_GT(integral, 0.9 * target) << target;
  }
  const double deep = stiff_clay_with_water_equivalent_depth(first, 20000.0);
  EXPECT_GT(deep, 73.8209);
  EXPECT_NEAR(stiff_clay_with_water_equivalent_depth(first, 30000.0) - deep, 10000.0 / 230.936978,
              1e-6);
  CurveSide cyclic = first;
  cyclic.static_loading = false;
  const double cyclic_deep = stiff_clay_with_water_equivalent_depth(cyclic, 20000.0);
  EXPECT_NEAR(stiff_clay_with_water_equivalent_depth(cyclic, 30000.0) - cyclic_deep,
              10000.0 / 89.397943, 1e-6);
}

TEST(StiffClayWithWater, NoStrengthNoResistance) {
  for (bool static_loading : {true, false}) {
    CurveSide s = clay_side(48.0, static_loading);
    s.soil.c = 0.0;
    s.place.curve_c[0] = 0.0;
    const SideCurve c = stiff_clay_with_water_side(s);
    for (double p : c.p) EXPECT_EQ(p, 0.0);
    EXPECT_TRUE(std::isfinite(stiff_clay_with_water_equivalent_depth(s, 100.0)));
  }
  EXPECT_DOUBLE_EQ(stiff_clay_cohesion_term(clay_side(48.0)), 480.0);
}

}  // namespace
}  // namespace korven::py

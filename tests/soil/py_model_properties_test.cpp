// Shape properties of the models over a grid of depths, widths and strengths:
// every side starts at 0, its deflections increase, its resistance never
// decreases (except where a model softens: the cyclic soft clay beyond 3*Y50
// near the surface, the stiff clay with free water after its peak), never
// exceeds the initial line where there is one, and reaches the ultimate value.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "soil/sand.h"
#include "soil/soft_clay.h"
#include "soil/stiff_clay_with_water.h"
#include "soil/stiff_clay_without_water.h"

namespace korven::py {
namespace {

// Builds the text that the checks attach to a failure message, to which the tests add their own
// soil values. Flags print as 1 or 0, and std::to_string keeps six decimals, so b = 24 reads
// 24.000000. Depth, z and sigv are left out because for_each_side derives them from x.
std::string where(const CurveSide& s) {
  return "x=" + std::to_string(s.x) + " b=" + std::to_string(s.b) +
         " static=" + std::to_string(s.static_loading) +
         " continuous=" + std::to_string(s.continuous) +
         " backfill=" + std::to_string(!s.excavation());
}

// The origin is compared exactly, without tolerance, and two equal deflections in a row already
// fail. The checks are EXPECT, so one bad point does not hide the later ones.
void expect_starts_at_origin_and_rises(const SideCurve& c, const std::string& at) {
  EXPECT_EQ(c.y[0], 0.0) << at;
  EXPECT_EQ(c.p[0], 0.0) << at;
  for (int i = 1; i < kSidePoints; ++i) EXPECT_GT(c.y[i], c.y[i - 1]) << at << " point " << i;
}

// Calls visit once for each of 2 loadings * 2 wall kinds * 2 sides * 3 widths * 5 depths = 120
// sides; the totals at the end of the tests rest on that product, so a value added to a list here
// changes them too. Each side is a fresh CurveSide, so nothing a test sets carries over to the
// next one.
template <class Visit>
void for_each_side(Visit visit) {
  for (bool static_loading : {true, false}) {
    for (bool continuous : {false, true}) {
      for (Side side : {Side::kExcavation, Side::kBackfill}) {
        for (double b : {12.0, 24.0, 48.0}) {
          for (double x : {1.0, 12.0, 60.0, 240.0, 600.0}) {
            CurveSide s;
            s.side = side;
            s.static_loading = static_loading;
            s.continuous = continuous;
            s.b = b;
            s.x = s.depth = s.z = x;
            s.sigv = 0.07 * x;
            visit(s);
          }
        }
      }
    }
  }
}

TEST(ModelProperties, SoftClay) {
  int sides = 0;
  // The side is taken by value because the loops inside write soil values into it.
  for_each_side([&](CurveSide s) {
    for (double c : {1.0, 5.0, 20.0}) {
      s.soil.c = c;
      s.soil.gbar = 0.04;
      s.soil.e50 = 0.0;  // the default by strength
      const SoftClayParameters k = soft_clay_parameters(s);
      const SideCurve curve = soft_clay_side(s);
      const std::string at = where(s) + " c=" + std::to_string(c);
      expect_starts_at_origin_and_rises(curve, at);
      // Only a cyclic side shallower than xr loses resistance; at xr or deeper the cyclic curve
      // must hold its level.
      const bool degrades = !s.static_loading && s.x < k.xr;
      for (int i = 1; i < kSidePoints; ++i) {
        // The test looks at the previous point, so a step counts as softening only when it starts
        // beyond 3*Y50. The step that crosses that deflection must still not fall.
        if (degrades && curve.y[i - 1] > 3.0 * k.y50) {
          EXPECT_LE(curve.p[i], curve.p[i - 1] + 1e-9) << at << " point " << i;
        } else {
          EXPECT_GE(curve.p[i], curve.p[i - 1] - 1e-9) << at << " point " << i;
        }
      }
      // ASSERT returns from the lambda only, so the other sides still run, but this one skips its
      // remaining strengths and the total below comes out short.
      ASSERT_GT(k.pu, 0.0) << at;
      if (s.static_loading) {
        EXPECT_NEAR(curve.p[15], k.pu, 1e-9 * k.pu) << at;  // at 8*Y50
        EXPECT_DOUBLE_EQ(curve.p[16], k.pu) << at;
      } else if (!degrades) {
        EXPECT_DOUBLE_EQ(curve.p[16], 0.72 * k.pu) << at;
      } else {
        // The residual shrinks in proportion to depth: with x = 12 and xr = 48 it is 0.72 * 12 /
        // 48 = 0.18 of pu. This is only a lower bound; the loop below gives the upper one.
        EXPECT_GE(curve.p[16], 0.72 * k.pu * s.x / k.xr - 1e-9) << at;
      }
      for (double p : curve.p) EXPECT_LE(p, k.pu * (1.0 + 1e-12)) << at;
      ++sides;
    }
  });
  EXPECT_EQ(sides, 360);
}

TEST(ModelProperties, Sand) {
  int sides = 0;
  for_each_side([&](CurveSide s) {
    for (double phid : {25.0, 30.0, 36.0, 42.0}) {
      for (double gbar : {0.04, 0.065}) {
        // With k_given = 0 the curve must still reach pu > 0 while staying under kx * y, which is
        // possible only if the model supplies a positive stiffness itself.
        for (double k_given : {0.0, 20.0, 150.0}) {
          s.soil.phi = phid * kPi / 180.0;
          s.soil.gbar = gbar;
          s.soil.k = k_given;
          const SandParameters k = sand_parameters(s);
          const SideCurve curve = sand_side(s);
          const std::string at = where(s) + " phi=" + std::to_string(phid) +
                                 " gbar=" + std::to_string(gbar) + " k=" + std::to_string(k_given);
          expect_starts_at_origin_and_rises(curve, at);
          for (int i = 1; i < kSidePoints; ++i) {
            // The slack scales with pu, because resistances differ widely between the shallowest
            // and the deepest sides.
            EXPECT_GE(curve.p[i], curve.p[i - 1] - 1e-9 * k.pu) << at << " point " << i;
            EXPECT_LE(curve.p[i], k.kx * curve.y[i] * (1.0 + 1e-12)) << at << " point " << i;
            EXPECT_LE(curve.p[i], k.pu * (1.0 + 1e-12)) << at << " point " << i;
          }
          ASSERT_GT(k.pu, 0.0) << at;
          EXPECT_NEAR(curve.p[16], k.pu, 1e-9 * k.pu) << at;
          ++sides;
        }
      }
    }
  });
  EXPECT_EQ(sides, 120 * 24);
}

// Rises (possibly along the initial line) to one peak, then never rises again.
void expect_single_peak(const SideCurve& c, double tolerance, const std::string& at) {
  // Once set, the flag stays set, so 0, 5, 9, 7, 7 passes and a following 7.5 fails. Drops within
  // the tolerance do not count as the peak, and a curve that never falls passes as well.
  bool falling = false;
  for (int i = 1; i < kSidePoints; ++i) {
    if (c.p[i] < c.p[i - 1] - tolerance) falling = true;
    if (falling) {
      EXPECT_LE(c.p[i], c.p[i - 1] + tolerance) << at << " point " << i;
    }
  }
}

TEST(ModelProperties, StiffClayWithFreeWater) {
  int sides = 0;
  for_each_side([&](CurveSide s) {
    for (double c : {3.0, 10.0, 30.0}) {
      for (double k_given : {0.0, 20.0}) {
        for (double ym : {1.0, 0.6, 1.4}) {
          s.soil.c = c;
          s.soil.gbar = 0.04;
          s.soil.k = k_given;
          s.place.layer = 2;
          // The average strength comes from the curve list, so it has to follow c along with
          // soil.c.
          s.place.curve_c[0] = c;
          s.y_multiplier = ym;
          const StiffClayWithWaterParameters k = stiff_clay_with_water_parameters(s);
          const SideCurve curve = stiff_clay_with_water_side(s);
          const std::string at = where(s) + " c=" + std::to_string(c) +
                                 " k=" + std::to_string(k_given) + " ym=" + std::to_string(ym);
          ASSERT_GT(k.pc, 0.0) << at;
          const double tolerance = 1e-9 * k.pc;
          expect_starts_at_origin_and_rises(curve, at);
          expect_single_peak(curve, tolerance, at);
          // Cyclic loading caps the curve at the reduced peak ac * pc; for static loading pc
          // itself is the bound.
          const double top = s.static_loading ? k.pc : k.ac * k.pc;
          for (int i = 1; i < kSidePoints; ++i) {
            // The residual is a difference of terms, so a positive value is not a matter of course
            // and is checked at each point after the origin.
            EXPECT_GT(curve.p[i], 0.0) << at << " point " << i;
            // The line is evaluated at the curve's final y, so the bound must hold for the
            // multipliers 0.6 and 1.4 too.
            EXPECT_LE(curve.p[i], k.kx * curve.y[i] * (1.0 + 1e-12)) << at << " point " << i;
            EXPECT_LE(curve.p[i], top * (1.0 + 1e-12)) << at << " point " << i;
          }
          // On the multiplier's own scale the last two points lie on the flat residual.
          if (ym == 1.0) {
            // For static loading with as = 0.6 this gives 0.949 - 0.45 - 0.411 = 0.088 of pc. The
            // min in the checks below covers soft initial lines that are still under the residual
            // at these deflections.
            const double residual = s.static_loading
                                        ? k.pc * (0.5 * std::sqrt(6.0 * k.as) - 0.75 * k.as - 0.411)
                                        : 0.936 * k.ac * k.pc - 0.102 * k.pc * k.yp / k.y50;
            EXPECT_NEAR(curve.p[15], std::min(residual, k.kx * curve.y[15]), tolerance) << at;
            EXPECT_NEAR(curve.p[16], std::min(residual, k.kx * curve.y[16]), tolerance) << at;
          }
          ++sides;
        }
      }
    }
  });
  EXPECT_EQ(sides, 120 * 18);
}

TEST(ModelProperties, StiffClayWithoutFreeWater) {
  int sides = 0;
  for_each_side([&](CurveSide s) {
    for (double c : {3.0, 10.0, 30.0}) {
      for (double e50 : {0.0, 0.01}) {
        for (double n : {1.0, 10.0, 100.0, 5000.0}) {
          s.soil.c = c;
          s.soil.gbar = 0.04;
          s.soil.e50 = e50;
          // The cycle count is set for static sides too, so they must meet the same static checks
          // with 5000 cycles as with 1.
          s.ncycles = n;
          s.place.curve_c[0] = c;
          const StiffClayWithoutWaterParameters k = stiff_clay_without_water_parameters(s);
          const SideCurve curve = stiff_clay_without_water_side(s);
          const std::string at = where(s) + " c=" + std::to_string(c) +
                                 " e50=" + std::to_string(e50) + " n=" + std::to_string(n);
          ASSERT_GT(k.pu, 0.0) << at;
          expect_starts_at_origin_and_rises(curve, at);
          for (int i = 1; i < kSidePoints; ++i) {
            // Beyond 16*Y50 the static curve holds PU.
            if (i < 15) {
              EXPECT_GT(curve.p[i], curve.p[i - 1]) << at << " point " << i;
            } else {
              EXPECT_GE(curve.p[i], curve.p[i - 1]) << at << " point " << i;
            }
            // No tolerance here: a rounding error that lifts a point above pu is a failure.
            EXPECT_LE(curve.p[i], k.pu) << at << " point " << i;
          }
          EXPECT_DOUBLE_EQ(curve.p[16], k.pu) << at;
          if (s.static_loading) {
            // Point 14 is where the static curve arrives at pu, which is why the strict rise above
            // ends there.
            EXPECT_NEAR(curve.p[14], k.pu, 1e-12 * k.pu) << at;
          }
          ++sides;
        }
      }
    }
  });
  EXPECT_EQ(sides, 120 * 24);
}

}  // namespace
}  // namespace korven::py

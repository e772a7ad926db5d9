// Shape properties of the silt, weak rock and rock sides over a grid of
// depths, widths and strengths: every side starts at 0 and its points are
// finite; deflections never decrease; no point lies above the initial line.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "soil/rock.h"
#include "soil/silt.h"
#include "soil/weak_rock.h"

namespace korven::py {
namespace {

// Checks what all three soil models have in common. Equal neighbouring deflections are allowed, so
// a curve may repeat a point, but the last deflection must be above zero, which rules out a side
// made only of zeros. Resistance may fall along the curve; the tests that need more add their own
// checks.
void expect_sound_side(const SideCurve& c, const std::string& at) {
  EXPECT_EQ(c.y[0], 0.0) << at;
  EXPECT_EQ(c.p[0], 0.0) << at;
  for (int i = 0; i < kSidePoints; ++i) {
    EXPECT_TRUE(std::isfinite(c.y[i]) && std::isfinite(c.p[i])) << at << " point " << i;
    if (i > 0) {
      EXPECT_GE(c.y[i], c.y[i - 1]) << at << " point " << i;
    }
  }
  EXPECT_GT(c.y[kSidePoints - 1], 0.0) << at;
}

TEST(RockModelsProperties, Silt) {
  int sides = 0;
  for (bool static_loading : {true, false}) {
    for (bool continuous : {false, true}) {
      for (Side side : {Side::kExcavation, Side::kBackfill}) {
        for (double x : {0.1, 6.0, 30.0, 60.0, 150.0, 400.0}) {
          for (double c : {0.0, 0.5, 3.0, 12.0}) {
            for (double phid : {0.0, 20.0, 30.0, 38.0}) {
              for (double k : {0.0, 5.0, 50.0, 1000.0}) {
                // The side gets its depths, stress and strengths directly, with no layer profile
                // behind it. Zeros of C, PHI and K are part of the grid, so layers without
                // strength or stiffness must also give finite points.
                CurveSide s;
                s.side = side;
                s.static_loading = static_loading;
                s.continuous = continuous;
                s.b = 24.0;
                s.x = s.z = s.depth = x;
                s.sigv = 0.07 * x;
                s.soil = {c, phid * kPi / 180.0, 0.0, k, 0.0, 0.065};
                // The limits come from the same input as the curve. The checks therefore tie the
                // points to these parameters and do not prove the parameters themselves.
                const SiltParameters p = silt_parameters(s);
                const SideCurve curve = silt_side(s);
                const std::string at = "x=" + std::to_string(x) + " c=" + std::to_string(c) +
                                       " phi=" + std::to_string(phid) + " k=" + std::to_string(k) +
                                       " continuous=" + std::to_string(continuous);
                expect_sound_side(curve, at);
                if (p.shape == SiltShape::kNone) {
                  // A side without a shape still has to carry rising deflections, but with exactly
                  // zero resistance at each point.
                  for (double v : curve.p) EXPECT_EQ(v, 0.0) << at;
                } else {
                  for (int i = 1; i < kSidePoints; ++i) {
                    // The slack is relative, so at y = 0 the bound is exactly zero.
                    EXPECT_LE(curve.p[i], p.kx * curve.y[i] * (1.0 + 1e-12)) << at << " " << i;
                    // PM or PU may be the larger, so the cap is the greater of the two.
                    EXPECT_LE(curve.p[i], std::max(p.pm, p.pu) * (1.0 + 1e-12)) << at << " " << i;
                  }
                  // The 1.0 in the tolerance keeps it above zero when PM is 0.
                  EXPECT_NEAR(curve.p[kSidePoints - 1], p.pu, 1e-9 * (1.0 + p.pm)) << at;
                }
                ++sides;
              }
            }
          }
        }
      }
    }
  }
  // 8 stands for loading, continuity and side, two values each: 8*6*4*4*4 = 3072 sides.
  EXPECT_EQ(sides, 8 * 6 * 4 * 4 * 4);
}

TEST(RockModelsProperties, WeakRock) {
  // Depths below the layer top; 71.9 and 72.1 lie on either side of 3b = 72 in, where PUR changes
  // its formula.
  for (double below : {0.1, 20.0, 71.9, 72.1, 300.0}) {
    for (double rqd : {0.0, 50.0, 100.0}) {
      for (double krm : {0.00005, 0.0005, 0.005}) {
        CurveSide s;
        s.b = 24.0;
        s.z = s.depth = 10.0 + below;
        // The top is not at zero, so using z instead of the depth below the top would break the
        // PUR bounds.
        s.place.top = 10.0;
        s.place.top_k = 50000.0;
        s.soil.c = 600.0;
        s.soil.e50 = krm;
        s.soil.f6 = rqd;
        const WeakRockParameters k = weak_rock_parameters(s);
        const SideCurve c = weak_rock_side(s);
        const std::string at = "below=" + std::to_string(below) + " rqd=" + std::to_string(rqd) +
                               " krm=" + std::to_string(krm);
        expect_sound_side(c, at);
        for (int i = 1; i < kSidePoints; ++i) {
          EXPECT_GT(c.y[i], c.y[i - 1]) << at << " " << i;
          EXPECT_GE(c.p[i], c.p[i - 1]) << at << " " << i;
          EXPECT_LE(c.p[i], k.kir * c.y[i] * (1.0 + 1e-12)) << at << " " << i;
          EXPECT_LE(c.p[i], k.pur * (1.0 + 1e-12)) << at << " " << i;
        }
        // PUR grows with depth down to 3b and is continuous there.
        EXPECT_GE(k.pur, k.alpha * 600.0 * 24.0) << at;
        // 5.2 is 1 + 1.4*3, the depth factor at 3b. For RQD 0 PUR must stay between 14400 and
        // 74880.
        EXPECT_LE(k.pur, 5.2 * k.alpha * 600.0 * 24.0 * (1.0 + 1e-6)) << at;
      }
    }
  }
}

TEST(RockModelsProperties, Rock) {
  for (double b : {12.0, 24.0, 48.0}) {
    for (double qu : {100.0, 2000.0, 20000.0}) {
      CurveSide s;
      s.b = b;
      s.z = s.depth = 30.0;
      s.soil.c = qu;
      // With depth 30 the residual is 0.5*0.09*b*30, or 32.4 for b = 24, far below the smallest
      // b*SU of that width, 1200. That drop ends the count of rising points.
      s.soil.gbar = 0.09;
      const RockParameters k = rock_parameters(s);
      const SideCurve c = rock_side(s);
      const std::string at = "b=" + std::to_string(b) + " qu=" + std::to_string(qu);
      expect_sound_side(c, at);
      // Rising to b*SU, then the residual: 15 or 16 rising points.
      int rising = 0;
      while (rising + 1 < kSidePoints && c.p[rising + 1] > c.p[rising]) ++rising;
      // Index 14 lies at 14/15 of YU and must still rise. Index 15 falls on YU up to rounding, so
      // it may be the peak or already the residual.
      EXPECT_GE(rising, 14) << at;
      for (int i = 0; i <= rising; ++i) EXPECT_LE(c.p[i], b * k.su * (1.0 + 1e-9)) << at;
      for (int i = rising + 1; i < kSidePoints; ++i) EXPECT_EQ(c.p[i], k.residual) << at;
      // ES*Y1 = 2000*SU*0.0004b is 0.8*b*SU; the remaining 0.2*b*SU at slope 100*SU takes 0.002b
      // more, so YU = 0.0024b whatever QU is.
      EXPECT_NEAR(k.yu, 0.0024 * b, 1e-8 * b) << at;
    }
  }
}

}  // namespace
}  // namespace korven::py

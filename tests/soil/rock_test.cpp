// Rock curves against values worked out by hand from the formulas.
//
// b = 24 in, QU = 2000 psi: SU = 1000 psi, ES = 2.0E+06 psi,
// Y1 = 3.9999998989515007E-4*24 = 0.0096 in, P1 = ES*Y1 = 19200 lb/in,
// YU = (24*1000 - 19200)/(100*1000) + Y1 = 0.048 + 0.0096 = 0.0576 in, where the
// second line reaches b*SU = 24000 lb/in.

#include "soil/rock.h"

#include <gtest/gtest.h>

#include <sstream>

#include "run/stops.h"
#include "soil/rock_report.h"

namespace korven::py {
namespace {

CurveSide rock_at(Side side, double depth) {
  CurveSide s;
  s.side = side;
  s.b = 24.0;
  s.z = 60.0;
  s.depth = depth;
  s.x = 999.0;          // plays no part
  s.continuous = true;  // neither does a continuous wall: b stays 24
  s.soil.c = 2000.0;
  s.soil.gbar = 0.08;
  return s;
}

TEST(Rock, TwoLinesAndTheResidualResistance) {
  const CurveSide s = rock_at(Side::kExcavation, 60.0);
  const RockParameters k = rock_parameters(s);
  EXPECT_DOUBLE_EQ(k.su, 1000.0);
  EXPECT_DOUBLE_EQ(k.es, 2.0e6);
  // The single-precision 0.0004 puts Y1 2.5E-10 below 0.0096.
  EXPECT_DOUBLE_EQ(k.y1, 24.0 * 3.9999998989515007e-4);
  EXPECT_NEAR(k.y1, 0.0096, 1e-9);
  EXPECT_NEAR(k.p1, 19200.0, 1e-3);
  EXPECT_NEAR(k.yu, 0.0576, 1e-8);
  EXPECT_NEAR(k.p1 + 100.0 * k.su * (k.yu - k.y1), 24000.0, 1e-9);  // b*SU at YU
  EXPECT_DOUBLE_EQ(k.residual, 0.5 * 0.08 * 24.0 * 60.0);

  const SideCurve c = rock_side(s);
  // y grows by YU/15 = 0.00384 from point to point.
  for (int i = 1; i < kSidePoints; ++i) {
    EXPECT_NEAR(c.y[i], i * 0.00384, 1e-8) << i;
    EXPECT_DOUBLE_EQ(c.y[i], c.y[i - 1] + k.yu / 15.0) << i;
  }
  EXPECT_EQ(c.p[0], 0.0);
  // Points 2 and 3 on the initial line (below Y1 = 2.5 steps), 4 to 15 on the second.
  EXPECT_NEAR(c.p[1], 2.0e6 * 0.00384, 1e-2);
  EXPECT_NEAR(c.p[2], 2.0e6 * 0.00768, 1e-2);
  for (int i = 3; i <= 14; ++i) {
    EXPECT_NEAR(c.p[i], 19200.0 + 1.0e5 * (i * 0.00384 - 0.0096), 1e-2) << i;
  }
  // Point 16 lies at YU up to the rounding of the running sum: on the line
  // just below it, at the residual from it on. Point 17 always drops.
  if (c.y[15] < k.yu) {
    EXPECT_NEAR(c.p[15], 24000.0, 1e-2);
  } else {
    EXPECT_DOUBLE_EQ(c.p[15], 57.6);
  }
  EXPECT_DOUBLE_EQ(c.p[16], 57.6);
  EXPECT_DOUBLE_EQ(c.initial_modulus, 2.0e6);
  EXPECT_DOUBLE_EQ(c.integral_value, 24000.0);
}

// The backfill side keeps the strength but takes its own depth for the residual.
TEST(Rock, BackfillSideResidualAtItsOwnDepth) {
  const SideCurve front = rock_side(rock_at(Side::kExcavation, 60.0));
  const SideCurve back = rock_side(rock_at(Side::kBackfill, 240.0));
  EXPECT_EQ(front.y, back.y);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(front.p[i], back.p[i]) << i;
  EXPECT_DOUBLE_EQ(back.p[16], 0.5 * 0.08 * 24.0 * 240.0);
}

TEST(Rock, EquivalentDepthOfThePeak) {
  const CurveSide s = rock_at(Side::kExcavation, 60.1);
  EXPECT_DOUBLE_EQ(rock_equivalent_depth(s, 48000.0), 2.0);
  CurveSide none = s;
  none.soil.c = 0.0;
  EXPECT_EQ(rock_equivalent_depth(none, 48000.0), 0.0);
  EXPECT_EQ(rock_cohesion_term(s), 0.0);
}

// Without strength the lines have no slope and no end: the run stops at any
// curve, the first included, with the warning of weak rock.
TEST(Rock, ZeroStrengthStopsTheRun) {
  CurveSide s = rock_at(Side::kExcavation, 60.1);
  std::ostringstream console;
  EXPECT_NO_THROW(check_rock_curve(s, console));
  s.soil.c = 0.0;
  s.place.curve = 1;
  EXPECT_THROW(check_rock_curve(s, console), RunStop);
  EXPECT_NE(console.str().find("THE COHESIVE STRENGTH IS 0 FOR ROCK ACCORING TO THE INPUT"),
            std::string::npos);
}

}  // namespace
}  // namespace korven::py

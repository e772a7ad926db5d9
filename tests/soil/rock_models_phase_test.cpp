// Silt, weak rock and rock layers through the p-y phase: their hand-off
// layouts, headings, stops and the weak rock layer integral seen by the layer below.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/run_context.h"
#include "engine/stops.h"
#include "report/units.h"
#include "soil/py_framework.h"
#include "soil/py_phase_fixture.h"
#include "soil/silt.h"
#include "soil/soil_profile.h"
#include "support/run_fixture.h"

namespace korven {
namespace {

using testing::count_lines;
using testing::find_line;
using testing::PyPhaseFixture;
using testing::rounded;
using testing::sp;
using testing::split_lines;

// Dry, no active force.
class RockModelsPhase : public PyPhaseFixture {
 protected:
  RockModelsPhase() : PyPhaseFixture("rockphase") {}

  void layers(std::vector<SoilLayer> l) { ctx_.soil.layers = std::move(l); }
};

const SoilValues kSiltValues{0.06, 1.0, 30.0, 0.0, 0.0, 0.0};
const SoilValues kClay{0.07, 5.0, 0.0, 0.01, 0.0, 0.0};

TEST_F(RockModelsPhase, SiltHandsOffThreeDigits) {
  layers({SoilLayer{kSilt, 0.0, 400.0, kSiltValues, kSiltValues}});
  build_curve_table(ctx_);
  const std::vector<PyCurve>& c = ctx_.curves.curves;
  ASSERT_EQ(c.size(), 5u);

  // Curve 1, front, as the framework makes it: x = z = 0.1, the profile's values.
  py::CurveSide front;
  front.x = front.z = front.depth = 0.1;
  front.b = 24.0;
  front.soil.c = 1.0;
  front.soil.phi = degrees_to_radians(30.0);
  front.soil.gbar = 0.06;
  const py::SideCurve side = py::silt_side(front);
  for (std::size_t i = 1; i < 17; ++i) {
    EXPECT_EQ(c[0].y[16 + i], rounded(side.y[i], 3)) << i;
    EXPECT_DOUBLE_EQ(c[0].p[16 + i], -rounded(side.p[i], 3) * 12.0) << i;
  }

  const std::vector<std::string> h = handoff();
  ASSERT_EQ(h.size(), 1u + 5u * 35u);
  EXPECT_EQ(h[2], "    1   0.000E+00   0.000E+00");
  const std::string last = h[18];
  ASSERT_EQ(last.size(), 29u);
  EXPECT_EQ(last.substr(0, 7), "   17  ");
  EXPECT_EQ(last.substr(8, 2), "0.");  // E10.3 without a scale factor: 0.ddd
  EXPECT_EQ(count_lines(report(), sp(9) + "AT THE EXCAVATION SIDE"), 5);
  const std::vector<std::string> r = report();
  EXPECT_GE(find_line(r, sp(21) + sp(11) + "0.000E+00" + sp(11) + "0.000E+00"), 0);
}

TEST_F(RockModelsPhase, RockPrintsItsOwnHeadingAndPackedPoints) {
  const SoilValues rock{0.08, 2000.0, 0.0, 0.0, 0.0, 0.0};
  layers({SoilLayer{kRock, 0.0, 400.0, rock, rock}});
  build_curve_table(ctx_);
  const std::vector<std::string> r = report();
  EXPECT_EQ(count_lines(r, sp(9) + "AT THE EXCAVATION SIDE"), 0);
  EXPECT_EQ(count_lines(r, sp(9) + "AT THE BACKFILL SIDE"), 0);
  EXPECT_EQ(count_lines(r, sp(17) + "DEPTH-EXCAVATION SIDE" + sp(5) + "DIAM" + sp(8) + "C" + sp(7)),
            5);
  EXPECT_EQ(count_lines(r, sp(17) + "DEPTH-BACKFILL SIDE  " + sp(5) + "DIAM" + sp(8) + "C" + sp(7)),
            5);
  // YU = 0.0576: the second point at 0.00384 on the initial line, ES*y = 7680.
  EXPECT_GE(find_line(r, sp(21) + sp(11) + "0.384D-02" + sp(11) + "0.768D+04"), 0);
  const std::vector<std::string> h = handoff();
  EXPECT_EQ(h[2], "    1  0.000E+00 0.000E+00");
  EXPECT_EQ(h[3], "    2  7.680E+03 3.840E-03");
  // Point 17 of curve 1's backfill side: the residual 0.5*0.08*24*(0.1 + 120), from
  // y = 16*YU/15 = 0.06144 on.
  EXPECT_EQ(h[35], "   17  1.153E+02 6.144E-02");
}

TEST_F(RockModelsPhase, WeakRockWithoutStrengthStopsAtTheSecondCurve) {
  const SoilValues weak{0.08, 0.0, 0.0, 0.0005, 40000.0, 25.0};
  layers({SoilLayer{kWeakRock, 0.0, 400.0, weak, weak}});
  try {
    build_curve_table(ctx_);
    FAIL() << "no run stop";
  } catch (const RunStop& stop) {
    EXPECT_FALSE(stop.code().has_value());
  }
  EXPECT_EQ(console_.str(),
            " READ SOIL DATA....\n"
            "\n"
            "       --------------------WARNING----------------------\n"
            "       THE COHESIVE STRENGTH IS 0 FOR ROCK ACCORING TO THE INPUT\n"
            "       DATA. PLEASE ENTER THE CORRECT VALUE AND RUN IT AGAIN.\n");
  // Curve 1 was made, both sides.
  EXPECT_EQ(count_lines(report(), sp(9) + "AT THE BACKFILL SIDE"), 1);
}

TEST_F(RockModelsPhase, WeakRockWithoutModulusParameterIsRefused) {
  const SoilValues weak{0.08, 400.0, 0.0, 0.0, 40000.0, 25.0};
  layers({SoilLayer{kSoftClay, 0.0, 150.0, kClay, kClay},
          SoilLayer{kWeakRock, 150.0, 400.0, weak, weak}});
  EXPECT_THROW(build_curve_table(ctx_), AnalysisStop);
  EXPECT_EQ(report().back(),
            "     ERROR STOP -- LAYER 2 OF WEAK ROCK: E50 OF  0.000E+00 MUST BE GREATER THAN ZERO");
  EXPECT_TRUE(handoff().empty());
}

// KRM = 0.0008: YRM = 0.0192, and the points at 0.0005 .. 0.02 YRM lie below
// 2.0E-5*b = 4.8E-4 (0.02*0.0192 = 3.84E-4, 0.04*0.0192 = 7.68E-4).
TEST_F(RockModelsPhase, WeakRockSmallDeflectionsTakeTheInitialModulus) {
  const SoilValues weak{0.08, 400.0, 0.0, 0.0008, 40000.0, 25.0};
  layers({SoilLayer{kWeakRock, 0.0, 400.0, weak, weak}});
  build_curve_table(ctx_);
  EXPECT_EQ(count_lines(report(), "     DEFLECTION IS LESS THAN 1.0E-14.  THE PROGRAM"), 5 * 2 * 6);
}

// A weak rock layer (z 0..48) of QUR = 0.5 psi, RQD 0, over the soft clay of
// C = 5 psi: F = 0.5*24*(48 + 0.7*48^2/24) = 1382.4 lb in closed form (the
// rectangles of the curves would give 1576.6). The clay's own integral
// 2.09 x^2 + 360 x reaches it at XEQ = 3.7580, so its first curve, at
// x = 0.1 + XEQ, has PU = 360 + 4.18 x in front.
TEST_F(RockModelsPhase, LayerBelowWeakRockStartsFromItsClosedFormIntegral) {
  const SoilValues weak{0.07, 0.5, 0.0, 0.001, 1000.0, 0.0};
  layers({SoilLayer{kWeakRock, 0.0, 168.0, weak, weak},
          SoilLayer{kSoftClay, 168.0, 400.0, kClay, kClay}});
  build_curve_table(ctx_);
  const double f = 12.0 * ((48.0 + 1e-8) + 0.7 * (48.0 + 1e-8) * (48.0 + 1e-8) / 24.0) -
                   12.0 * (1e-8 + 0.7 * 1e-16 / 24.0);
  EXPECT_NEAR(f, 1382.4, 1e-6);
  const double xeq = (std::sqrt(360.0 * 360.0 + 4.0 * 2.09 * f) - 360.0) / (2.0 * 2.09);
  EXPECT_NEAR(xeq, 3.7580, 1e-4);
  const PyCurve& first_clay = ctx_.curves.curves.at(5);
  EXPECT_DOUBLE_EQ(first_clay.p[32], -rounded(360.0 + 4.18 * (0.1 + xeq), 4) * 12.0);
}

}  // namespace
}  // namespace korven

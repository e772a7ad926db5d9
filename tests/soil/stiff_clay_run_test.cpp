// Stiff clay curves through the p-y phase and through a whole run: the layer
// integrals and equivalent depths between layers, the report lines of a
// generated curve, and the wall of the example in equilibrium with its curves.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/driver.h"
#include "run/run_context.h"
#include "engine/run_control.h"
#include "report/units.h"
#include "soil/py_framework.h"
#include "soil/py_phase_fixture.h"
#include "soil/stiff_clay_with_water.h"
#include "support/run_fixture.h"

namespace korven {
namespace {

using testing::count_lines;
using testing::find_line;
using testing::HostDir;
using testing::PyPhaseFixture;
using testing::read_file;
using testing::round4;
using testing::sp;
using testing::split_lines;

// Clay of C = 5 psi, 0.07 lb/in3, E50 = 0.01 in front of the shared wall. No
// active force.
class StiffClayPhase : public PyPhaseFixture {
 protected:
  StiffClayPhase() : PyPhaseFixture("stiffclay") {
    ctx_.active_pressure.depth = {0.0, 1000.0};
    ctx_.active_pressure.force_per_station = {0.0, 0.0};
  }

  void layers(int upper, int lower) {
    const SoilValues clay{0.07, 5.0, 0.0, 0.01, 0.0, 0.0};
    ctx_.soil.layers = {SoilLayer{upper, 0.0, 180.0, clay, clay},
                        SoilLayer{lower, 180.0, 300.0, clay, clay}};
  }
};

// Layer 2 in stiff clay without free water starts at the depth where its own
// resistance, PU = 360 + 4.18 x (G = 2.09, H = 360), integrates to F(1).
// Layer 1 in stiff clay with free water: CA = 5 (C the same at top and bottom),
// PCT = 240 + 15.83 x, below 11*C*b = 1320 at all its curves (x below 59.9);
// F(1) adds the trapezoids of R*PCT between its curves.
TEST_F(StiffClayPhase, LayerIntegralAndEquivalentDepthBetweenTheModels) {
  layers(kStiffClayWithFreeWater, kStiffClayWithoutFreeWater);
  build_curve_table(ctx_);
  const std::vector<PyCurve>& c = ctx_.curves.curves;
  ASSERT_EQ(c.size(), 10u);

  const double d[] = {0.1, 15.0, 30.0, 45.0, 59.9};
  double f1 = 0.0;
  for (int m = 1; m < 5; ++m) {
    const auto v = [](double x) {
      return py::stiff_clay_residual_factor(true, x / 24.0) * (240.0 + 15.83 * x);
    };
    f1 += 0.5 * (v(d[m - 1]) + v(d[m])) * (d[m] - d[m - 1]);
  }
  const double xeq = (std::sqrt(360.0 * 360.0 + 4.0 * 2.09 * f1) - 360.0) / (2.0 * 2.09);
  // Curve 6 at z = 60.1: the front reaches PU at its last point.
  EXPECT_DOUBLE_EQ(c[5].p[32], -round4(360.0 + 4.18 * (0.1 + xeq)) * 12.0);

  // Curve 1, front at x = 0.1: Y50 = 0.01*24 = 0.24, AS = 0.223 + 0.237*0.1/24;
  // its last point lies at 150*AS*Y50 on the residual R'*PC.
  const double as = 0.223 + 0.237 * 0.1 / 24.0;
  EXPECT_NEAR(c[0].y[32], round4(150.0 * as * 0.24), 1e-12);
  const double pc = 240.0 + 1.583;
  EXPECT_DOUBLE_EQ(c[0].p[32],
                   -round4(pc * (0.5 * std::sqrt(6.0 * as) - 0.75 * as - 0.411)) * 12.0);

  const std::string with_water = sp(9) + "DEPTH BELOW GS" + sp(6) + "DIAM" + sp(8) + "C" + sp(9) +
                                 "CAVG" + sp(4) + "GAMMA AVG" + sp(6) + "E50" + sp(9) + "KPY";
  const std::string without_water = sp(10) + "DEPTH BELOW GS" + sp(5) + "DIAM" + sp(8) + "C" +
                                    sp(7) + "CAVG" + sp(4) + "GAMMA AVG" + sp(5) + "E50";
  EXPECT_EQ(count_lines(report(), with_water), 10);
  EXPECT_EQ(count_lines(report(), without_water), 10);
}

// Stiff clay without free water printed with five decimals: curve 1, front,
// Y50 = 2.5*0.01*24 = 0.6, first point 16*0.6*0.00001 = 0.000096 in and
// 0.5*PU*(1.6E-4)^(1/4) with PU = 360.418, printed as the front resistance.
TEST_F(StiffClayPhase, PointsOfTheDryClayPrintedWithFiveDecimals) {
  layers(kStiffClayWithoutFreeWater, kStiffClayWithoutFreeWater);
  build_curve_table(ctx_);
  const std::vector<std::string> r = report();
  const int heading = find_line(r, sp(37) + "Y,IN" + sp(13) + "P,LBS/IN");
  ASSERT_GE(heading, 0);
  EXPECT_EQ(r[static_cast<std::size_t>(heading) + 1],
            sp(21) + sp(13) + "0.00000" + sp(13) + "0.00000");
  char p[32];
  std::snprintf(p, sizeof p, "%20.5f", 0.5 * 360.418 * std::pow(1.6e-4, 0.25));
  EXPECT_EQ(r[static_cast<std::size_t>(heading) + 2], sp(21) + sp(13) + "0.00010" + p);
}

// The example wall: an anchored soldier pile wall, 45 ft, cut at 18 ft in sand
// that goes on to 22 ft over stiff clay with free water, the water table at
// 10 ft behind the wall and at the cut in front.
TEST(StiffClayRun, ExampleWallInEquilibriumWithItsCurves) {
  HostDir host("stiffclayrun");
  host.prepare(
      read_file(std::filesystem::path(KORVEN_SOURCE_DIR) / "examples" / "stiff-clay-static.dat"));
  auto ctx = std::make_unique<RunContext>();
  ctx->clock = [] { return DateTime{2024, 3, 5, 9, 7, 3}; };
  std::ostringstream console;
  ctx->console = &console;
  FilesUnavailable why;
  ASSERT_TRUE(read_run_control_file(*ctx, host.path("NAMES.dat"), why)) << why.message;
  ASSERT_TRUE(open_channels(*ctx, why)) << why.message;
  run_problems(*ctx);
  close_channels(*ctx);

  const std::vector<std::string> r = host.report_lines();
  EXPECT_EQ(count_lines(r, "     ***** ANALYSIS COMPLETED *****"), 1);
  // First clay curve, z = 48.1 in below the cut (the layer starts at 48):
  // C = 10.4 + (15.00526 - 10.4)*0.1/300 = 10.40154 and CA = C; GAVG =
  // (0.0334*48 + 0.0363*0.1)/48.1 = 0.033406 (buoyant weights); defaults
  // E50 = 0.007 and KS = 500 for C between 6.94 and 13.89 psi.
  const std::string first_clay = sp(8) + "      4.01" + sp(5) + "    14.700" + "  1.0402E+01" +
                                 "  1.0402E+01" + "  3.3406E-02" + "  7.0000E-03" + "  5.0000E+02";
  EXPECT_GE(find_line(r, first_clay), 0);
  // Its third curve at z = 198: C = 12.70263, CA = (10.40154 + 12.70263)/2.
  const std::string third_clay =
      sp(8) + "     16.50" + sp(5) + "    14.700" + "  1.2703E+01" + "  1.1552E+01";
  int found = 0;
  for (const std::string& line : r) found += line.rfind(third_clay, 0) == 0 ? 1 : 0;
  EXPECT_EQ(found, 1);

  // The loads on the stations, earth pressure and tie back (before the soil)
  // and the soil reactions of the curves, balance in force and moment.
  const WallModel& w = ctx->wall;
  const int n = ctx->control.n;
  const double h = ctx->control.h;
  double force = 0.0, moment = 0.0, scale = 0.0;
  for (int i = 0; i <= n; ++i) {
    const double load = w.base_q[i] - w.base_s[i] * w.y[i] + w.soil_reaction[i] * h;
    force += load;
    moment += load * i * h;
    scale += std::fabs(load);
  }
  ASSERT_GT(scale, 1.0e4);
  EXPECT_LT(std::fabs(force) / scale, 1e-6);
  EXPECT_LT(std::fabs(moment) / (scale * n * h), 1e-6);
  // The soil in front carries load: the clay resists the wall's movement.
  double clay_reaction = 0.0;
  for (int i = 22; i <= n; ++i) clay_reaction += std::fabs(w.soil_reaction[i]);
  EXPECT_GT(clay_reaction, 100.0);
}

}  // namespace
}  // namespace korven

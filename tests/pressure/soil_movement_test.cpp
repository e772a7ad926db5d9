// Earth pressure from soil movement: the retained-side springs above the
// excavation level, the loads below it, and the springs in the curve table.

#include "pressure/soil_movement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "pressure/earth_pressure.h"
#include "pressure/pressure_fixture.h"
#include "soil/py_framework.h"
#include "support/plot_reader.h"

namespace korven::pressure {
namespace {

using testing::PressureRun;
using testing::soil_layer;
using testing::soil_of;

constexpr double kRad = 57.295799255371094;

struct Coefficients {
  double ka, kp, k0;
};

Coefficients sand30() {
  const double a = std::tan((45.0 - 15.0) / kRad);
  const double p = std::tan((45.0 + 15.0) / kRad);
  return {a * a, p * p, 1.0 - std::sin(30.0 / kRad)};
}

SoilLayer sand(double top, double bottom, double k) {
  SoilLayer l = soil_layer(kSand, top, bottom, 0.07, 0.0, 30.0);
  l.top.k = l.bottom.k = k;
  return l;
}

// English: 24 increments of 12 in, cut at 120 in (station 10), dry sand with
// K = 100 lb/in^3 down to 60 in and 200.7 below.
class SoilMovement : public ::testing::Test {
 protected:
  PressureRun run{"movement", 1, 24, 12.0};
  void SetUp() override {
    run.ctx.control.earth_pressure_option = 4;
    run.ctx.soil = soil_of({sand(0.0, 60.0, 100.0), sand(60.0, 360.0, 200.7)});
  }
  void apply(double wa, double wp, double strip_width) {
    run.wall(120.0, wa, wp, 1000.0, 1000.0);
    run.ctx.wall_info.one_foot = 12.0;
    run.ctx.control.strip_width = strip_width;
    generate_earth_pressure(run.ctx);
    apply_earth_pressure(run.ctx);
  }
  const std::vector<RetainedSpring>& springs() const { return run.ctx.earth_pressure.springs; }
};

TEST_F(SoilMovement, ContinuousWallSpringsFromPassiveThroughAtRestToActive) {
  apply(12.0, 12.0, 12.0);
  const Coefficients c = sand30();
  ASSERT_EQ(springs().size(), 9u);
  for (int i = 1; i <= 9; ++i) {
    const RetainedSpring& s = springs()[static_cast<std::size_t>(i - 1)];
    const double z = 12.0 * i;
    const double k = z <= 60.0 ? 100.0 : 200.0;  // the layer holding z, truncated
    const double p0 = c.k0 * 0.07 * z * 12.0;
    const double pp = c.kp * 0.07 * z * 12.0;
    const double pa = c.ka * 0.07 * z * 12.0;
    const double p1 = p0 + k * z * 12.0 / 10667.0;
    EXPECT_EQ(s.station, i);
    const double y[] = {-40.0, -3.0 * 12.0 / 80.0, -12.0 / 10667.0, 0.0, 12.0 / 357.0, 40.0};
    const double p[] = {pp, pp, p1, p0, pa, pa};
    for (std::size_t j = 0; j < 6; ++j) {
      EXPECT_DOUBLE_EQ(s.y[j], y[j]) << "station " << i << " point " << j;
      EXPECT_NEAR(s.p[j], p[j], 1e-5 * pp) << "station " << i << " point " << j;
    }
  }
}

TEST_F(SoilMovement, StationAtTheCutGetsNeitherSpringNorLoad) {
  apply(12.0, 12.0, 12.0);
  const StationArray<double>& q = run.ctx.wall.base_q;
  EXPECT_EQ(springs().back().station, 9);
  for (int i = 0; i <= 10; ++i) EXPECT_EQ(q[i], 0.0) << i;
  // Below the cut the computed pressure: KA * 0.07 * 120 psi on 12 in, per 12 in.
  const double below = sand30().ka * 0.07 * 120.0 * 144.0;
  EXPECT_NEAR(q[11], below, 1e-5 * below);
  EXPECT_NEAR(q[20], q[11], 1e-9);
}

TEST_F(SoilMovement, SpacedWallMovesOnTheStripWidth) {
  // WA/WP = 8: not continuous, the movements scale with W = 96 in.
  apply(96.0, 12.0, 96.0);
  const RetainedSpring& s = springs()[0];
  const Coefficients c = sand30();
  const double p0 = c.k0 * 0.07 * 12.0 * 96.0;
  EXPECT_DOUBLE_EQ(s.y[1], -3.0 * 96.0 / 80.0);
  EXPECT_DOUBLE_EQ(s.y[2], -96.0 / 10667.0);
  EXPECT_DOUBLE_EQ(s.y[4], 96.0 / 357.0);
  EXPECT_NEAR(s.p[2], s.p[3] + 100.0 * 12.0 * 96.0 / 10667.0, 1e-9);
  EXPECT_NEAR(s.p[3], p0, 1e-5 * p0);
}

TEST_F(SoilMovement, FirstStepFallsBackToOneAndAHalfTimesAtRest) {
  // K = 0 adds nothing; K = 5000 would pass the passive pressure.
  for (double k : {0.0, 5000.0}) {
    run.ctx.soil = soil_of({sand(0.0, 360.0, k)});
    apply(12.0, 12.0, 12.0);
    for (const RetainedSpring& s : springs()) {
      EXPECT_NEAR(s.p[2], 1.5 * s.p[3], 1e-12) << k << " station " << s.station;
    }
  }
}

TEST(SoilMovementSi, FarPointsAtOneMetre) {
  PressureRun run("movement_si", 2, 40, 0.25);
  run.ctx.control.earth_pressure_option = 4;
  run.ctx.soil = soil_of({soil_layer(kSand, 0.0, 12.0, 18.0, 0.0, 30.0)});
  run.wall(2.0, 1.0, 1.0, 100.0, 100.0);
  run.ctx.wall_info.one_foot = 0.30479999631643295;
  run.ctx.control.strip_width = 1.0;
  generate_earth_pressure(run.ctx);
  apply_earth_pressure(run.ctx);
  ASSERT_EQ(run.ctx.earth_pressure.springs.size(), 7u);  // stations 1 to 7; the cut at 8
  const RetainedSpring& s = run.ctx.earth_pressure.springs[0];
  EXPECT_EQ(s.y[0], -1.0);
  EXPECT_EQ(s.y[5], 1.0);
  EXPECT_DOUBLE_EQ(s.y[1], -3.0 * 0.30479999631643295 / 80.0);
  EXPECT_NEAR(s.p[3], sand30().k0 * 18.0 * 0.25, 1e-4);
}

TEST(LayerModulus, LayerHoldingTheDepth) {
  SoilLayers soil = soil_of({sand(24.0, 60.0, 100.9), sand(60.0, 120.0, 50.0)});
  EXPECT_EQ(layer_modulus(soil, 12.0), 100.0) << "above the soil: the first layer";
  EXPECT_EQ(layer_modulus(soil, 60.0), 100.0) << "on a boundary: the upper layer";
  EXPECT_EQ(layer_modulus(soil, 60.5), 50.0);
  EXPECT_EQ(layer_modulus(soil, 500.0), 50.0) << "below the soil: the last layer";
  EXPECT_EQ(layer_modulus(SoilLayers{}, 10.0), 0.0);
}

TEST(ExcavationStation, NearestStationHalfAwayFromZero) {
  EXPECT_EQ(excavation_station(114.0, 12.0), 10);
  EXPECT_EQ(excavation_station(113.9, 12.0), 9);
  EXPECT_EQ(excavation_station(-1.0e30, 12.0), -1000000);
}

// Without generated curves the springs are the only curves, continued into
// each other, with P per station.
TEST_F(SoilMovement, SpringsAloneFillTheCurveTable) {
  apply(12.0, 12.0, 12.0);
  run.ctx.control.py_option = 0;
  run.ctx.plot.open_memory();
  build_curve_table(run.ctx);
  const std::vector<PyCurve>& curves = run.ctx.curves.curves;
  ASSERT_EQ(curves.size(), 9u);
  for (std::size_t i = 0; i < curves.size(); ++i) {
    const RetainedSpring& s = springs()[i];
    EXPECT_EQ(curves[i].from, s.station);
    EXPECT_EQ(curves[i].to, s.station);
    EXPECT_EQ(curves[i].contd, 1);
    ASSERT_EQ(curves[i].npts, 6);
    EXPECT_EQ(curves[i].y[2], s.y[2]);
    EXPECT_EQ(curves[i].p[3], s.p[3] * 12.0);
  }
  EXPECT_EQ(run.ctx.plot.text(), " 1 0\r\n");
}

// Through the engine: the springs come before the generated curves in the
// curve table but stay out of the plot data file, and they resist the wall
// above the cut, where generated curves alone put no soil.
TEST(SoilMovementRun, SpringsActAboveTheCutAndStayOutOfThePlotFile) {
  testing::HostDir host("movement_run");
  host.prepare(
      testing::read_file(std::string(KORVEN_SOURCE_DIR) + "/examples/soil-movement-springs.dat"));
  host.run();
  const auto problems = testing::PlotReader(host.plot()).read();
  ASSERT_EQ(problems.size(), 1u);
  ASSERT_TRUE(problems[0].curves);
  const testing::PlotCurveBlock& curves = *problems[0].curves;
  EXPECT_EQ(curves.count, 5);
  ASSERT_EQ(curves.curves.size(), 5u);
  EXPECT_FALSE(curves.curves[0].fixed_header) << "free-format headers after user curves";
  EXPECT_GT(curves.curves[0].x, 180.0);
  ASSERT_TRUE(problems[0].result);
  const auto& rows = problems[0].result->result_rows;
  ASSERT_EQ(rows.size(), 33u);
  // Soil reaction: the top moves into the backfill (y < 0), which pushes back.
  EXPECT_LT(rows[1][1], 0.0);
  EXPECT_GT(rows[1][6], 0.0);
  for (int i = 2; i < 14; ++i) EXPECT_NE(rows[static_cast<std::size_t>(i)][6], 0.0) << i;
  EXPECT_EQ(testing::count_lines(host.report_lines(), "     ***** ANALYSIS COMPLETED *****"), 1);
}

}  // namespace
}  // namespace korven::pressure

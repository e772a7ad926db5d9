// Read-back of the hand-off file: width scaling, the report stride, the plot
// data file block and the station loads.

#include "pressure/pressure_table.h"

#include <gtest/gtest.h>

#include "pressure/earth_pressure.h"
#include "pressure/pressure_fixture.h"

namespace korven::pressure {
namespace {

using testing::PressureRun;
using testing::soil_layer;
using testing::soil_of;

TEST(PressureTable, ReportStride) {
  struct Case {
    std::size_t count;
    bool si;
    std::size_t shown;
    std::size_t second;
  };
  const Case cases[] = {
      {50, false, 50, 1},  // up to 50 rows: all of them
      {51, false, 10, 6},  // rows 1, 7, ..., 49 and the last, 51
      {51, true, 14, 4},   // rows 1, 5, ..., 49 and 51
      {53, true, 14, 4},   // the last row falls on the stride: not twice
      {55, true, 15, 4},  {1, false, 1, 0},
  };
  for (const Case& c : cases) {
    const std::vector<std::size_t> rows = sampled_rows(c.count, c.si);
    ASSERT_EQ(rows.size(), c.shown) << c.count;
    EXPECT_EQ(rows.front(), 0u);
    EXPECT_EQ(rows.back(), c.count - 1);
    if (rows.size() > 1) {
      EXPECT_EQ(rows[1], c.second);
    }
  }
  EXPECT_TRUE(sampled_rows(0, true).empty());
}

TEST(PressureTable, WidthChangesBelowTheExcavationSurface) {
  std::vector<PressureRow> rows(4);
  const double depths[] = {0.0, 5.0, 5.5, 8.0};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    rows[i].col(1) = depths[i];
    for (int c = 2; c <= 13; ++c) rows[i].col(c) = c;
  }
  EXPECT_EQ(scale_by_width(rows, 5.0, 2.0, 3.0), 3.0);
  EXPECT_EQ(rows[1].col(12), 24.0);  // at the surface: still WA
  EXPECT_EQ(rows[1].col(2), 24.0);   // column 2 takes the scaled total
  EXPECT_EQ(rows[2].col(12), 36.0);
  EXPECT_EQ(rows[2].col(3), 9.0);
  EXPECT_EQ(rows[2].col(13), 39.0);
  EXPECT_EQ(rows[2].col(1), 5.5) << "depths stay";
}

TEST(StationLoads, InterpolatedPerStationAndHeldBelowTheLastRow) {
  std::vector<PressureRow> rows(3);
  rows[0].col(1) = 10.0;  // the soil starts below the wall top
  rows[1].col(1) = 20.0;
  rows[2].col(1) = 40.0;
  rows[0].col(2) = 1.0;
  rows[1].col(2) = 3.0;
  rows[2].col(2) = 7.0;
  StationArray<double> q;
  q[3] = 0.5;
  add_station_loads(rows, 6.0, q);  // NS = 8: stations 1..7
  EXPECT_EQ(q[0], 0.0);
  EXPECT_EQ(q[1], 0.0) << "above the soil";
  EXPECT_DOUBLE_EQ(q[2], 1.0 + 2.0 * 2.0 / 10.0);
  EXPECT_DOUBLE_EQ(q[3], 0.5 + 1.0 + 2.0 * 8.0 / 10.0) << "added to what is there";
  EXPECT_DOUBLE_EQ(q[4], 3.0 + 4.0 * 4.0 / 20.0);
  EXPECT_DOUBLE_EQ(q[6], 3.0 + 4.0 * 16.0 / 20.0);
  EXPECT_DOUBLE_EQ(q[7], q[6]) << "at 42, below the last row: the value of station 6";
  EXPECT_EQ(q[8], 0.0);
}

// English sand wall: 0.07 lb/in^3, phi 30, H = 10 ft, wall 20 ft, width 1 ft.
class SandWall : public ::testing::Test {
 protected:
  PressureRun run{"sandwall", 1, 20, 12.0};
  void SetUp() override {
    run.ctx.soil = soil_of({soil_layer(kSand, 0.0, 300.0, 0.07, 0.0, 30.0)});
    run.wall(120.0, 12.0, 12.0, 1000.0, 1000.0);
  }
};

TEST_F(SandWall, StationLoadsSumToTheAreaOfThePressureDiagram) {
  generate_earth_pressure(run.ctx);
  apply_earth_pressure(run.ctx);
  const StationArray<double>& q = run.ctx.wall.base_q;
  double total = 0.0;
  for (int i = 0; i <= 20; ++i) total += q[i];
  // p(z) = 0.07 z / 3 down to H, then p(H) = 2.8 psi: area 168 + 336 lb/in, times 12 in.
  // One load per station, the tip station with a full share: half a step of p(L) more.
  const double area = 12.0 * (0.5 * 2.8 * 120.0 + 2.8 * 120.0);
  EXPECT_NEAR(total, area + 12.0 * 2.8 * 6.0, 1e-4 * area);
  EXPECT_NEAR(q[5], 1.4 * 12.0 * 12.0, 1e-3);
  EXPECT_EQ(q[0], 0.0);
  EXPECT_EQ(q[21], 0.0) << "nothing beyond the wall tip";

  // The pressure table handed on to the p-y curves holds forces per station.
  const ActivePressureTable& a = run.ctx.active_pressure;
  ASSERT_EQ(a.depth.size(), 241u);
  EXPECT_NEAR(a.at(60.0), 1.4 * 144.0, 1e-3);
  EXPECT_EQ(run.ctx.driver.row_counter, 301);
}

TEST_F(SandWall, NarrowerResistanceWidthBelowTheExcavation) {
  run.wall(120.0, 12.0, 6.0, 1000.0, 1000.0);
  generate_earth_pressure(run.ctx);
  apply_earth_pressure(run.ctx);
  EXPECT_NEAR(run.ctx.wall.base_q[10], 2.8 * 12.0 * 12.0, 1e-3) << "at H still WA";
  EXPECT_NEAR(run.ctx.wall.base_q[11], 2.8 * 6.0 * 12.0, 1e-3);
  EXPECT_EQ(run.ctx.wall_info.we, 6.0);
}

TEST_F(SandWall, SoilEndingAboveTheTipLoadsWhatItReaches) {
  run.ctx.soil = soil_of({soil_layer(kSand, 0.0, 200.0, 0.07, 0.0, 30.0)});
  generate_earth_pressure(run.ctx);
  apply_earth_pressure(run.ctx);
  EXPECT_EQ(run.ctx.earth_pressure.table.announced, 241);
  EXPECT_EQ(run.ctx.earth_pressure.table.rows.size(), 201u);
  const auto lines = run.report_lines();
  EXPECT_EQ(testing::count_lines(lines,
                                 "     WARNING -- THE SOIL LAYERS DO NOT REACH THE WALL TIP: "
                                 "NO EARTH PRESSURE BELOW THE LAST LAYER"),
            1);
  // The last row (200 in) lies nearest station 17: stations 1 to 17 are loaded,
  // 17 (at 204 in) with the value of station 16.
  EXPECT_GT(run.ctx.wall.base_q[17], 0.0);
  EXPECT_EQ(run.ctx.wall.base_q[18], 0.0);
}

TEST(SiWall, ReportAndPlotShowEveryFourthRow) {
  // SI: 10 m wall, rows every 0.05 m: 201 rows, 51 shown.
  PressureRun run("siwall", 2, 40, 0.25);
  run.ctx.soil = soil_of({soil_layer(kSand, 0.0, 12.0, 18.0, 0.0, 30.0)});
  run.wall(4.0, 1.0, 1.0, 100.0, 100.0);
  generate_earth_pressure(run.ctx);
  apply_earth_pressure(run.ctx);
  const auto plot = run.plot_lines();
  ASSERT_EQ(plot.size(), 52u);
  EXPECT_EQ(plot[0], " 51 1");
  // Row 5 (z = 0.2): 18 * 0.2 / 3 = 1.2 kPa, as force per length and per station.
  EXPECT_EQ(plot[2].substr(0, 42), "   0.20000E+00   0.12000E+01   0.12000E+01");
  const auto lines = run.report_lines();
  const int heading = testing::find_line(lines, "        --------       ------------------------");
  ASSERT_NE(heading, -1);
  EXPECT_EQ(lines[static_cast<std::size_t>(heading) + 2], "      2.00000E-01         1.20000E+00");
  EXPECT_EQ(lines[static_cast<std::size_t>(heading) + 51], "      1.00000E+01         2.40000E+01");
}

}  // namespace
}  // namespace korven::pressure

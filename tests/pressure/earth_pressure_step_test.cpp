// The earth pressure step of the problem loop: which record groups it reads
// for each option, and what it writes.

#include <gtest/gtest.h>

#include "run/stops.h"
#include "pressure/earth_pressure.h"
#include "pressure/pressure_fixture.h"

namespace korven {
namespace {

using testing::count_lines;
using testing::PressureRun;

// Groups 12 and 14 to 16 of an English problem, then a sentinel record.
const std::string kGroups =
    "1\n"                          // p-y modification factors: MODE
    "60.0 1.0 1.0\n"               //   one row
    "120 12 12 60 1000 1 1 0 0\n"  // wall information
    "1.0 0 0 0 0 0\n"              // surcharge record
    "1\n"                          // one surcharge load
    "1 500 60 0 0 1\n"             //   a point load 5 ft behind the wall
    "1 1 0\n"                      // one soil layer, static
    "4 0 360\n"                    //   sand from 0 to 30 ft
    "0.07 0 30 0 100 0\n"          //   top values
    "0.07 0 30 0 100 0\n"          //   bottom values
    "99\n";                        // whatever follows the step

class Step : public ::testing::Test {
 protected:
  PressureRun run{"step", 1, 24, 12.0};
  void start(int option, int py_option, const std::string& input = kGroups) {
    run.ctx.control.earth_pressure_option = option;
    run.ctx.control.py_option = py_option;
    run.ctx.control.npymf = 1;
    run.ctx.control.excavation_depth = 120.0;
    run.ctx.input.emplace(input);
  }
  int next_record() {
    int v = 0;
    run.ctx.in().read({v});
    return v;
  }
};

TEST_F(Step, GeneratedPressureReadsEveryGroupAndLoadsTheWall) {
  start(2, 0);
  run_earth_pressure_step(run.ctx);
  EXPECT_EQ(next_record(), 99);
  EXPECT_EQ(run.ctx.py_factors.rows.size(), 1u);
  EXPECT_EQ(run.ctx.wall_info.h, 120.0);
  EXPECT_EQ(run.ctx.wall_info.one_foot, 12.0);
  EXPECT_EQ(run.ctx.surcharges.list.size(), 1u);
  ASSERT_EQ(run.ctx.soil.layers.size(), 1u);
  const auto lines = run.report_lines();
  EXPECT_EQ(count_lines(lines, "      *                WALL INFORMATION                *"), 1);
  EXPECT_EQ(count_lines(lines, "     * GENERATED TRIANGULAR-DISTRIBUTION EARTH PRESSURE"), 1);
  EXPECT_GT(run.ctx.wall.base_q[12], 0.0);
  EXPECT_EQ(run.plot_lines().at(0), " 49 1");
}

// The continuous-wall width of the earth pressure is the very foot the p-y
// curves use: 0.3048 m as the single-precision value 0.30479999631643295.
TEST(StepSi, OneFootIsTheEnginesSingleSiFoot) {
  PressureRun run{"stepsi", 2, 24, 0.25};
  run.ctx.control.earth_pressure_option = 2;
  run.ctx.control.excavation_depth = 3.0;
  run.ctx.control.npymf = 1;
  run.ctx.input.emplace(
      "1\n"            // p-y modification factors: MODE
      "1.5 1.0 1.0\n"  //   one row
      "3.0 0.3 0.3 1.5 1000 1 1 0 0\n"
      "0 0 0 0 0 0\n"  // surcharge record
      "0\n"            // no surcharge loads
      "1 1 0\n"        // one sand layer, static
      "4 0 6\n"
      "18 0 30 0 20000 0\n"
      "18 0 30 0 20000 0\n");
  run_earth_pressure_step(run.ctx);
  EXPECT_EQ(run.ctx.wall_info.one_foot, 0.30479999631643295);
  EXPECT_EQ(run.ctx.wall_info.one_foot, run.ctx.control.one_foot());
}

TEST_F(Step, OptionsAboveSixLoadAsTwoWithoutTitle) {
  start(7, 0);
  run_earth_pressure_step(run.ctx);
  const auto lines = run.report_lines();
  EXPECT_EQ(count_lines(lines, "     * GENERATED TRIANGULAR-DISTRIBUTION EARTH PRESSURE"), 0);
  EXPECT_EQ(count_lines(lines, "         DEPTH         ACTIVE EARTH PRESSURE"), 1);
  EXPECT_GT(run.ctx.wall.base_q[12], 0.0);
}

TEST_F(Step, NoEarthPressureStillReadsTheSoilForGeneratedCurves) {
  start(0, 2);
  run_earth_pressure_step(run.ctx);
  EXPECT_EQ(next_record(), 99);
  EXPECT_EQ(run.ctx.soil.layers.size(), 1u);
  EXPECT_EQ(run.ctx.report.text(), "") << "the soil is echoed with the p-y curves";
  EXPECT_EQ(run.ctx.plot.text(), " 0\r\n");
  for (int i = 0; i <= 24; ++i) EXPECT_EQ(run.ctx.wall.base_q[i], 0.0);
  EXPECT_TRUE(run.ctx.active_pressure.empty());
}

TEST_F(Step, NoEarthPressureAndNoGeneratedCurvesReadOnlyTheFactors) {
  start(0, 1, "1\n60 1 1\n99\n");
  run_earth_pressure_step(run.ctx);
  EXPECT_EQ(next_record(), 99);
  EXPECT_EQ(run.ctx.plot.text(), " 0\r\n");

  PressureRun negative("step_negative", 1, 24, 12.0);
  negative.ctx.control.earth_pressure_option = -1;
  negative.ctx.input.emplace("99\n");
  run_earth_pressure_step(negative.ctx);
  EXPECT_EQ(negative.ctx.plot.text(), "") << "a negative option writes nothing";
}

TEST_F(Step, WithoutWallSectionsNothingIsRead) {
  start(2, 2, "99\n");
  run.ctx.control.nwsec = 0;
  run_earth_pressure_step(run.ctx);
  EXPECT_EQ(next_record(), 99);
  EXPECT_EQ(run.ctx.report.text(), "");
}

TEST_F(Step, MissingHandOffFileEndsTheAnalysis) {
  start(2, 0);
  run.ctx.files.pressure_handoff_path = "/nonexistent/korven/ep.tmp";
  EXPECT_THROW(run_earth_pressure_step(run.ctx), AnalysisStop);
  EXPECT_EQ(run.report_lines().back(),
            "     ERROR STOP -- THE EARTH-PRESSURE HAND-OFF FILE CANNOT BE WRITTEN: "
            "/nonexistent/korven/ep.tmp");
}

TEST_F(Step, SlopeWarningGoesToTheMonitorAndBeforeItsRow) {
  std::string input = kGroups;
  input.replace(input.find("120 12 12 60 1000 1 1 0 0"), 25, "120 12 12 60 1000 1 1 35 0");
  start(2, 0, input);
  run_earth_pressure_step(run.ctx);
  const std::vector<std::string> warning = {"", "", "**** WARNING ******",
                                            "THE BACKFILL SLOPE ANGLE SHOULD BE LESS THAN THE "
                                            "INTERNAL FRICTION ANGLE OF SAND."};
  // Sublayers 1 and 2 lie above H: one warning each, the third has none.
  const auto monitor = testing::split_lines(run.ctx.monitor.text());
  EXPECT_EQ(monitor.size(), 8u);
  EXPECT_EQ(std::vector<std::string>(monitor.begin(), monitor.begin() + 4), warning);
  const auto lines = run.report_lines();
  const int second = testing::find_line(
      lines, std::string(10, ' ') + " 2" + std::string(9, ' ') + " 3.333E-01" +
                 std::string(8, ' ') + " 3.000E+00" + std::string(8, ' ') + " 0.000E+00");
  ASSERT_NE(second, -1);
  EXPECT_EQ(lines[static_cast<std::size_t>(second) - 1], warning[3]);
  EXPECT_EQ(count_lines(lines, warning[3]), 2);
}

}  // namespace
}  // namespace korven

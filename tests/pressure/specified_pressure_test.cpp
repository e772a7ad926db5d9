// The specified active earth pressure: read with the earth pressure step,
// echoed, added to by the surcharges, written to the plot data file and
// spread over the stations.

#include "pressure/specified_pressure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/stops.h"
#include "pressure/earth_pressure.h"
#include "pressure/pressure_fixture.h"
#include "structure/stiffness_load.h"

namespace korven {
namespace {

using testing::PressureRun;
using testing::sp;

// English: 24 increments of 12 in (wall 288 in).
class Specified : public ::testing::Test {
 protected:
  PressureRun run{"specified", 1, 24, 12.0};
  // The options and the input text must be in place before the step runs, because the step reads
  // its own records from that text. Here py_option decides whether a wall, surcharge and soil
  // block follows the pressure table.
  void start(int py_option, const std::string& input) {
    run.ctx.control.earth_pressure_option = 1;
    run.ctx.control.py_option = py_option;
    run.ctx.input.emplace(input);
    run_earth_pressure_step(run.ctx);
  }
  // Reads one integer from wherever the step stopped. Tests end their input with 99, so getting 99
  // back proves the step consumed exactly its own records, neither one too few nor one too many.
  int next_record() {
    int v = 0;
    run.ctx.in().read({v});
    return v;
  }
};

TEST_F(Specified, TableAloneLoadsTheWallScaledByTheIncrement) {
  // The first record is the number of rows, then one depth and pressure pair per record. The third
  // pair is separated by a comma, which must read the same as a blank.
  start(0, "3\n0 0\n120 2.5\n240, 5.0\n99\n");
  EXPECT_EQ(next_record(), 99);
  const std::vector<std::string> expected = testing::joined({
      testing::banner(sp(6) + "*        SPECIFIED ACTIVE EARTH PRESSURE         *"),
      {
          "",
          sp(9) + "DEPTH         ACTIVE EARTH PRESSURE",
          sp(10) + "IN" + sp(18) + "LBS/IN",
          sp(8) + "--------       ------------------------",
          sp(6) + "0.00000E+00" + sp(9) + "0.00000E+00",
          sp(6) + "1.20000E+02" + sp(9) + "2.50000E+00",
          sp(6) + "2.40000E+02" + sp(9) + "5.00000E+00",
      },
  });
  EXPECT_EQ(run.report_lines(), expected);

  // p(z) = z/48 psi, times h = 12 in: 3 i lb at station i, down to station 20.
  const StationArray<double>& q = run.ctx.wall.base_q;
  EXPECT_EQ(q[0], 0.0);
  for (int i = 1; i <= 20; ++i) EXPECT_NEAR(q[i], 3.0 * i, 1e-12) << i;
  // Station 21 lies at 252 in, past the last depth of 240 in, and it is not the station nearest
  // that depth, so it gets nothing.
  EXPECT_EQ(q[21], 0.0);
  // The table handed on holds force per station as well: 60/48 = 1.25, times the 12 in increment,
  // gives 15.
  EXPECT_NEAR(run.ctx.active_pressure.at(60.0), 15.0, 1e-12);

  const std::string zero = "   0.00000E+00";
  const auto plot = run.plot_lines();
  ASSERT_EQ(plot.size(), 4u);
  EXPECT_EQ(plot[0], " 3 1");
  // The layout's tenth repeat begins with its 2X before it runs out of values.
  std::string tail;
  for (int i = 0; i < 6; ++i) tail += zero;
  tail += "  ";
  EXPECT_EQ(plot[1], zero + zero + zero + tail);
  // The plot row keeps 2.5 as entered, while station 10 at the same depth carries 2.5 * 12 = 30.
  // The increment must not leak into the plot values.
  EXPECT_EQ(plot[2], "   0.12000E+03   0.25000E+01   0.25000E+01" + tail);
  EXPECT_EQ(plot[3], "   0.24000E+03   0.50000E+01   0.50000E+01" + tail);
}

TEST_F(Specified, SurchargeListOfTheProblemAddsOnTheEarthPressureWidth) {
  // A line load of 100 lb/in 12 in behind the wall, H = 120 in, WA = 12 in.
  start(2,
        "2\n0 0\n240 5\n"
        "120 12 12 1000 1000 1 1 0 0\n"
        "0 0 0 0 0 0\n1\n2 100 12 0 0 1\n"
        "1 1 0\n4 0 360\n0.07 0 30 0 100 0\n0.07 0 30 0 100 0\n"
        "99\n");
  // With py_option 2 the wall, surcharge and soil records belong to this step too, so the sentinel
  // is reached only after all of them.
  EXPECT_EQ(next_record(), 99);
  // At 240 in: grid depth 166 * 288/200 = 239.04 in, n = 1.992, m = 0.1.
  const double n = 239.04 / 120.0;
  // The surcharge is taken at the last grid depth not below the row, without interpolation: the
  // grid step is 1.44 in and 240/1.44 = 166.7, hence 166. With m = 12/120 = 0.1, ps comes to about
  // 0.0198 psi.
  const double a = 0.1599999964237213 + n * n;  // 0.16 in single precision
  const double ps = 0.2029999941587448 * 100.0 * n / (120.0 * a * a);
  const std::vector<PressureRow>& rows = run.ctx.earth_pressure.table.rows;
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].col(4), 0.0) << "no grid depth above the top";
  EXPECT_NEAR(rows[1].col(4), ps * 12.0, 1e-12);
  // The two factors of 12 differ: the inner one is WA and widens only the surcharge, the outer one
  // is the increment and scales the whole total.
  EXPECT_NEAR(rows[1].col(2), (5.0 + ps * 12.0) * 12.0, 1e-12);
  EXPECT_NEAR(run.ctx.wall.base_q[20], (5.0 + ps * 12.0) * 12.0, 1e-12);
  // Station 10 lies halfway between the rows at 0 and 240 in, and the upper total is zero, so it
  // gets half of the load at station 20.
  EXPECT_NEAR(run.ctx.wall.base_q[10], (5.0 + ps * 12.0) * 6.0, 1e-12);
}

TEST_F(Specified, SurchargeOfAnEarlierProblemIsNotUsed) {
  // The leftover load comes with a usable H and width, so using it by mistake would give a
  // non-zero column 4. With py_option 0 the problem reads no surcharge list of its own.
  run.ctx.surcharges.list.push_back(testing::surcharge(kLineLoad, 100.0, 12.0));
  run.ctx.wall_info.h = 120.0;
  run.ctx.wall_info.we = 12.0;
  start(0, "2\n0 5\n240 5\n");
  EXPECT_EQ(run.ctx.earth_pressure.table.rows[1].col(4), 0.0);
  EXPECT_EQ(run.ctx.wall.base_q[20], 60.0);
}

TEST_F(Specified, LastDepthMoreThanHalfAnIncrementBelowTheTipEndsAtTheEndCheck) {
  // 288 in tip: 293.9 in still loads station 24, 294.1 in station 25.
  start(0, "2\n0 1\n293.9 1\n");
  EXPECT_NO_THROW(check_end_of_wall(run.ctx));
  EXPECT_EQ(run.ctx.wall.base_q[24], 12.0);

  PressureRun beyond("specified_beyond", 1, 24, 12.0);
  beyond.ctx.control.earth_pressure_option = 1;
  beyond.ctx.input.emplace("2\n0 1\n294.1 1\n");
  // The step itself accepts the deep row and loads station 25, one past the last station, 24. Only
  // the later end check reports the error and throws.
  run_earth_pressure_step(beyond.ctx);
  EXPECT_EQ(beyond.ctx.wall.base_q[25], 12.0);
  EXPECT_THROW(check_end_of_wall(beyond.ctx), AnalysisStop);
  EXPECT_EQ(beyond.report_lines().back(), "     ERROR -- NON-ZERO TABLE 4 DATA BEYOND END");
}

TEST_F(Specified, EmptyAndNegativeTables) {
  // A count of zero is valid: no pairs are read, and the plot block is just its header.
  start(0, "0\n99\n");
  EXPECT_EQ(next_record(), 99);
  EXPECT_EQ(run.plot_lines(), std::vector<std::string>{" 0 1"});

  PressureRun negative("specified_negative", 1, 24, 12.0);
  negative.ctx.control.earth_pressure_option = 1;
  negative.ctx.input.emplace("-2\n");
  // A negative count, unlike a row beyond the tip, stops inside the step, after the message has
  // gone to the report.
  EXPECT_THROW(run_earth_pressure_step(negative.ctx), AnalysisStop);
  EXPECT_EQ(negative.report_lines().back(),
            "     ERROR STOP -- NUMBER OF SPECIFIED ACTIVE EARTH PRESSURES -2 IS NEGATIVE");
}

TEST(SpecifiedSi, DepthsAsEnteredWithTheLengthLabel) {
  PressureRun run("specified_si", 2, 40, 0.25);
  run.ctx.control.earth_pressure_option = 1;
  run.ctx.input.emplace("1\n2.5 10\n");
  run_earth_pressure_step(run.ctx);
  const auto lines = run.report_lines();
  ASSERT_GE(lines.size(), 11u);
  // The SI labels are padded so that the heading ends in the same column as the English one: 10 +
  // 2 + 19 + 5 = 36 against 10 + 2 + 18 + 6.
  EXPECT_EQ(lines[8], sp(10) + " M" + sp(19) + "KN/ M");
  EXPECT_EQ(lines[10], sp(6) + "2.50000E+00" + sp(9) + "1.00000E+01");
}

}  // namespace
}  // namespace korven

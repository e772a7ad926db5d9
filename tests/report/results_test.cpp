// The results block: outcome lines and the support tables.

#include "output/results.h"

#include <gtest/gtest.h>

#include <cmath>

#include "analysis/iteration.h"
#include "run/run_context.h"
#include "support/run_fixture.h"

namespace korven {
namespace {

// A run context ready for write_results: both channels are in memory, and four increments of 12 in
// put stations 0 to 4 at 0 to 4 ft. The labels are chosen from the same unit system as the control
// data, so the two must change together.
struct Results {
  RunContext ctx;
  explicit Results(int unit_system = 1) {
    ctx.report.open_memory();
    ctx.monitor.open_memory();
    ctx.control.unit_system = unit_system;
    ctx.control.n = 4;
    ctx.control.h = 12.0;
    ctx.control.strip_width = 12.0;
    ctx.labels = labels_for(unit_system);
  }
  std::vector<std::string> lines() const { return testing::split_lines(ctx.report.text()); }
  // Adds the support and raises both counters with it. Set load and stiffness through the returned
  // reference before adding another support, because growth of the container may move its entries.
  Support& add_tie_back(int station, double depth, double spacing, double angle) {
    Support s;
    s.station = station;
    s.depth = depth;
    s.spacing = spacing;
    s.angle = angle;
    ctx.supports.entries.push_back(s);
    ctx.supports.tie_backs += 1;
    ctx.control.ntb += 1;
    return ctx.supports.entries.back();
  }
};

// The report gets the heading and iteration count before the message, while the monitor gets just
// a blank line and the message.
TEST(Results, FailureOutcomesWriteTheirLinesOnlyAndToTheMonitorToo) {
  Results r;
  write_results(r.ctx, IterationResult{IterationOutcome::kDeflectionExceeded, 7, 12});
  EXPECT_EQ(r.lines(),
            (std::vector<std::string>{
                "", "", "     RESULTS", "     -------", "     NUMBER OF ITERATIONS :   7", "",
                "     ***** MAX ALLOWABLE DEFLECTION EXCEEDED AT ***  12  *** STATIONS *****"}));
  EXPECT_EQ(
      testing::split_lines(r.ctx.monitor.text()),
      (std::vector<std::string>{
          "", "     ***** MAX ALLOWABLE DEFLECTION EXCEEDED AT ***  12  *** STATIONS *****"}));

  Results limit;
  write_results(limit.ctx, IterationResult{IterationOutcome::kLimitReached, 100, 0});
  const auto lines = limit.lines();
  // Four heading lines, the count, a blank and two messages make eight, so this also proves that
  // no result tables follow.
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[4], "     NUMBER OF ITERATIONS : 100");
  EXPECT_EQ(lines[6], "     ***** MAXIMUM NUMBER OF ITERATIONS  REACHED *****");
  EXPECT_EQ(lines[7], "     ***** SOLUTION NOT CLOSED WITHIN SPECIFIED TOLERANCE *****");
}

TEST(Results, RestraintForceUsesTheEnteredStiffnessOnEveryStation) {
  Results r;
  // Fields are FROM, TO, the lateral and the rotational stiffness. The second record runs from 4
  // to 2, an empty range.
  r.ctx.restraints.entries = {Restraint{1, 3, 200.0, 50.0}, Restraint{4, 2, 1.0, 1.0}};
  for (int s = 0; s <= 4; ++s) {
    r.ctx.wall.y[s] = 0.01 * s;
    r.ctx.wall.slope[s] = 0.001;
  }
  write_results(r.ctx, IterationResult{IterationOutcome::kClosed, 3, 0});
  const auto lines = r.lines();
  const int at = testing::find_line(lines, "     LATERAL AND ROTATIONAL RESTRAINT RESULTS");
  ASSERT_GT(at, 0);
  // Rows start six lines below the title. Station 2 has y = 0.02 and slope 0.001, giving 200 *
  // 0.02 = 4 and 50 * 0.001 = 0.05.
  const auto row = [&](int k) { return lines[static_cast<std::size_t>(at + 6 + k)]; };
  EXPECT_EQ(lines[static_cast<std::size_t>(at + 4)],
            "                FT              LBS           LBS- IN");
  // FORCE = 200 * y: the end stations get the full S, not the half the model used.
  EXPECT_EQ(row(0), "       1     1.000E+00       2.0000E+00       5.0000E-02  ");
  EXPECT_EQ(row(1), "       2     2.000E+00       4.0000E+00       5.0000E-02  ");
  EXPECT_EQ(row(2), "       3     3.000E+00       6.0000E+00       5.0000E-02  ");
  EXPECT_EQ(testing::find_line(lines, "       4     4.000E+00       4.0000E-02       1.0000E-03  "),
            -1)
      << "a record whose TO lies above its FROM prints no rows";
}

// Traced: H = -1000 - 5000 * 0.1 = -1500, which is -3000 along the anchor and -24000 per anchor.
// The wale reaction is 12000, its load 12000 / 8 = 1500, and its moment 1500 * 64 / 8 = 12000 for
// code 1 or 9600 with divisor 10 for code 2.
TEST(Results, TieBackForcesAndWales) {
  for (const int wale_code : {1, 2}) {
    Results r;
    r.ctx.control.wale_flag = 1;
    r.ctx.control.wale_support_code = wale_code;
    Support& t = r.add_tie_back(2, 2.04, 8.0, 60.0);
    t.load = -1000.0;
    t.stiffness = 5000.0;
    r.ctx.wall.y[2] = 0.1;
    write_results(r.ctx, IterationResult{IterationOutcome::kClosed, 3, 0});
    // write_results stores the computed forces back into the support, so they are read after the
    // call.
    const Support& s = r.ctx.supports.entries[0];
    // H = Q - S*y; along the anchor H/cos(60 deg); per anchor 12*spacing*F/W.
    EXPECT_DOUBLE_EQ(s.horizontal_force, -1500.0);
    // Keep this degree factor as written. It differs from pi by about 7e-6, which at 60 degrees
    // moves the force by about 0.0125, far beyond the 1e-9 tolerance.
    EXPECT_NEAR(s.force_per_station, -1500.0 / std::cos(60.0 * 3.1415998935699463 / 180.0), 1e-9);
    EXPECT_NEAR(s.force_per_support, 12.0 * 8.0 * s.force_per_station / 12.0, 1e-9);  // 8 F
    EXPECT_DOUBLE_EQ(s.wale_reaction, 1500.0 * 12.0 * 8.0 / 12.0);
    EXPECT_DOUBLE_EQ(s.wale_load, s.wale_reaction / 8.0);
    EXPECT_DOUBLE_EQ(s.wale_moment, s.wale_load * 64.0 / (wale_code == 1 ? 8.0 : 10.0));
    const auto lines = r.lines();
    // X of a tie back is its DEPTH as entered, not its station depth. The blanks of
    // the next repeat are written before the writer finds no value for it.
    EXPECT_NE(
        testing::find_line(lines,
                           "     1      2     2.040E+00      -1.5000E+03      -3.0000E+03      "
                           "-2.4000E+04  "),
        -1);
    // The trailing blank pads the name to the eleven characters of the other one, keeping the
    // columns after it aligned.
    const std::string type = wale_code == 1 ? "SIMPLY SUP." : "CONTINUOUS ";
    const std::string moment = wale_code == 1 ? "1.2000E+04" : "9.6000E+03";
    EXPECT_NE(testing::find_line(lines, "     1    " + type +
                                            "       2.040E+00       8.0000E+00       "
                                            "1.2000E+04       1.5000E+03       " +
                                            moment + "  "),
              -1)
        << wale_code;
  }
}

// The horizontal force is divided by the cosine of the angle, which nearly vanishes at 90 degrees.
// Zero force must still give exactly zero there, and at 0 degrees the force passes through
// unchanged.
TEST(Results, VerticalSupportCarriesNoForceAlongIt) {
  EXPECT_EQ(force_along_support(0.0, 90.0), 0.0);
  EXPECT_DOUBLE_EQ(force_along_support(100.0, 0.0), 100.0);
}

}  // namespace
}  // namespace korven

/*
 * Feeds short record texts to read_specified_deflections and judges it by the condition codes, the
 * stored records and the report text it leaves in the RunContext. A record reads CASE, station,
 * deflection, slope. Refused input shows as an AnalysisStop, and since the context outlives the
 * exception, the tests then look for the message in the last report lines. One test goes on to
 * solve the wall, to show that merged records hold in the result and not just in the codes.
 */
#include "input/control.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "analysis/solver.h"
#include "run/run_context.h"
#include "run/stops.h"
#include "support/run_fixture.h"

namespace korven {
namespace {

// Holds a context ready for reading: input text, an in-memory report, English labels and the two
// control counts. ndefl is passed separately from the records, so a test can announce a count that
// the text does not match; n is the last station on the wall.
struct Fixture {
  RunContext ctx;
  explicit Fixture(const std::string& records, int ndefl, int n = 10) {
    ctx.input.emplace(records);
    ctx.report.open_memory();
    ctx.control.ndefl = ndefl;
    ctx.control.n = n;
    ctx.labels = english_labels();
  }
  std::vector<std::string> lines() { return testing::split_lines(ctx.report.text()); }
};

std::string records(int count, const std::string& record) {
  std::string s;
  for (int i = 0; i < count; ++i) s += record + "\n";
  return s;
}

// A deflection marks its own station, while a slope marks the two beside it: CASE 2 at station 4
// gives kSlopeCondition at 3 and kSummedEquation at 5, leaving 4 ordinary. CASE 7 at station 8
// does the same at 7 and 9 and also fixes the deflection at 8.
TEST(SpecifiedDeflections, CasesSetTheConditionCodes) {
  Fixture f("0 2 0.5 0.0\n2 4 0 0.01\n7 8 0 0\n", 3);
  read_specified_deflections(f.ctx);
  const auto& c = f.ctx.wall.condition;
  EXPECT_EQ(c[2], kFixedDeflection);  // CASE 0 behaves as 1
  EXPECT_EQ(c[3], kSlopeCondition);
  EXPECT_EQ(c[4], kOrdinary);
  EXPECT_EQ(c[5], kSummedEquation);
  EXPECT_EQ(c[7], kSlopeCondition);  // CASE 7 behaves as 3
  EXPECT_EQ(c[8], kFixedDeflectionWithSlope);
  EXPECT_EQ(c[9], kSummedEquation);
  EXPECT_EQ(c[-3], kOrdinary);
  EXPECT_EQ(c[13], kOrdinary);
  EXPECT_EQ(f.ctx.wall.specified_records.size(), 3u);

  const auto lines = f.lines();
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[6], "          STA      CASE       DEFLECTION        SLOPE");
  EXPECT_EQ(lines[7], "                                 IN              RAD");
  EXPECT_EQ(lines[8], "            2        0         0.500E+00         NONE");
  EXPECT_EQ(lines[9], "            4        2           NONE         0.100E-01");
  EXPECT_EQ(lines[10], "            8        7         0.000E+00      0.000E+00");
}

TEST(SpecifiedDeflections, ZeroRecordsWriteOnlyTheSeparator) {
  Fixture f("", 0);
  read_specified_deflections(f.ctx);
  EXPECT_EQ(f.lines(), (std::vector<std::string>{"", std::string(20, ' ')}));
}

// The limit is tested on the announced count, before any record is read, which is why the line
// number is still 0 after 21. The twenty accepted records are identical, so this also shows that
// repeats are kept in specified_records.
TEST(SpecifiedDeflections, TwentyAcceptedTwentyOneRejectedBeforeReading) {
  Fixture ok(records(20, "1 3 0 0"), 20);
  EXPECT_NO_THROW(read_specified_deflections(ok.ctx));
  EXPECT_EQ(ok.ctx.wall.specified_records.size(), 20u);

  Fixture over(records(21, "1 3 0 0"), 21);
  EXPECT_THROW(read_specified_deflections(over.ctx), AnalysisStop);
  const auto lines = over.lines();
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(lines.end() - 5, lines.end()),
            (std::vector<std::string>{"", "", "     TOO MUCH DATA FOR AVAILABLE STORAGE", "", ""}));
  EXPECT_EQ(over.ctx.in().line_number(), 0) << "no record is read";
}

TEST(SpecifiedDeflections, StationOrderIsChecked) {
  struct Case {
    std::string input;
    int count;
    bool accepted;
  };
  // Station -1 is the lowest accepted. Equal stations pass, so the order need only be
  // non-decreasing; 5 followed by 4 stops the run.
  const Case cases[] = {
      {"1 -1 0 0\n", 1, true},
      {"1 -2 0 0\n", 1, false},
      {"1 4 0 0\n1 4 0 0\n", 2, true},
      {"1 5 0 0\n1 4 0 0\n", 2, false},
  };
  for (const Case& c : cases) {
    Fixture f(c.input, c.count);
    if (c.accepted) {
      EXPECT_NO_THROW(read_specified_deflections(f.ctx)) << c.input;
    } else {
      EXPECT_THROW(read_specified_deflections(f.ctx), AnalysisStop) << c.input;
      EXPECT_EQ(f.lines().back(), "     ERROR STOP -- STATIONS NOT IN ORDER");
    }
  }
}

// The station is printed in full however large it is (I0, never asterisks).
TEST(SpecifiedDeflections, StationBeyondTheWallIsRejected) {
  // With n = 10 the first record, at station 11 (n + 1), is accepted, so the message names record
  // 2, counted from 1.
  const std::pair<std::string, std::string> cases[] = {
      {"1 11 0 0\n1 12 0 0\n",
       "     ERROR STOP -- SPECIFIED DEFLECTION 2 AT STATION 12 LIES BEYOND THE END OF THE WALL"},
      {"1 11 0 0\n1 1234567 0 0\n",
       "     ERROR STOP -- SPECIFIED DEFLECTION 2 AT STATION 1234567 LIES BEYOND THE END OF THE "
       "WALL"},
  };
  for (const auto& [input, error] : cases) {
    Fixture f(input, 2, 10);
    EXPECT_THROW(read_specified_deflections(f.ctx), AnalysisStop);
    EXPECT_EQ(f.lines().back(), error);
  }
}

// A slope at a fictitious end station would put one of its two summed
// equations outside the system; a deflection there is fine.
TEST(SpecifiedDeflections, SlopeOnlyOnTheWall) {
  struct Case {
    std::string input;
    std::string error;
  };
  const Case cases[] = {
      {"2 -1 0 0.01\n",
       "     ERROR STOP -- SPECIFIED SLOPE 1 AT STATION -1 MUST LIE ON STATIONS 0 TO 10"},
      {"1 0 0 0\n3 11 0 0\n",
       "     ERROR STOP -- SPECIFIED SLOPE 2 AT STATION 11 MUST LIE ON STATIONS 0 TO 10"},
      {"1 -1 0 0\n1 11 0 0\n", ""},
      {"3 0 0 0\n2 10 0 0\n", ""},
  };
  for (const Case& c : cases) {
    // The record count is taken from the line feeds, so each record in a case must end with one.
    Fixture f(c.input, static_cast<int>(std::count(c.input.begin(), c.input.end(), '\n')), 10);
    if (c.error.empty()) {
      EXPECT_NO_THROW(read_specified_deflections(f.ctx)) << c.input;
    } else {
      EXPECT_THROW(read_specified_deflections(f.ctx), AnalysisStop) << c.input;
      EXPECT_EQ(f.lines().back(), c.error);
    }
  }
}

// Records that meet at one station combine when they can both hold (a
// deflection and a slope there act as CASE 3; a repeat adds nothing); others
// are refused before any solving, naming the two records.
TEST(SpecifiedDeflections, ConflictingRecordsAreCombinedOrRefused) {
  struct Case {
    const char* name;
    std::string input;
    std::string error;  // empty: accepted
  };
  const std::string too_close =
      "     A SPECIFIED SLOPE NEEDS BOTH NEIGHBOURING STATIONS FREE OF "
      "OTHER CONDITIONS";
  // A slope at station j needs j - 1 and j + 1 for itself. Slopes at 2 and 5 take 1, 3 and 4, 6
  // and do not meet, but slopes at 3 and 5 both want 4. A deflection at 4 is clear of a slope at
  // 2, yet falls on a station needed by a slope at 3.
  const Case cases[] = {
      {"deflection and slope at one station", "1 0 0.5 0\n2 0 0 0.001\n", ""},
      {"a repeated deflection", "1 4 0.5 0\n1 4 0.5 0\n3 8 0 0\n", ""},
      {"slopes three stations apart", "2 2 0 0.001\n2 5 0 0.002\n", ""},
      {"slope and deflection two apart", "2 2 0 0.001\n1 4 0 0\n", ""},
      {"two deflections at one station", "1 0 0 0\n1 4 0.5 0\n3 4 0.25 0\n",
       "     ERROR STOP -- SPECIFIED DEFLECTIONS 2 AND 3 ASK FOR TWO DEFLECTIONS AT STATION 4"},
      {"two slopes at one station", "2 4 0 0.001\n3 4 0 0.002\n",
       "     ERROR STOP -- SPECIFIED DEFLECTIONS 1 AND 2 ASK FOR TWO SLOPES AT STATION 4"},
      {"slopes at neighbouring stations", "2 3 0 0.001\n2 4 0 0.001\n", too_close},
      {"slopes sharing a neighbour", "2 3 0 0.001\n2 5 0 0.001\n", too_close},
      {"slope beside a deflection", "2 3 0 0.001\n1 4 0 0\n", too_close},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f(c.input, static_cast<int>(std::count(c.input.begin(), c.input.end(), '\n')), 10);
    if (c.error.empty()) {
      EXPECT_NO_THROW(read_specified_deflections(f.ctx));
    } else {
      EXPECT_THROW(read_specified_deflections(f.ctx), AnalysisStop);
      EXPECT_EQ(f.lines().back(), c.error);
    }
  }
  // The table compares just the last report line, which for records too close together is the
  // general explanation. This lambda, called on the spot, returns the whole report so that the
  // line before it, naming the records and stations, can be checked too.
  const auto lines = [](const std::string& input) {
    Fixture f(input, 2, 10);
    EXPECT_THROW(read_specified_deflections(f.ctx), AnalysisStop);
    return f.lines();
  }("2 3 0 0.001\n2 4 0 0.001\n");
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2],
            "     ERROR STOP -- SPECIFIED DEFLECTIONS 1 AND 2 AT STATIONS 3 AND 4 ARE TOO CLOSE:");
}

// A deflection and a slope asked for at the top by two records both hold in the
// solution: a 10-station cantilever of EI 1.0E6 with 1 per station, clamped
// that way at the top and free at the toe.
TEST(SpecifiedDeflections, DeflectionAndSlopeRecordsAtOneStationBothHold) {
  Fixture f("1 0 0.5 0\n2 0 0 0.001\n", 2, 10);
  f.ctx.control.h = 12.0;
  f.ctx.control.closure_tolerance = 1.0;
  f.ctx.control.max_allowable_deflection = 1.0e9;
  read_specified_deflections(f.ctx);
  EXPECT_EQ(f.ctx.wall.condition[0], kFixedDeflectionWithSlope);
  // The two records merge into one condition for the solver, while specified_records still holds
  // both as they were read.
  ASSERT_EQ(f.ctx.wall.specified.size(), 1u);
  EXPECT_EQ(f.ctx.wall.specified_records.size(), 2u);
  WallModel& w = f.ctx.wall;
  // The reset comes before the stiffness and load are filled in, and after the reading, so the
  // specified deflection and slope have to survive it for the checks below to pass.
  reset_model(w, 10);
  for (int j = 0; j <= 10; ++j) {
    w.ei[j] = 1.0e6;
    w.q[j] = 1.0;
  }
  const SolveStats stats = solve(w, f.ctx.control);
  EXPECT_TRUE(stats.solved());
  EXPECT_NEAR(w.y[0], 0.5, 1e-12);
  // The slope at station 0 is the central difference across stations -1 and 1, which lie 2 * 12.0
  // = 24 apart; it therefore relies on the solved value at the fictitious station -1.
  EXPECT_NEAR((w.y[1] - w.y[-1]) / 24.0, 0.001, 1e-12);
}

// Unlike the other refusals, this one stops before even the leading blank line is written, so the
// report stays empty.
TEST(SpecifiedDeflections, NegativeCountEndsWithoutMessage) {
  Fixture f("", -1);
  EXPECT_THROW(read_specified_deflections(f.ctx), AnalysisStop);
  EXPECT_EQ(f.ctx.report.text(), "");
}

}  // namespace
}  // namespace korven

#include "input/control.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/run_context.h"
#include "engine/stops.h"
#include "support/run_fixture.h"

namespace korven {
namespace {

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
  EXPECT_EQ(f.ctx.wall.specified.size(), 3u);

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

TEST(SpecifiedDeflections, TwentyAcceptedTwentyOneRejectedBeforeReading) {
  Fixture ok(records(20, "1 3 0 0"), 20);
  EXPECT_NO_THROW(read_specified_deflections(ok.ctx));
  EXPECT_EQ(ok.ctx.wall.specified.size(), 20u);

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

TEST(SpecifiedDeflections, StationBeyondTheWallIsRejected) {
  Fixture f("1 11 0 0\n1 12 0 0\n", 2, 10);
  EXPECT_THROW(read_specified_deflections(f.ctx), AnalysisStop);
  EXPECT_EQ(
      f.lines().back(),
      "     ERROR STOP -- SPECIFIED DEFLECTION  2 AT STATION   12 LIES BEYOND THE END OF THE WALL");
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
       "     ERROR STOP -- SPECIFIED SLOPE  1 AT STATION   -1 MUST LIE ON STATIONS 0 TO  10"},
      {"1 0 0 0\n3 11 0 0\n",
       "     ERROR STOP -- SPECIFIED SLOPE  2 AT STATION   11 MUST LIE ON STATIONS 0 TO  10"},
      {"1 -1 0 0\n1 11 0 0\n", ""},
      {"3 0 0 0\n2 10 0 0\n", ""},
  };
  for (const Case& c : cases) {
    Fixture f(c.input, static_cast<int>(std::count(c.input.begin(), c.input.end(), '\n')), 10);
    if (c.error.empty()) {
      EXPECT_NO_THROW(read_specified_deflections(f.ctx)) << c.input;
    } else {
      EXPECT_THROW(read_specified_deflections(f.ctx), AnalysisStop) << c.input;
      EXPECT_EQ(f.lines().back(), c.error);
    }
  }
}

TEST(SpecifiedDeflections, NegativeCountEndsWithoutMessage) {
  Fixture f("", -1);
  EXPECT_THROW(read_specified_deflections(f.ctx), AnalysisStop);
  EXPECT_EQ(f.ctx.report.text(), "");
}

}  // namespace
}  // namespace korven

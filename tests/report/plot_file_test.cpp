// The plot data file of whole runs, read back block by block.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "support/plot_reader.h"
#include "support/run_fixture.h"

namespace korven {
namespace {

using testing::HostDir;
using testing::PlotReader;

// An English problem of N = 4 increments of 12 in with no wall sections, held
// at rest by zero deflections specified at every station -1..5 (a wall held by
// nothing has no solution). `first_record` has no specified deflections.
std::string problem(std::string first_record, int eop, int kmaxit = 10) {
  first_record.replace(first_record.find(' '), 3, " 7 ");
  return "T\n" + first_record + "\n4 12.0 5.0 0.001 0.0 12.0 48.0 " + std::to_string(kmaxit) +
         " 0 0 0\n1 -1 0 0\n1 0 0 0\n1 1 0 0\n1 2 0 0\n1 3 0 0\n1 4 0 0\n1 5 0 0\n" +
         std::to_string(eop) + "\n";
}

TEST(PlotFile, MinimalSingleProblem) {
  HostDir host("plot_minimal");
  host.prepare(problem("1 0 0 0 0 0 0 0 1 0 0 0 0 0 0", 0));
  host.run();
  // Free format: earth pressure option 0; the p-y block's unit system 1 and no
  // curves (p-y option 0); the result block's stage count 1, N + 1 = 5 rows and
  // unit system 1.
  std::vector<std::string> expected = {" 0", " 1 0", " 1 5 1"};
  // 7(1X,1P,E13.4): x in inches, then six zeros of a wall at rest.
  const std::string zero = "    0.0000E+00";
  for (const char* x : {"0.0000E+00", "1.2000E+01", "2.4000E+01", "3.6000E+01", "4.8000E+01"}) {
    std::string row = std::string("    ") + x;
    for (int k = 0; k < 6; ++k) row += zero;
    expected.push_back(row);
  }
  for (const char* l : {" 0", " 0", " 0"}) expected.emplace_back(l);  // NTB, wale flag, NST
  EXPECT_EQ(testing::split_lines(host.plot()), expected);
}

TEST(PlotFile, EndOfProblemNineMakesTheStageValueTwo) {
  HostDir host("plot_stages");
  host.prepare(problem("1 0 0 0 0 0 0 0 3 0 0 0 0 0 0", 9) +
               problem("1 0 0 0 0 0 0 0 3 0 0 0 0 0 0", 3));
  host.run();
  const auto problems = PlotReader(host.plot()).read();
  ASSERT_EQ(problems.size(), 2u);
  ASSERT_TRUE(problems[0].result && problems[1].result);
  EXPECT_EQ(problems[0].result->stage, 2);
  EXPECT_EQ(problems[1].result->stage, 3);
  EXPECT_EQ(problems[1].result->rows, 5);
}

TEST(PlotFile, NegativeEarthPressureOptionStartsWithTheCurveBlock) {
  HostDir host("plot_negative");
  host.prepare(problem("2 0 0 0 0 -1 0 0 1 0 0 0 0 0 0", 0));
  host.run();
  const auto lines = testing::split_lines(host.plot());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], " 2 0");
}

// A 4 ft cantilever (clamped at station 4) with 1000 lb at its top and an
// iteration limit of 1: the first solve always changes, so it is not closed.
const std::string kFailingCantilever =
    "Cantilever\n1 1 1 1 0 0 0 0 1 0 0 0 0 0 0\n4 12.0 5.0 0.001 0.0 12.0 48.0 1 0 0 0\n"
    "3 4 0.0 0.0\n"
    "0.0 4.0 1\n"
    "0 0 0 0\n'PLATE'\n12 0 0 0 0 0 0 0\n0 0 0 1000 0 0 0 0 29000000 0 0 0\n"
    "0 0 0 0 0 0 0 0 0\n'NONE'\n"
    "0 0\n"
    "1\n1 0 0 1000 0 0\n"
    "0\n"
    "0\n";

TEST(PlotFile, FailedProblemWritesItsOneLine) {
  HostDir host("plot_failed");
  host.prepare(problem("1 0 0 0 0 0 0 0 1 0 0 0 0 0 0", 9) + kFailingCantilever);
  const RunResult r = host.run();
  ASSERT_EQ(r.problems.size(), 2u);
  EXPECT_EQ(r.problems[1].outcome, ProblemOutcome::NotClosed);
  const auto lines = testing::split_lines(host.plot());
  // The row count is that of the last problem with results (5 rows).
  EXPECT_EQ(lines.back(), " 0 5 1");
  const auto problems = PlotReader(host.plot()).read();
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_TRUE(problems[1].result->failed);
  EXPECT_EQ(problems[0].result->stage, 2);
}

TEST(PlotFile, ErrorInTheSecondProblemKeepsTheFirstProblemsResults) {
  HostDir host("plot_error");
  host.prepare(problem("1 0 0 0 0 0 0 0 1 0 0 0 0 0 0", 9) +
               "T\n1 0 0 0 0 0 0 0 1 0 0 0 0 0 0\n4 12.0 5.0 0.001 0.0 12.0 48.0 oops 0 0 0\n0\n");
  const RunResult r = host.run();
  EXPECT_TRUE(r.input_error);
  const auto problems = PlotReader(host.plot()).read();
  // Problem 1's blocks, then the end-of-run block with the rows still held
  // (problem 2 stopped before its earth pressure block).
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].result->stage, 2);
  EXPECT_FALSE(problems[1].pressure);
  ASSERT_TRUE(problems[1].result);
  EXPECT_EQ(problems[1].result->rows, 5);
  EXPECT_EQ(problems[1].result->result_rows, problems[0].result->result_rows);
}

TEST(PlotFile, ErrorBeforeAnyResultsWritesNoResultBlock) {
  HostDir host("plot_noresults");
  host.prepare("T\n1 0 0 0 0 0 0 0 1 0 0 0 0 0 0\n4 12.0 5.0 0.001 0.0 12.0 48.0 x 0 0 0\n0\n");
  host.run();
  EXPECT_EQ(host.plot(), "");
}

// Every example's plot data file parses back, and its result rows agree with the
// station table of its report.
TEST(PlotFile, EveryExampleReadsBackAndAgreesWithTheReport) {
  const std::filesystem::path examples = std::filesystem::path(KORVEN_SOURCE_DIR) / "examples";
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(examples)) {
    if (entry.path().extension() != ".dat") continue;
    HostDir host("plot_example");
    host.prepare(testing::read_file(entry.path()));
    const RunResult r = host.run();
    if (!r.problems.empty() && r.problems.back().outcome == ProblemOutcome::EchoOnly) {
      EXPECT_EQ(host.plot(), "") << entry.path();  // nothing was solved
      continue;
    }
    // An example needing a soil model this build lacks cannot run here.
    const auto problems = PlotReader(host.plot()).read();
    ASSERT_FALSE(problems.empty()) << entry.path();
    const testing::PlotProblem& last = problems.back();
    ASSERT_TRUE(last.result) << entry.path();
    if (last.result->failed) continue;
    // The last station table of the report.
    const auto report = host.report_lines();
    int table = -1;
    for (int i = 0; i < static_cast<int>(report.size()); ++i) {
      if (report[static_cast<std::size_t>(i)].rfind("   STA I      X", 0) == 0) table = i;
    }
    ASSERT_GE(table, 0) << entry.path();
    const bool english = r.problems.empty() || last.result->unit == 1;
    for (std::size_t k = 0; k < last.result->result_rows.size(); ++k) {
      std::istringstream row(report[static_cast<std::size_t>(table) + 3 + k]);
      double sta, x, y, slope, m, v, soil, f, ei;
      row >> sta >> x >> y >> slope >> m >> v >> soil >> f >> ei;
      const auto& p = last.result->result_rows[k];
      const auto close = [](double a, double b) {
        return std::fabs(a - b) <= 1e-3 * std::fabs(b) + 1e-30;
      };
      EXPECT_TRUE(close(p[0], english ? x * 12.0 : x)) << entry.path() << " row " << k;
      EXPECT_TRUE(close(p[1], y)) << entry.path() << " row " << k;
      EXPECT_TRUE(close(p[2], m)) << entry.path() << " row " << k;
      EXPECT_TRUE(close(p[3], v)) << entry.path() << " row " << k;
      EXPECT_TRUE(close(p[4], f)) << entry.path() << " row " << k;
      EXPECT_TRUE(close(p[5], ei)) << entry.path() << " row " << k;
      EXPECT_TRUE(close(p[6], soil)) << entry.path() << " row " << k;
    }
    ++checked;
  }
  EXPECT_GE(checked, 5);
}

}  // namespace
}  // namespace korven

// A deck whose second problem is cut short: whatever record the file ends in,
// the first problem's finished results stay whole and the run ends cleanly.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/plot_reader.h"
#include "support/run_fixture.h"

namespace korven {
namespace {

using testing::HostDir;
using testing::PlotReader;
using testing::read_file;
using testing::split_lines;

const std::string kEndOfAnalysis = "     END OF ANALYSIS" + std::string(29, ' ');

// Lines of the tied-back wall example: load records, restraints, two tie
// backs, a strut and wales, so a cut can fall inside every support group.
std::vector<std::string> example_lines() {
  const std::string text =
      read_file(std::string(KORVEN_SOURCE_DIR) + "/examples/tied-back-wall.dat");
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string join(const std::vector<std::string>& lines, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += lines[i] + "\n";
  return text;
}

struct Deck {
  std::string first;                // problem 1, ending in end-of-problem 9
  std::vector<std::string> second;  // problem 2, ending in end-of-problem 0
};

Deck two_problem_deck() {
  std::vector<std::string> lines = example_lines();
  EXPECT_EQ(lines.back(), "0");
  Deck d;
  lines.back() = "9";  // stage count 1: a long-term problem follows
  d.first = join(lines, lines.size());
  lines.front() = "Same wall, long term";
  lines.back() = "0";
  d.second = lines;
  return d;
}

// The report with its host folder, which differs from run to run, named HOST.
std::string without_folder(std::string report, const HostDir& host) {
  const std::string folder = host.dir().string();
  for (std::size_t at = report.find(folder); at != std::string::npos;
       at = report.find(folder, at)) {
    report.replace(at, folder.size(), "HOST");
  }
  return report;
}

struct Reference {
  std::string report_head;  // problem 1's part of the report, frame to results
  testing::PlotProblem plot;
};

// Problem 1 run on its own: its report without the closing lines, its plot blocks.
Reference problem_one_alone(const Deck& d) {
  HostDir host("cut_reference");
  std::string alone = d.first;
  alone.replace(alone.size() - 2, 2, "0\n");
  host.prepare(alone);
  const RunResult r = host.run();
  EXPECT_EQ(r.status, RunStatus::Completed);
  std::string report = without_folder(host.report(), host);
  const std::string closing = "\r\n\r\n" + kEndOfAnalysis + "\r\n";
  EXPECT_EQ(report.substr(report.size() - closing.size()), closing);
  report.resize(report.size() - closing.size());
  std::vector<testing::PlotProblem> plot = PlotReader(host.plot()).read();
  EXPECT_EQ(plot.size(), 1u);
  return {report, plot.front()};
}

TEST(CutDeck, TheWholeDeckRunsBothProblems) {
  const Deck d = two_problem_deck();
  HostDir host("cut_whole");
  host.prepare(d.first + join(d.second, d.second.size()));
  const RunResult r = host.run();
  EXPECT_EQ(r.status, RunStatus::Completed);
  EXPECT_FALSE(r.input_error);
  ASSERT_EQ(r.problems.size(), 2u);
  EXPECT_EQ(r.problems[1].outcome, ProblemOutcome::Completed);
}

// Cut after 0, 1, ... lines of problem 2: every record boundary, the title's
// and the end-of-problem record's included.
TEST(CutDeck, ProblemOneSurvivesACutAtEveryRecordOfProblemTwo) {
  const Deck d = two_problem_deck();
  const Reference ref = problem_one_alone(d);
  const std::size_t first_lines = example_lines().size();
  for (std::size_t kept = 0; kept < d.second.size(); ++kept) {
    SCOPED_TRACE("problem 2 cut after " + std::to_string(kept) + " lines");
    HostDir host("cut_" + std::to_string(kept));
    host.prepare(d.first + join(d.second, kept));
    const RunResult r = host.run();
    EXPECT_EQ(r.status, RunStatus::Completed);
    EXPECT_TRUE(r.input_error);
    ASSERT_GE(r.problems.size(), 1u);
    EXPECT_EQ(r.problems[0].outcome, ProblemOutcome::Completed);

    // The report: problem 1 as it is alone, then the read error naming the end
    // of the file, then the closing lines.
    const std::string report = without_folder(host.report(), host);
    ASSERT_EQ(report.substr(0, ref.report_head.size()), ref.report_head);
    const std::vector<std::string> lines = split_lines(report);
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines.back(), kEndOfAnalysis);
    const std::string error = lines[lines.size() - 5];
    // At the end of the file a read error names the file's last line.
    const std::string last_line = std::to_string(first_lines + kept);
    EXPECT_EQ(
        error.rfind("     ERROR STOP -- INPUT DATA FILE LINE " + last_line + ": EXPECTED ", 0), 0u)
        << error;
    EXPECT_NE(error.find(", FOUND END OF FILE"), std::string::npos) << error;
    EXPECT_EQ(lines[lines.size() - 4].rfind("     WHILE READING ", 0), 0u);
    EXPECT_EQ(split_lines(read_file(host.path("monitor.mon"))).back(), kEndOfAnalysis);

    // The plot data file: problem 1's blocks as alone, then a last result block
    // whose counts match the lines that follow them (the reader checks each).
    std::vector<testing::PlotProblem> plot;
    ASSERT_NO_THROW(plot = PlotReader(host.plot()).read());
    ASSERT_EQ(plot.size(), 2u);
    ASSERT_TRUE(plot[0].result && ref.plot.result);
    EXPECT_EQ(plot[0].result->stage, 2);  // end-of-problem 9 between problems
    EXPECT_EQ(plot[0].result->result_rows, ref.plot.result->result_rows);
    EXPECT_EQ(plot[0].result->tie_backs, ref.plot.result->tie_backs);
    EXPECT_EQ(plot[0].result->struts, ref.plot.result->struts);
    ASSERT_TRUE(plot[1].result);
    if (kept + 1 < d.second.size()) {
      // Problem 2 was never solved: the rows held are still problem 1's.
      EXPECT_EQ(plot[1].result->result_rows, ref.plot.result->result_rows);
    } else {
      // Only its end-of-problem record is missing: problem 2 was solved.
      ASSERT_EQ(r.problems.size(), 2u);
      EXPECT_EQ(r.problems[1].outcome, ProblemOutcome::Completed);
    }
  }
}

}  // namespace
}  // namespace korven

// The problem loop, the report frame and the control echo, checked line by line
// against lines written by hand from the layouts.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "support/run_fixture.h"

namespace korven {
namespace {

using testing::count_lines;
using testing::find_line;
using testing::HostDir;

// The count must not be negative: the cast would turn it into a huge length and the string
// constructor would throw.
std::string sp(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}
// Fills on the right to width w, as a fixed-width title field prints. The text must not be longer
// than w, since the unsigned difference would wrap round. "Minimal wall" has 12 characters, so a
// width of 70 adds 58 blanks.
std::string pad(const std::string& s, std::size_t w) {
  return s + std::string(w - s.size(), ' ');
}

// Four records: the title, fifteen control integers, eleven control values and the end-of-problem
// number. The leading 1 selects English units and the ninth integer is the stage count. Ten
// increments of 12 in make up the 120 in wall height, and the eighth value of the third line, 50,
// is KMAXIT.
const std::string kMinimal =
    "Minimal wall\n"
    "1 0 0 0 0 0 0 0 1 0 0 0 0 0 0\n"
    "10 12.0 5.0 0.001 0.0 12.0 120.0 50 0 0 0\n"
    "0\n";

// The run completes although its only problem fails in the solve: the run status and the problem
// outcome are separate results, and both are checked here.
TEST(Driver, MinimalProblemWritesFrameEchoAndEnd) {
  HostDir host("minimal");
  host.prepare(kMinimal);
  const RunResult r = host.run();
  EXPECT_EQ(r.status, RunStatus::Completed);
  EXPECT_FALSE(r.input_error);
  ASSERT_EQ(r.problems.size(), 1u);

  // These rules differ in offset and length as well as in character, 73 signs after 5 blanks
  // against 50 stars after 6, so they cannot be built from one string.
  const std::string eq = sp(5) + std::string(73, '=');
  const std::string dash = sp(5) + std::string(73, '-');
  const std::string stars = sp(6) + std::string(50, '*');
  // Blanks count: an empty string and a line of 20 blanks are different lines of the report. The
  // folder is asked of the fixture at run time, because the frame prints the path the run was
  // given.
  std::vector<std::string> expected = {
      eq,
      "",
      // A12 of the fixture's version "1.0".
      sp(20) + "  KORVEN for Windows, Version 1.0         ",
      "",
      sp(20) + "   A Program for the Analysis of ",
      sp(20) + "   Flexible Retaining Walls ",
      "",
      eq,
      "",
      "",
      "     Path to file locations      : " + host.dir().string() + "/",
      "     Name of input data file     : input.dat",
      "     Name of output file         : report.out",
      "     Name of plot output file    : plot.plt",
      "",
      dash,
      sp(26) + "Time and Date of Analysis",
      dash,
      "",
      // A,1X,I2.2,', ',I4,5X,'Time:  ',I2.2,':',I2.2,':',I2.2 of the fixture's
      // clock, 2024-03-05 09:07:03.
      sp(15) + "Date:  March 05, 2024     Time:  09:07:03",
      "",
      "",
      sp(6) + pad("Minimal wall", 70),
      "",
      "",
      stars,
      "      *        PROGRAM CONTROL PARAMETERS              *",
      stars,
      "",
      // Each count as I2 of the first control record's zeros.
      "      NO OF POINTS FOR SPECIFIED DEFLECTIONS AND SLOPES  =  0",
      "      NO OF WALL SECTIONS                                =  0",
      "      NO OF CROSS SECTIONS                               =  0",
      "      GENERATE EARTH PRESSURE INTERNALLY                 =  0",
      "      GENERATE SOIL RESISTANCE (P-Y) CURVES INTERNALLY   =  0",
      "      NO OF P-Y MODIFICATION FACTORS FOR GEN. P-Y CURVES =  0",
      "      NO OF USER-SPECIFIED SOIL RESISTANCE (P-Y) CURVES  =  0",
      "      NO OF TIE BACKS                                    =  0",
      "      NO OF STRUTS/RAKERS                                =  0",
      "",
      "",
      // F10.3,A3: 120 in of wall height shown as 10 ft; I10: N = 10; F10.3,A3: h = 12 in.
      "      HEIGHT OF WALL                                     =     10.000 FT",
      "      NUMBER OF INCREMENTS                               =         10",
      "      INCREMENT LENGTH                                   =     12.000 IN",
      // F10.3: 5 in; 1P,E10.3: 0.001 in; I10: KMAXIT = 50.
      "      MAXIMUM ALLOWABLE DEFLECTION                       =      5.000 IN",
      "      DEFLECTION CLOSURE TOLERANCE                       =  1.000E-03 IN",
      "      MAXIMUM NUMBER OF ITERATIONS                       =         50",
      "",
      sp(20),  // no specified deflections
      "",
      sp(20),  // no wall sections
      "",
      sp(6) + pad("Minimal wall", 70),
      // A wall with no stiffness, load or spring is held by nothing: every row of
      // its equations is empty, the first at station -1, so the first solve fails.
      "",
      "",
      "     RESULTS",
      "     -------",
      "     NUMBER OF ITERATIONS :   1",  // I3
      "",
      "     ***** SOLUTION FAILED -- SINGULAR EQUATIONS AT STATION -1 *****",
      "     ***** THE SUPPORTS, RESTRAINTS, SOIL AND SPECIFIED DEFLECTIONS DO NOT HOLD THE WALL "
      "*****",
      "",
      "",
      "     END OF ANALYSIS" + sp(29),
  };
  // Comparing the whole vector also catches a line that is added, dropped or moved, which
  // searching for single lines would miss.
  EXPECT_EQ(host.report_lines(), expected);
  ASSERT_EQ(r.problems.size(), 1u);
  EXPECT_EQ(r.problems[0].outcome, ProblemOutcome::Failed);
  // No monitoring row for a solve that failed; the outcome lines as in the report.
  EXPECT_EQ(
      host.monitor_lines(),
      (std::vector<std::string>{
          "", "", sp(6) + pad("Minimal wall", 70), "", "", "     ITERATION MONITORING",
          "     --------------------", "",
          "    ITER     NODES      MAX. CHANGE     DEF.        DEF.        DEF.        DEF. ",
          "            EXC. TOL.    DEFLECTION    NODE 0      NODE 1      NODE 2      NODE 3",
          "    ----    ---------   -----------    ------      ------      ------      ------", "",
          "     ***** SOLUTION FAILED -- SINGULAR EQUATIONS AT STATION -1 *****",
          "     ***** THE SUPPORTS, RESTRAINTS, SOIL AND SPECIFIED DEFLECTIONS DO NOT HOLD THE "
          "WALL *****",
          "", "", "     END OF ANALYSIS" + sp(29)}));
}

// Builds a four-line deck with no sections, loads or supports. The stage count becomes the ninth
// control integer and eop the closing record, which decides whether another problem is read. The
// geometry is 4 increments of 12 in, 48 in high, with KMAXIT 0. Decks can be joined by plain
// concatenation because each one ends in a newline.
std::string problem(const std::string& title, int stage_count, int eop) {
  return title + "\n1 0 0 0 0 0 0 0 " + std::to_string(stage_count) +
         " 0 0 0 0 0 0\n4 12.0 5.0 0.001 0.0 12.0 48.0 0 0 0 0\n" + std::to_string(eop) + "\n";
}

// With a stage count of 3, the closing records 1 and 2 each lead on to another stage and 3 ends
// the run. The later titles differ from the first so that printing them by mistake would show.
TEST(Driver, StagedRunNumbersStagesWithTheFirstTitle) {
  HostDir host("staged");
  host.prepare(problem("First stage", 3, 1) + problem("Second", 3, 2) + problem("Third", 3, 3));
  host.run();
  const auto lines = host.report_lines();
  const std::string title = pad("First stage", 70);
  // The banner is printed once per problem, hence 3. Each stage title is expected twice, ahead of
  // the control echo and ahead of the results.
  EXPECT_EQ(count_lines(lines, sp(20) + "  KORVEN for Windows, Version 1.0         "), 3);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(count_lines(lines, "      Stage No : " + std::to_string(k) + "  " + title), 2) << k;
  }
  // The closing line belongs to the run and not to a stage: three problems still give one, and it
  // has to be the last line.
  EXPECT_EQ(count_lines(lines, "     END OF ANALYSIS" + sp(29)), 1);
  EXPECT_EQ(lines.back(), "     END OF ANALYSIS" + sp(29));
  const auto mon = host.monitor_lines();
  // The monitor heads each problem with its title once, where the report does so twice.
  EXPECT_EQ(count_lines(mon, "      Stage No : 2  " + title), 1);
  EXPECT_EQ(count_lines(mon, "     END OF ANALYSIS" + sp(29)), 1);
  // A later problem's frame follows two empty lines.
  const int second_banner = find_line(lines, sp(5) + std::string(73, '='), 8);
  // The first frame has its rules at indices 0 and 7, so a search from 8 lands on the second
  // problem's opening rule. The bound also stops a result of -1, nothing found, before it is used
  // to index the two lines above.
  ASSERT_GT(second_banner, 2);
  EXPECT_EQ(lines[static_cast<std::size_t>(second_banner) - 1], "");
  EXPECT_EQ(lines[static_cast<std::size_t>(second_banner) - 2], "");
}

// A closing record of 9 lets a further problem follow a single-stage one. That problem's own title
// is read but not printed; the first title appears in its place behind the "Long Term" label.
TEST(Driver, LongTermProblemsPrintOnlyTheFirstTitle) {
  HostDir host("longterm");
  host.prepare(problem("Main analysis", 1, 9) + problem("Never printed", 1, 0));
  const RunResult r = host.run();
  EXPECT_EQ(r.problems.size(), 2u);
  const std::string report = host.report();
  // Searched in the raw report text, so the unused title is caught anywhere in a line and not just
  // as a line of its own.
  EXPECT_EQ(report.find("Never printed"), std::string::npos);
  const auto lines = host.report_lines();
  EXPECT_EQ(count_lines(lines, sp(6) + pad("Main analysis", 70)), 2);
  EXPECT_EQ(count_lines(lines, "      Long Term :  " + pad("Main analysis", 70)), 2);
}

// Five characters more than the title field holds. The cut title is expected in both places where
// a problem prints it.
TEST(Driver, TitleIsCutTo70Characters) {
  HostDir host("longtitle");
  const std::string title(75, 'T');
  host.prepare(problem(title, 1, 0));
  host.run();
  EXPECT_EQ(count_lines(host.report_lines(), sp(6) + std::string(70, 'T')), 2);
}

// Unit code 2 with 8 increments of 0.5 m gives the height of 4.0 m, which is echoed unchanged,
// whereas the English echo turns 120 in into 10 ft.
TEST(Driver, SiGeometryEchoAndZeroIterations) {
  HostDir host("si");
  host.prepare("SI wall\n2 0 0 0 0 0 0 0 1 0 0 0 0 0 0\n8 0.5 0.1 0.0001 0 1 4.0 0 0 0 0\n0\n");
  host.run();
  const auto lines = host.report_lines();
  // F10.3,A3 with the SI length label "  M": SI heights are not converted.
  EXPECT_GE(
      find_line(lines, "      HEIGHT OF WALL                                     =      4.000  M"),
      0);
  EXPECT_GE(
      find_line(lines, "      INCREMENT LENGTH                                   =      0.500  M"),
      0);
  // KMAXIT is 0 in this deck, and the deflection limit is then left out of the echo. The minimal
  // deck, with KMAXIT 50, does print it.
  EXPECT_EQ(host.report().find("MAXIMUM ALLOWABLE DEFLECTION"), std::string::npos);
}

// The second problem differs from the first in its KMAXIT of -1. It follows a closing record of 9,
// so its heading is "Long Term" with the title "One".
TEST(Driver, NegativeKmaxitEndsTheRunAfterTheGeometryEcho) {
  HostDir host("kmaxit");
  host.prepare(problem("One", 1, 9) +
               "Two\n1 0 0 0 0 0 0 0 1 0 0 0 0 0 0\n4 12.0 5.0 0.001 0.0 12.0 48.0 -1 0 0 0\n0\n");
  const RunResult r = host.run();
  EXPECT_FALSE(r.input_error) << "a negative KMAXIT ends the run without an error message";
  // The stopped problem is still recorded, with the outcome EchoOnly, so a caller sees two results
  // and not one.
  ASSERT_EQ(r.problems.size(), 2u);
  EXPECT_EQ(r.problems[1].outcome, ProblemOutcome::EchoOnly);
  const auto lines = host.report_lines();
  // Both problems print the same increment length line. The inner search finds the second
  // problem's heading and the outer one starts from there, so the match is not the first problem's
  // line.
  const int last_geometry =
      find_line(lines, "      INCREMENT LENGTH                                   =     12.000 IN",
                find_line(lines, "      Long Term :  " + pad("One", 70)));
  ASSERT_GT(last_geometry, 0);
  // Comparing everything after the geometry shows that no iteration limits, results or second
  // title come between it and the closing lines.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + last_geometry + 1, lines.end()),
            (std::vector<std::string>{"", "", "     END OF ANALYSIS" + sp(29)}));
}

// A 4 ft plate (EI 2.9E10 lb-in2) with 1000 lb at its top and nothing to hold
// it, in a single pass: the equations cannot hold it, and the problem fails
// in the report, the monitor, the summary and the plot data file.
TEST(Driver, AWallTheEquationsCannotHoldFails) {
  // The section's 1000 in4 times the modulus of 29000000 psi gives the stiffness of 2.9E10. KMAXIT
  // 0 asks for the single pass.
  HostDir host("singular");
  host.prepare(
      "Free plate\n1 0 1 1 0 0 0 0 1 0 0 0 0 0 0\n4 12.0 5.0 0.001 0.0 12.0 48.0 0 0 0 0\n"
      "0.0 4.0 1\n0 0 0 0\n'PLATE'\n12 0 0 0 0 0 0 0\n0 0 0 1000 0 0 0 0 29000000 0 0 0\n"
      "0 0 0 0 0 0 0 0 0\n'NONE'\n0 0\n1\n1 0 0 1000 0 0\n0\n0\n");
  const RunResult r = host.run();
  ASSERT_EQ(r.problems.size(), 1u);
  EXPECT_EQ(r.problems[0].outcome, ProblemOutcome::Failed);
  // A match at position 0 checks only how the text begins, which leaves the station number free.
  EXPECT_EQ(r.problems[0].failure.rfind("SINGULAR EQUATIONS AT STATION ", 0), 0u)
      << r.problems[0].failure;
  // The expected line is built from the failure text in the result, so the report and the monitor
  // must both carry the same wording and station as the summary.
  const std::string line = "     ***** SOLUTION FAILED -- " + r.problems[0].failure + " *****";
  const auto lines = host.report_lines();
  const int at = find_line(lines, line);
  ASSERT_GT(at, 0) << host.report();
  EXPECT_EQ(lines[static_cast<std::size_t>(at) + 1],
            "     ***** THE SUPPORTS, RESTRAINTS, SOIL AND SPECIFIED DEFLECTIONS DO NOT HOLD THE "
            "WALL *****");
  // A failed solve must not also announce completion; -1 is the search's answer for a line that is
  // absent.
  EXPECT_EQ(find_line(lines, "     ***** ANALYSIS COMPLETED *****"), -1);
  EXPECT_GE(find_line(host.monitor_lines(), line), 0);
  // The failed-problem line: 0, the row count (no problem had results), units.
  EXPECT_EQ(testing::split_lines(host.plot()).back(), " 0 0 1");
}

TEST(Driver, ReadErrorsNameTheLineAndTheRecordGroup) {
  HostDir host("readerror");
  host.prepare("Bad\n1 0 0 0 0 0 0 0 1 0 0 0 0 0 0\n4 2.0 5.0 0.001 0.0 12.0 48.0 2.0 0 0 0\n0\n");
  const RunResult r = host.run();
  EXPECT_TRUE(r.input_error);
  const auto lines = host.report_lines();
  // The indices below count back from the end in unsigned arithmetic, so a shorter report would
  // wrap them round.
  ASSERT_GE(lines.size(), 5u);
  // KMAXIT, the eighth value of line 3, is written "2.0".
  EXPECT_EQ(lines[lines.size() - 5],
            "     ERROR STOP -- INPUT DATA FILE LINE 3: EXPECTED AN INTEGER, FOUND 2.0");
  EXPECT_EQ(lines[lines.size() - 4], "     WHILE READING THE SECOND CONTROL RECORD");
  EXPECT_EQ(lines.back(), "     END OF ANALYSIS" + sp(29));
}

// The deck stops after the second control record. The missing closing number is reported as an
// input error, yet the report still ends with its usual closing line.
TEST(Driver, MissingEndOfProblemRecordEndsTheRun) {
  HostDir host("eof");
  host.prepare("Short\n1 0 0 0 0 0 0 0 1 0 0 0 0 0 0\n4 2.0 5.0 0.001 0.0 12.0 48.0 0 0 0 0\n");
  const RunResult r = host.run();
  EXPECT_TRUE(r.input_error);
  EXPECT_NE(host.report().find("FOUND END OF FILE"), std::string::npos);
  EXPECT_EQ(host.report_lines().back(), "     END OF ANALYSIS" + sp(29));
}

// These values read correctly as numbers and are refused for their range, so the messages name the
// rule broken and give no line number or record group.
TEST(Driver, ControlValuesAreRejectedWithAClearLine) {
  struct Case {
    const char* name;
    const char* first;
    const char* second;
    const char* message;
  };
  // Each row changes one value of the same base deck: the unit code to 3, the increments to 409 or
  // 0, or the increment length to 0.0. The name serves as both the host folder and the failure
  // label.
  const Case cases[] = {
      {"unit3", "3 0 0 0 0 0 0 0 1 0 0 0 0 0 0", "4 2.0 5.0 0.001 0 12 48 0 0 0 0",
       "     ERROR STOP -- UNIT SYSTEM CODE MUST BE 1 (ENGLISH) OR 2 (SI)"},
      {"n409", "1 0 0 0 0 0 0 0 1 0 0 0 0 0 0", "409 2.0 5.0 0.001 0 12 48 0 0 0 0",
       "     TOO MUCH DATA FOR AVAILABLE STORAGE"},
      {"n0", "1 0 0 0 0 0 0 0 1 0 0 0 0 0 0", "0 2.0 5.0 0.001 0 12 48 0 0 0 0",
       "     ERROR STOP -- NUMBER OF INCREMENTS MUST BE AT LEAST 1"},
      {"h0", "1 0 0 0 0 0 0 0 1 0 0 0 0 0 0", "4 0.0 5.0 0.001 0 12 48 0 0 0 0",
       "     ERROR STOP -- INCREMENT LENGTH MUST BE GREATER THAN ZERO"},
  };
  for (const Case& c : cases) {
    HostDir host(c.name);
    host.prepare(std::string("T\n") + c.first + "\n" + c.second + "\n0\n");
    const RunResult r = host.run();
    EXPECT_TRUE(r.input_error) << c.name;
    const auto lines = host.report_lines();
    const int at = find_line(lines, c.message);
    // Guards the two look-backs below: a message that is not found gives -1, and one at index 0 or
    // 1 has no two lines above it.
    ASSERT_GE(at, 2) << c.name;
    EXPECT_EQ(lines[static_cast<std::size_t>(at) - 1], "") << c.name;
    EXPECT_EQ(lines[static_cast<std::size_t>(at) - 2], "") << c.name;
    EXPECT_EQ(lines.back(), "     END OF ANALYSIS" + sp(29)) << c.name;
  }
}

// The decks differ in unit system, geometry and KMAXIT, so state shared between runs would show up
// as wrong labels or numbers in one of the reports.
TEST(Driver, TwoRunsOnTwoThreadsDoNotInterfere) {
  HostDir a("thread_a");
  HostDir b("thread_b");
  a.prepare(problem("English wall", 1, 0));
  b.prepare("SI wall\n2 0 0 0 0 0 0 0 1 0 0 0 0 0 0\n8 0.5 0.1 0.0001 0 1 4.0 10 0 0 0\n0\n");
  // Each deck first runs by itself to give the reference text. The later rounds reuse the same
  // folders, so a repeated run must also leave exactly the same report.
  a.run();
  b.run();
  const std::string a_alone = a.report();
  const std::string b_alone = b.report();
  // Thread timing varies, so the pair is run four times. Both threads start before either is
  // joined, and the reports are read only after both joins, when the runs have finished.
  for (int round = 0; round < 4; ++round) {
    std::thread ta([&] { a.run(); });
    std::thread tb([&] { b.run(); });
    ta.join();
    tb.join();
    EXPECT_EQ(a.report(), a_alone);
    EXPECT_EQ(b.report(), b_alone);
  }
}

// Whole analyses (generated earth pressure and p-y curves through their hand-off
// files) on two threads give the reports and plot files they give alone.
TEST(Driver, TwoExampleAnalysesOnTwoThreadsDoNotInterfere) {
  const std::filesystem::path examples = std::filesystem::path(KORVEN_SOURCE_DIR) / "examples";
  HostDir a("thread_sand");
  HostDir b("thread_clay");
  a.prepare(testing::read_file(examples / "cantilever-sand.dat"));
  b.prepare(testing::read_file(examples / "layered-all-soil-types.dat"));
  a.run();
  b.run();
  const std::string a_report = a.report(), a_plot = a.plot();
  const std::string b_report = b.report(), b_plot = b.plot();
  // Without this check, two analyses that fail alike alone and together would compare equal and
  // the test would pass without covering a full solve.
  ASSERT_NE(a_report.find("ANALYSIS COMPLETED"), std::string::npos);
  ASSERT_NE(b_report.find("ANALYSIS COMPLETED"), std::string::npos);
  for (int round = 0; round < 3; ++round) {
    std::thread ta([&] { a.run(); });
    std::thread tb([&] { b.run(); });
    ta.join();
    tb.join();
    // The plot files are compared as well as the reports, since a mix-up between the runs could
    // reach one output and not the other.
    EXPECT_EQ(a.report(), a_report);
    EXPECT_EQ(a.plot(), a_plot);
    EXPECT_EQ(b.report(), b_report);
    EXPECT_EQ(b.plot(), b_plot);
  }
}

}  // namespace
}  // namespace korven

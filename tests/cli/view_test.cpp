// The HTML view: reading plot data files whole or damaged, the facts taken from
// the report, the page's data, and `korven view` / `korven run --html` as a
// user runs them. What the page looks like is tested in a real browser
// (tests/view/browser_test.mjs).

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/run_fixture.h"
#include "view/page.h"
#include "view/plot_data.h"
#include "view/report_facts.h"

namespace korven {
namespace {

using testing::HostDir;
using testing::read_file;
using view::read_plot_data;

// Nine values make one earth pressure row. The third is the only 1.0 that the reading test looks
// up, as rows[0][2].
const std::string kPressureRow =
    "   0.00000E+00   0.10000E+01   0.10000E+01   0.00000E+00   0.00000E+00   0.00000E+00   "
    "0.00000E+00   0.00000E+00   0.00000E+00\n";
// Station rows at 0, 6 and 12 in (h = 6 in).
const std::string kStationRow =
    "    0.0000E+00    1.0000E-01   -2.0000E+03    4.0000E+02    1.0000E+01    2.4480E+09   "
    "-5.0000E+00\n";
// Opens with kStationRow itself, and the three rows have the same length. The damage tests depend
// on both: the position of this text plus two row lengths is a cut exactly between the second and
// third row.
const std::string kStationRows =
    kStationRow +
    "    6.0000E+00    8.0000E-02   -1.0000E+03    3.0000E+02    1.0000E+01    2.4480E+09   "
    "-4.0000E+00\n"
    "    1.2000E+01    6.0000E-02    0.0000E+00    2.0000E+02    1.0000E+01    2.4480E+09   "
    "-3.0000E+00\n";
// Ten values, used for tie backs and struts alike. Counting from 0, index 1 is 10 and index 8 is
// -23810, the two the reading test checks.
const std::string kSupportRow =
    "      1     10     5.000E+00         8.0000E+00         1.5000E+00         1.5000E+01"
    "        -2.8750E+03        -2.9760E+03        -2.3810E+04         2.0000E+04\n";
// Seven values, so a wale row is three shorter than a support row and the two cannot stand in for
// each other.
const std::string kWaleRow =
    "      1      2     5.000E+00         8.0000E+00         1.0000E+03         1.2500E+02"
    "         0.0000E+00\n";

// A staged run: problem 1 with earth pressure, one user curve and a full result
// block with a tie back, a strut and wales; problem 2 failed.
std::string staged_plot() {
  // Problem 1 starts here with its pressure header and two rows. The order of the blocks below is
  // the file's own layout, so text moved between these lines no longer describes the same run.
  std::string t = " 2 1\n" + kPressureRow + kPressureRow;
  // One curve at 96 with two points, deflection before resistance: (-1, 50) and (1, -50). In the
  // first header the second number is the curve count.
  t += " 1 1\n 96 2\n -1 50\n 1 -50\n";
  // The result header reads stage 2, then three station rows, so the count must follow any change
  // to kStationRows.
  t += " 2 3 1\n" + kStationRows;
  // Four lists, each led by its own count of 1, with support and wale rows in turn.
  t += " 1\n" + kSupportRow + " 1\n" + kWaleRow + " 1\n" + kSupportRow + " 1\n" + kWaleRow;
  // The header promises three rows but none follow, and problem 2 has no other block. This is how
  // a failed problem looks in the file.
  t += " 0 3 1\n";
  return t;
}

TEST(ViewPlotData, ReadsEveryBlockOfAStagedRun) {
  const view::PlotData d = read_plot_data(staged_plot());
  EXPECT_TRUE(d.gaps.empty());
  ASSERT_EQ(d.problems.size(), 2u);
  const view::PlotProblem& p = d.problems[0];
  // Stops the test when a block is missing, because the lines below dereference all three.
  ASSERT_TRUE(p.pressure && p.curves && p.result);
  EXPECT_EQ(p.pressure->rows.size(), 2u);
  EXPECT_DOUBLE_EQ(p.pressure->rows[0][2], 1.0);
  ASSERT_EQ(p.curves->curves.size(), 1u);
  EXPECT_DOUBLE_EQ(p.curves->curves[0].x, 96.0);
  // The header " 96 2" is free-form text. The generated curve in the next test has the column
  // layout that sets this flag.
  EXPECT_FALSE(p.curves->curves[0].fixed_header);
  EXPECT_EQ(p.curves->curves[0].p, (std::vector<double>{50.0, -50.0}));
  const view::ResultBlock& r = *p.result;
  EXPECT_FALSE(r.failed);
  EXPECT_TRUE(r.complete);
  EXPECT_EQ(r.stage, 2);
  ASSERT_EQ(r.rows.size(), 3u);
  EXPECT_DOUBLE_EQ(r.rows[0][2], -2000.0);
  EXPECT_DOUBLE_EQ(r.rows[0][6], -5.0);
  ASSERT_EQ(r.tie_backs.size(), 1u);
  EXPECT_DOUBLE_EQ(r.tie_backs[0][1], 10.0);
  EXPECT_DOUBLE_EQ(r.tie_backs[0][8], -23810.0);
  EXPECT_EQ(r.struts.size(), 1u);
  EXPECT_EQ(r.tie_back_wales.size(), 1u);
  EXPECT_EQ(r.strut_wales.size(), 1u);
  // A failed problem still gets a result block. Its failed flag tells it from a problem for which
  // nothing was read.
  ASSERT_TRUE(d.problems[1].result);
  EXPECT_TRUE(d.problems[1].result->failed);
  EXPECT_FALSE(d.problems[1].pressure || d.problems[1].curves);
}

TEST(ViewPlotData, SingleProblemWithoutSupportsAndAGeneratedCurveHeader) {
  // Earth pressure option 0, generated curves (fixed 1X,F10.2,1X,I5 header),
  // then a stage count 0 result block with rows.
  const std::string text = " 0\n 1 1\n     120.00     2\n -1 5\n 1 -5\n 0 2 1\n" + kStationRow +
                           kStationRow + " 0\n 0\n 0\n";
  const view::PlotData d = read_plot_data(text);
  EXPECT_TRUE(d.gaps.empty());
  ASSERT_EQ(d.problems.size(), 1u);
  EXPECT_TRUE(d.problems[0].pressure->none);
  // The header fills its columns exactly: a blank, "    120.00" in ten, a blank, "    2" in five,
  // 17 characters in all.
  EXPECT_TRUE(d.problems[0].curves->curves[0].fixed_header);
  EXPECT_DOUBLE_EQ(d.problems[0].curves->curves[0].x, 120.0);
  // This header starts with 0 just as the failed block in staged_plot() does. The station rows
  // after it make the difference, so the leading 0 alone must not mean failure.
  EXPECT_FALSE(d.problems[0].result->failed);
  EXPECT_EQ(d.problems[0].result->rows.size(), 2u);
}

TEST(ViewPlotData, DamagedFilesSayWhatIsMissingAndKeepWhatWasRead) {
  const std::string good = staged_plot();
  struct Case {
    const char* name;
    std::string text;
    const char* gap;
    // Problems kept despite the damage. One that breaks off part way still counts, so the value is
    // 0 only for text in which no block starts.
    std::size_t problems;
  };
  const Case cases[] = {
      {"cut inside station rows", good.substr(0, good.find(kStationRows) + 2 * kStationRow.size()),
       "The file ends before station row 3 of 3 of the result block of problem 1.", 1},
      {"cut inside a curve", " 1 1\n 96 2\n -1 50\n",
       "The file ends before point 2 of curve 1 of 1 of the p-y curve block of problem 1.", 1},
      {"a word in a row", " 0\n 0 2 1\n" + kStationRow + " 1.0 2.0 abc 4 5 6 7\n",
       "Line 4 holds 'abc', not a number, in station row 2 of 2 of the result block of problem 1.",
       1},
      {"a short row", " 0\n 0 2 1\n" + kStationRow + " 1 2 3 4 5\n",
       "Line 4 has 5 values where station row 2 of 2 of the result block of problem 1 should have "
       "7.",
       1},
      {"a negative count", " 0\n 2 -3 1\n",
       "Line 2 gives the row count of the result block of problem 1 as -3.000000, which is not a "
       "count from 0 to 100000.",
       1},
      {"a huge count", " 1 999999999\n",
       "Line 1 gives the curve count of the p-y curve block of problem 1 as 999999999.000000, "
       "which "
       "is not a count from 0 to 400.",
       1},
      {"not a plot data file", "hello there, world and all\n",
       "Line 1 has 5 values and starts none of the blocks a problem writes.", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const view::PlotData d = read_plot_data(c.text);
    // One gap is expected even where much more is lost: the first case also lacks the supports and
    // the whole of problem 2, yet reports just the row at which reading stopped.
    ASSERT_EQ(d.gaps.size(), 1u);
    EXPECT_EQ(d.gaps[0], c.gap);
    EXPECT_EQ(d.problems.size(), c.problems);
  }
  // What was read before the cut stays for the page.
  const view::PlotData cut = read_plot_data(cases[0].text);
  EXPECT_EQ(cut.problems[0].result->rows.size(), 2u);
  EXPECT_FALSE(cut.problems[0].result->complete);
  EXPECT_EQ(cut.problems[0].pressure->rows.size(), 2u);
  // Windows line ends and blank lines read the same.
  std::string crlf;
  // Each "\n" turns into "\r\n\r\n", so "0 3 1\n" becomes that line with a Windows end, followed
  // by an empty line.
  for (char ch : good) {
    if (ch == '\n') crlf += "\r\n\r";
    crlf += ch;
  }
  EXPECT_TRUE(read_plot_data(crlf).gaps.empty());
  EXPECT_EQ(read_plot_data(crlf).problems.size(), 2u);
}

// Three problems, each opened by a "Time and Date of Analysis" heading: one completed, one over
// its deflection limit, one stopped by an error. The first title holds script tags so that the
// page test can follow them into the HTML. The 0 after GENERATE SOIL RESISTANCE marks the curves
// as the user's own.
const std::string kReport =
    "     -------------------------------------------------------------------------\r\n"
    "                          Time and Date of Analysis\r\n"
    "     -------------------------------------------------------------------------\r\n\r\n"
    "               Date:  December 14, 2026     Time:  17:06:15\r\n\r\n\r\n"
    "      Stage No : 1  Wall  </script><script>alert(1)</script>  \r\n"
    "      GENERATE SOIL RESISTANCE (P-Y) CURVES INTERNALLY   =  0\r\n"
    "      FREE HEIGHT OF WALL                    =  8.000E+00 FT\r\n"
    "      DEPTH TO THE WATER TABLE AT BACKFILL   =  2.500E+01 FT\r\n"
    "      DEPTH TO THE WATER TABLE AT EXCAVATION =  2.000E+01 FT\r\n"
    "     RESULTS\r\n     -------\r\n     NUMBER OF ITERATIONS :   3\r\n\r\n"
    "     ***** ANALYSIS COMPLETED *****\r\n"
    "                          Time and Date of Analysis\r\n"
    "               Date:  December 14, 2026     Time:  17:06:15\r\n\r\n"
    "      Stage No : 2  Wall\r\n"
    "     RESULTS\r\n     -------\r\n     NUMBER OF ITERATIONS :  12\r\n\r\n"
    "     ***** MAX ALLOWABLE DEFLECTION EXCEEDED AT ***  17  *** STATIONS *****\r\n"
    "                          Time and Date of Analysis\r\n"
    "               Date:  December 14, 2026     Time:  17:06:15\r\n\r\n"
    "      Stage No : 3  Wall\r\n\r\n\r\n"
    "     ERROR STOP -- STATIONS NOT IN ORDER\r\n\r\n\r\n"
    "     END OF ANALYSIS                             \r\n";

// The title begins with ERROR, as the stop message in kReport does, so that word alone must not
// decide. Here results and a completion line follow it.
TEST(ViewReportFacts, ATitleThatReadsLikeAnErrorIsNotOne) {
  const view::ReportFacts f = view::read_report_facts(
      "  Time and Date of Analysis\n  Date:  x\n\n      ERROR TEST WALL\n"
      "      ERROR TEST WALL\n     RESULTS\n     ***** ANALYSIS COMPLETED *****\n");
  ASSERT_EQ(f.problems.size(), 1u);
  EXPECT_TRUE(f.problems[0].errors.empty());
  EXPECT_EQ(f.problems[0].outcome, view::Outcome::Completed);
}

TEST(ViewReportFacts, TakesHeadingsOutcomesIterationsLevelsAndErrors) {
  const view::ReportFacts f = view::read_report_facts(kReport);
  EXPECT_TRUE(f.end_of_analysis);
  ASSERT_EQ(f.problems.size(), 3u);
  const view::ProblemFacts& a = f.problems[0];
  // The trailing blanks and the carriage return are gone, while the double spaces inside the title
  // stay.
  EXPECT_EQ(a.heading, "Stage No : 1  Wall  </script><script>alert(1)</script>");
  EXPECT_EQ(a.outcome, view::Outcome::Completed);
  EXPECT_EQ(a.iterations, 3);
  EXPECT_EQ(a.generated_curves, false);
  EXPECT_EQ(a.excavation_depth, 8.0);
  EXPECT_EQ(a.water_backfill, 25.0);
  EXPECT_EQ(a.water_excavation, 20.0);
  EXPECT_EQ(f.problems[1].outcome, view::Outcome::DeflectionExceeded);
  EXPECT_EQ(f.problems[1].stations_exceeded, 17);
  EXPECT_EQ(f.problems[1].iterations, 12);
  // Neither closing line appears for problem 3, so the report facts leave its outcome open and
  // carry the stop message separately. The page test below expects the same problem to be shown as
  // "stopped".
  EXPECT_EQ(f.problems[2].outcome, view::Outcome::Unknown);
  EXPECT_EQ(f.problems[2].errors, std::vector<std::string>{"ERROR STOP -- STATIONS NOT IN ORDER"});
}

TEST(ViewPage, InlinesTheDataSafelyAndListsWhatIsMissing) {
  view::PageSource s;
  s.plot_name = "wall.plt";
  // Stage 3 ended the run on an error; the end-of-run block repeats old rows.
  s.plot_text = staged_plot() + " 2 3 1\n" + kStationRows + " 0\n 0\n 0\n";
  s.report_name = "wall.out";
  s.report_text = kReport;
  // Report and plot data are joined by problem number here. The spacing h comes from the station
  // rows at 0 and 6, so the user curve at station 96 must appear at depth 96 x 6 = 576.
  const view::Page page = view::build_page(s);
  EXPECT_EQ(page.html.find("<script>alert"), std::string::npos);
  EXPECT_NE(page.html.find("\\u003c/script\\u003e\\u003cscript\\u003ealert(1)"), std::string::npos);
  EXPECT_NE(page.html.find("<title>Stage No : 1  Wall  &lt;/script&gt;"), std::string::npos);
  // Problem 2 has no station rows either, but its failure is an outcome and not a gap, so only
  // problem 3 is listed.
  ASSERT_EQ(page.missing.size(), 1u);
  EXPECT_EQ(page.missing[0],
            "Problem 3 ended the run before its results; its result block repeats values held "
            "from before and is not drawn.");
  // Outcomes in words come from the report; the plot data file only says failed.
  EXPECT_NE(page.html.find(R"("number":2,"outcome":"deflection-exceeded")"), std::string::npos);
  EXPECT_NE(page.html.find(R"("number":3,"outcome":"stopped")"), std::string::npos);
  // The report says the curves are user curves: their station 96 is a depth of 96 h.
  EXPECT_NE(page.html.find(R"("py_curves":[{"depth":576,)"), std::string::npos);
  // Without a report and with empty plot text, building must still give a whole page, library
  // notices included.
  s.report_text.reset();
  s.report_name.reset();
  s.plot_text = "";
  const view::Page empty = view::build_page(s);
  EXPECT_EQ(empty.missing, std::vector<std::string>{
                               "The plot data file holds no data: the run wrote nothing to it."});
  EXPECT_NE(empty.html.find("// @observablehq/plot v0.6.17"), std::string::npos);
  EXPECT_NE(empty.html.find("// https://d3js.org v7.9.2"), std::string::npos);
  EXPECT_NE(empty.html.find("Permission to use, copy, modify"), std::string::npos);
  // The page must work as a single file, so it may not pull in a script or style sheet from
  // elsewhere.
  EXPECT_EQ(empty.html.find("<script src"), std::string::npos);
  EXPECT_EQ(empty.html.find("<link"), std::string::npos);
}

// What one run of the tool left behind. It is separate from view::Outcome, which is how an
// analysis ended.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// Runs the tool through the shell and waits for it. The args go in unquoted, so callers wrap file
// names with quoted(). Both output files are overwritten by the next run, which is why their text
// is read before returning.
Outcome run_cli(const HostDir& host, const std::string& args) {
  const std::string out = host.path("stdout.txt").string();
  const std::string err = host.path("stderr.txt").string();
  std::string cmd = "'";
  cmd.append(KORVEN_CLI_PATH).append("' ").append(args);
  cmd.append(" > '").append(out).append("' 2> '").append(err).append("'");
  const int raw = std::system(cmd.c_str());
  // std::system gives a wait status, not the exit code: it must be decoded, and -1 stands for a
  // tool that did not exit normally.
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_file(out), read_file(err)};
}

// Gives the full path, since run_cli does not change into the host's folder. The path itself must
// not contain a single quote.
std::string quoted(const HostDir& host, const std::string& name) {
  return "'" + host.path(name).string() + "'";
}

TEST(ViewCli, ViewWritesAPageOrSaysWhyNot) {
  HostDir host("view_cli");
  host.write("good.plt", staged_plot());
  Outcome o = run_cli(host, "view " + quoted(host, "good.plt"));
  EXPECT_EQ(o.status, 0) << o.err;
  // With no -o the page lands beside the input with the extension changed, and its data names the
  // file without the folder.
  EXPECT_NE(read_file(host.path("good.html")).find("\"file\":\"good.plt\""), std::string::npos);
  o = run_cli(host, "view " + quoted(host, "good.plt") + " -o " + quoted(host, "other.html"));
  EXPECT_EQ(o.status, 0);
  EXPECT_NE(read_file(host.path("other.html")).find("<!DOCTYPE html>"), std::string::npos);

  // Incomplete: the page is written and lists the gap; the status says so.
  const std::string good = staged_plot();
  // Cuts after the first of three station rows, so a gap is certain while there is still something
  // to draw.
  host.write("cut.plt", good.substr(0, good.find(kStationRows) + kStationRow.size()));
  o = run_cli(host, "view " + quoted(host, "cut.plt"));
  EXPECT_EQ(o.status, 65);
  EXPECT_NE(o.err.find("korven: The file ends before"), std::string::npos);
  EXPECT_NE(read_file(host.path("cut.html")).find("The file ends before"), std::string::npos);

  // Unreadable: a CLI error and its own status, no page.
  o = run_cli(host, "view " + quoted(host, "absent.plt"));
  EXPECT_EQ(o.status, 66);
  EXPECT_NE(o.err.find("cannot read plot data file"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(host.path("absent.html")));
  // A folder exists but cannot be read as a file, and must end with the same status as an absent
  // one.
  std::filesystem::create_directories(host.path("dir.plt"));
  EXPECT_EQ(run_cli(host, "view " + quoted(host, "dir.plt")).status, 66);

  // Usage errors, and never over the plot data file itself.
  EXPECT_EQ(run_cli(host, "view").status, 64);
  EXPECT_EQ(run_cli(host, "view a.plt b.plt").status, 64);
  EXPECT_EQ(run_cli(host, "view --frobnicate").status, 64);
  // The default page name for same.html is same.html again, so the run has to refuse before it
  // opens its output.
  host.write("same.html", good);
  EXPECT_EQ(run_cli(host, "view " + quoted(host, "same.html")).status, 64);
  EXPECT_EQ(read_file(host.path("same.html")), good);
}

TEST(ViewCli, RunWritesThePageOnlyWhenAsked) {
  HostDir host("view_run");
  host.write(
      "wall.dat",
      // A 4 ft plate clamped at its toe with 1000 lb at its top, in a single pass.
      "CLI wall\n1 1 1 1 0 0 0 0 1 0 0 0 0 0 0\n4 12.0 5.0 0.001 0.0 12.0 48.0 0 0 0 0\n"
      "3 4 0.0 0.0\n0.0 4.0 1\n0 0 0 0\n'PLATE'\n12 0 0 0 0 0 0 0\n"
      "0 0 0 1000 0 0 0 0 29000000 0 0 0\n0 0 0 0 0 0 0 0 0\n'NONE'\n0 0\n1\n1 0 0 1000 0 0\n"
      "0\n0\n");
  // The run without --html must come first: the second run leaves wall.html behind, and the check
  // for its absence would then fail.
  Outcome o = run_cli(host, "run " + quoted(host, "wall.dat"));
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_FALSE(std::filesystem::exists(host.path("wall.html")));
  o = run_cli(host, "run " + quoted(host, "wall.dat") + " --html");
  EXPECT_EQ(o.status, 0) << o.err;
  const std::string page = read_file(host.path("wall.html"));
  EXPECT_NE(page.find("\"report\":\"wall.out\""), std::string::npos);
  EXPECT_NE(page.find(R"("number":1,"outcome":"completed")"), std::string::npos);
  EXPECT_NE(o.out.find("page: "), std::string::npos);
}

}  // namespace
}  // namespace korven

// The command-line tool as a user runs it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/cli_process.h"
#include "support/run_fixture.h"

namespace korven {
namespace {

using testing::HostDir;
using testing::read_file;

using Outcome = testing::CliOutcome;
using testing::run_cli;

// A 4 ft plate cantilever clamped at its toe (station 4) with 1000 lb at its
// top, in a single pass.
std::string cantilever(const std::string& kmaxit, double load = 1000.0) {
  // kmaxit becomes the eighth field of the third line, and the load is written by std::to_string
  // in fixed notation: 1000.0 becomes 1000.000000, and 1.0e308 becomes a 309-digit number with no
  // exponent. UnsolvableWallFails edits this text by searching for two of its fragments, so a
  // change of spacing or digits here must be carried over there.
  return "CLI wall\n1 1 1 1 0 0 0 0 1 0 0 0 0 0 0\n4 12.0 5.0 0.001 0.0 12.0 48.0 " + kmaxit +
         " 0 0 0\n3 4 0.0 0.0\n0.0 4.0 1\n0 0 0 0\n'PLATE'\n12 0 0 0 0 0 0 0\n"
         "0 0 0 1000 0 0 0 0 29000000 0 0 0\n0 0 0 0 0 0 0 0 0\n'NONE'\n0 0\n1\n1 0 0 " +
         std::to_string(load) + " 0 0\n0\n0\n";
}

// The limit "0" lets the analysis run to its end. The first line is the title, which the Latin-1
// test replaces and the method-flag test looks for in the report heading.
const std::string kProblem = cantilever("0");

TEST(Cli, HelpVersionAndUsageErrors) {
  HostDir host("cli_usage");
  Outcome o = run_cli(host, "--help");
  EXPECT_EQ(o.status, 0);
  EXPECT_NE(o.out.find("Usage: korven run INPUT... [--out DIR]"), std::string::npos);
  o = run_cli(host, "--version");
  EXPECT_EQ(o.status, 0);
  // rfind with position 0 can match only at the very start, so this is a prefix test that leaves
  // the version number itself open.
  EXPECT_EQ(o.out.rfind("korven ", 0), 0u);
  o = run_cli(host, "");
  EXPECT_EQ(o.status, 64);
  // A usage error keeps standard output empty; the message belongs on standard error.
  EXPECT_EQ(o.out, "");
  o = run_cli(host, "frobnicate");
  EXPECT_EQ(o.status, 64);
  EXPECT_NE(o.err.find("unknown command"), std::string::npos);
  o = run_cli(host, "run '" + host.path("nothing.dat").string() + "'");
  // A missing input has its own status, 66, apart from the 64 of a malformed call, and the message
  // names the file.
  EXPECT_EQ(o.status, 66);
  EXPECT_NE(o.err.find("nothing.dat"), std::string::npos);
}

TEST(Cli, RunWritesOutputsBesideTheInputOrInADirectory) {
  HostDir host("cli_run");
  host.write("wall.dat", kProblem);
  Outcome o = run_cli(host, "run '" + host.path("wall.dat").string() + "'");
  EXPECT_EQ(o.err, "");
  for (const char* f : {"wall.out", "wall.plt", "wall.mon", "wall.pyc", "wall.epr"}) {
    EXPECT_TRUE(std::filesystem::exists(host.path(f))) << f;
  }
  EXPECT_NE(read_file(host.path("wall.out")).find("END OF ANALYSIS"), std::string::npos);

  // The test does not create the results folder itself, so the run has to end with the folder in
  // place and the report inside it.
  o = run_cli(host, "run '" + host.path("wall.dat").string() + "' --out '" +
                        host.path("results").string() + "'");
  EXPECT_TRUE(std::filesystem::exists(host.path("results/wall.out")));
}

TEST(Cli, SourceDateEpochMakesRunsReproducible) {
  HostDir host("cli_epoch");
  host.write("wall.dat", kProblem);
  const std::string args = "run '" + host.path("wall.dat").string() + "'";
  // 1709629623 s is 19787 whole days after 1970-01-01, which is 2024-03-05, plus 32823 s, which is
  // 09:07:03 UTC.
  run_cli(host, args, "SOURCE_DATE_EPOCH=1709629623");
  const std::string first = read_file(host.path("wall.out"));
  EXPECT_NE(first.find("Date:  March 05, 2024     Time:  09:07:03"), std::string::npos);
  // The same arguments are used again, so input path, output names and time stamp all agree and
  // the report must match byte for byte.
  run_cli(host, args, "SOURCE_DATE_EPOCH=1709629623");
  EXPECT_EQ(read_file(host.path("wall.out")), first);
}

TEST(Cli, InputErrorHasItsOwnExitStatus) {
  HostDir host("cli_error");
  // The second line starts with 7 where the cantilever has 1. Status 1 tells a deck that was read
  // and rejected from a missing file (66) and from a failed solution (2).
  host.write("bad.dat", "Bad\n7 0 0 0 0 0 0 0 1 0 0 0 0 0 0\n4 12 5 .001 0 12 48 0 0 0 0\n0\n");
  const Outcome o = run_cli(host, "run '" + host.path("bad.dat").string() + "'");
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("input error"), std::string::npos);
}

// A negative iteration limit asks for the echo alone: that is what was asked,
// so it is no failure, and the console says what happened.
TEST(Cli, EchoOnlyRunSucceeds) {
  HostDir host("cli_echo");
  host.write("echo.dat", cantilever("-1"));
  const Outcome o = run_cli(host, "run '" + host.path("echo.dat").string() + "'");
  EXPECT_EQ(o.status, 0) << o.out << o.err;
  EXPECT_NE(o.out.find("problem 1: echo only\n"), std::string::npos) << o.out;
  const Outcome help = run_cli(host, "run --help");
  EXPECT_NE(help.out.find("echo"), std::string::npos);
}

// A wall nothing holds, and a load whose results overflow: failures, never a
// completed analysis and never a NaN or a zero passed off as a deflection.
TEST(Cli, UnsolvableWallFails) {
  HostDir host("cli_singular");
  // Without the clamp at the toe nothing holds the plate.
  std::string free_wall = cantilever("0");
  // Both edits go together: the second flag becomes 0 and the clamp's own 12-character line,
  // newline included, is taken out. If cantilever() no longer held either fragment, find would
  // give npos and replace would throw, so the test cannot quietly run the clamped wall.
  free_wall.replace(free_wall.find("1 1 1 1 0"), 9, "1 0 1 1 0");
  free_wall.replace(free_wall.find("3 4 0.0 0.0\n"), 12, "");
  host.write("free.dat", free_wall);
  const Outcome singular = run_cli(host, "run '" + host.path("free.dat").string() + "'");
  EXPECT_EQ(singular.status, 2);
  EXPECT_NE(singular.out.find("problem 1: SOLUTION FAILED: SINGULAR EQUATIONS AT STATION "),
            std::string::npos)
      << singular.out;

  // 1.0e308 is still below the largest double, about 1.8e308, so the load itself is finite and the
  // overflow arises in the results.
  host.write("huge.dat", cantilever("0", 1.0e308));
  const Outcome huge = run_cli(host, "run '" + host.path("huge.dat").string() + "'");
  EXPECT_EQ(huge.status, 2);
  EXPECT_NE(huge.out.find("problem 1: SOLUTION FAILED: RESULTS NOT FINITE AT STATION "),
            std::string::npos)
      << huge.out;
  EXPECT_EQ(huge.out.find("max deflection"), std::string::npos) << huge.out;
}

TEST(Cli, NeverOverwritesTheInput) {
  HostDir host("cli_overwrite");
  // The input carries the name its own report would get: wall.out beside wall.out. The call must
  // be refused with 64 before anything is written, which the unchanged content shows.
  host.write("wall.out", kProblem);
  const Outcome o = run_cli(host, "run '" + host.path("wall.out").string() + "'");
  EXPECT_EQ(o.status, 64);
  EXPECT_EQ(read_file(host.path("wall.out")), kProblem);
}

// Input files are Latin-1; the JSON summary and the page are UTF-8.
TEST(Cli, ALatin1TitleIsUtf8InTheJsonSummaryAndThePage) {
  HostDir host("cli_latin1");
  std::string wall = kProblem;
  // Only the title is replaced, and its newline stays. The byte E8 is è in Latin-1; as U+00E8 it
  // takes two bytes in UTF-8, C3 A8. The hex escape ends before the n, which is no hex digit.
  wall.replace(0, wall.find('\n'), "Mur de sout\xE8nement");
  host.write("wall.dat", wall);
  const Outcome o = run_cli(host, "run '" + host.path("wall.dat").string() + "' --json --html");
  EXPECT_EQ(o.status, 0) << o.err;
  const std::string utf8 = "Mur de sout\xC3\xA8nement";
  EXPECT_NE(o.out.find("\"title\": \"" + utf8 + "\""), std::string::npos) << o.out;
  EXPECT_EQ(o.out.find("\xEF\xBF\xBD"), std::string::npos);  // no replacement character
  const std::string page = read_file(host.path("wall.html"));
  EXPECT_NE(page.find("<title>" + utf8), std::string::npos);
  // A raw E8 byte left in the page would be invalid UTF-8. The report, checked next, keeps the
  // Latin-1 byte as it was read.
  EXPECT_EQ(page.find("sout\xE8n"), std::string::npos);
  EXPECT_NE(read_file(host.path("wall.out")).find("      Mur de sout\xE8nement"),
            std::string::npos);
}

TEST(Cli, MethodFlagsPutTheirLineUnderTheHeading) {
  HostDir host("cli_method");
  host.write("wall.dat", kProblem);
  const std::string wall = "'" + host.path("wall.dat").string() + "'";
  EXPECT_EQ(run_cli(host, "run " + wall).status, 0);
  // The flagged run writes to the same wall.out, so the plain report has to be read before it
  // starts.
  const std::string plain = read_file(host.path("wall.out"));
  EXPECT_EQ(
      run_cli(host, "run " + wall + " --active-load-once --supports-on-deflected-wall").status, 0);
  const std::string flagged = read_file(host.path("wall.out"));
  // The title is padded to 70 characters, 8 for "CLI wall" and 62 spaces, after an indent of 6.
  const std::string heading = "      CLI wall" + std::string(62, ' ') + "\r\n";
  const std::string lines =
      "      ACTIVE LOAD BELOW THE EXCAVATION COUNTED ONCE: P-Y CURVES THROUGH THE ORIGIN\r\n"
      "      SUPPORTS ACT ON THE DEFLECTION CHANGE SINCE THE STAGE BEFORE THEIR INSTALLATION\r\n";
  EXPECT_NE(flagged.find(heading + lines), std::string::npos);
  EXPECT_EQ(plain.find("COUNTED ONCE"), std::string::npos);
  // Comparing sizes tolerates a different time of day in the two reports, yet still shows that the
  // flags add the two lines and no further text.
  EXPECT_EQ(flagged.size(), plain.size() + lines.size());
}

}  // namespace
}  // namespace korven

// The files of a run: no output may be the input data file, no output is
// emptied before every one is known to open, and deck text reaches the report
// as plain text.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "support/run_fixture.h"

namespace korven {
namespace {

using testing::HostDir;
using testing::read_file;

const std::string kMinimal =
    "Minimal wall\n"
    "1 0 0 0 0 0 0 0 1 0 0 0 0 0 0\n"
    "10 12.0 5.0 0.001 0.0 12.0 120.0 50 0 0 0\n"
    "0\n";

// NAMES.dat with the six paths given, in record order.
void write_names(const HostDir& host, const std::vector<std::string>& files) {
  // Four records come before the paths, so the input is record 5 and the outputs are records 6 to
  // 10.
  std::string names = "1.0\r\nreserved\r\nreserved\r\n0\r\n";
  for (const std::string& f : files) names += host.path(f).string() + "\r\n";
  host.write("NAMES.dat", names);
}

TEST(FilesSafety, AnOutputNamingTheInputIsRefusedAndTheDeckKept) {
  // Same order as the output paths in NAMES.dat, because the loop index picks both the name to
  // expect and the record to change.
  const char* roles[] = {"the output report", "the plot data file", "the iteration monitor file",
                         "the p-y hand-off file", "the earth-pressure hand-off file"};
  for (int role = 0; role < 5; ++role) {
    SCOPED_TRACE(roles[role]);
    HostDir host("input_as_output");
    host.prepare(kMinimal);
    host.write("report.out", "earlier report");
    std::vector<std::string> files = {"input.dat",   "report.out", "plot.plt",
                                      "monitor.mon", "py.tmp",     "ep.tmp"};
    // Index 0 is the input itself, hence the + 1: role 2 turns files[3], monitor.mon, into
    // input.dat.
    files[static_cast<std::size_t>(role) + 1] = "input.dat";
    write_names(host, files);
    std::ostringstream err;
    const RunResult r = host.run(&err);
    EXPECT_EQ(r.status, RunStatus::FilesUnavailable);
    EXPECT_EQ(r.unavailable, UnavailableFile::Output);
    EXPECT_EQ(read_file(host.path("input.dat")), kMinimal);
    EXPECT_NE(err.str().find(roles[role]), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("is the input data file"), std::string::npos) << err.str();
    // The first newline must also be the last character, so a second message would fail here.
    EXPECT_EQ(err.str().find('\n'), err.str().size() - 1) << "one line";
    // For roles 1 to 4 the report is a valid output listed ahead of the refused one, so its text
    // survives only if the clash is found before the report is emptied.
    EXPECT_EQ(read_file(host.path("report.out")), "earlier report");
  }
}

TEST(FilesSafety, AnOutputThatCannotOpenEmptiesNoneOpenedBeforeIt) {
  HostDir host("late_output");
  host.prepare(kMinimal);
  host.write("report.out", "earlier report");
  host.write("plot.plt", "earlier plot");
  // The monitor is the third output, listed after the report and the plot.
  std::filesystem::remove(host.path("monitor.mon"));  // the engine never creates a file
  std::ostringstream err;
  const RunResult r = host.run(&err);
  EXPECT_EQ(r.status, RunStatus::FilesUnavailable);
  EXPECT_EQ(r.unavailable, UnavailableFile::Output);
  EXPECT_NE(err.str().find("the iteration monitor file"), std::string::npos);
  EXPECT_EQ(read_file(host.path("report.out")), "earlier report");
  EXPECT_EQ(read_file(host.path("plot.plt")), "earlier plot");
  EXPECT_FALSE(std::filesystem::exists(host.path("monitor.mon")));
}

TEST(FilesSafety, AMissingInputIsNotAnOutputFailure) {
  HostDir host("missing_input");
  host.prepare(kMinimal);
  std::filesystem::remove(host.path("input.dat"));
  const RunResult r = host.run();
  EXPECT_EQ(r.status, RunStatus::FilesUnavailable);
  EXPECT_EQ(r.unavailable, UnavailableFile::Input);
}

TEST(FilesSafety, ControlCharactersOfTheDeckAreShownEscaped) {
  HostDir host("control_chars");
  // One character becomes three: 1, NUL and escape. The explicit length 3 is needed, since a
  // string built from the literal alone would end at the NUL.
  std::string deck = kMinimal;
  // A NUL byte and an escape inside the unit-system code.
  deck.replace(deck.find("\n1 0") + 1, 1, std::string("1\0\x1b", 3));
  host.prepare(deck);
  const RunResult r = host.run();
  EXPECT_TRUE(r.input_error);
  const std::string report = host.report();
  EXPECT_EQ(report.find('\0'), std::string::npos);
  EXPECT_EQ(report.find('\x1b'), std::string::npos);
  // The doubled backslashes stand for visible text in the report, four characters for each control
  // byte.
  EXPECT_NE(report.find("     ERROR STOP -- INPUT DATA FILE LINE 2: EXPECTED AN INTEGER, FOUND "
                        "1\\x00\\x1B\r\n"),
            std::string::npos);
}

}  // namespace
}  // namespace korven

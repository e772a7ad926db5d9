// Paths and settings that once reached the engine cut, split or out of range:
// long paths, line breaks, report times past year 9999. Each is run through the
// real korven process.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/cli_process.h"
#include "support/run_fixture.h"

namespace korven {
namespace {

namespace fs = std::filesystem;
using testing::HostDir;
using testing::read_file;
using testing::run_cli;

// A 4 ft plate cantilever clamped at its toe with 1000 lb at its top, in a
// single pass: a problem that completes.
const std::string kProblem =
    "CLI wall\n1 1 1 1 0 0 0 0 1 0 0 0 0 0 0\n4 12.0 5.0 0.001 0.0 12.0 48.0 0 0 0 0\n"
    "3 4 0.0 0.0\n0.0 4.0 1\n0 0 0 0\n'PLATE'\n12 0 0 0 0 0 0 0\n"
    "0 0 0 1000 0 0 0 0 29000000 0 0 0\n0 0 0 0 0 0 0 0 0\n'NONE'\n0 0\n1\n1 0 0 1000.0 0 "
    "0\n0\n0\n";

const std::string kEndOfAnalysis = "     END OF ANALYSIS" + std::string(29, ' ') + "\r\n";

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A folder inside the host whose absolute path has exactly `length` characters.
fs::path folder_of_length(const HostDir& host, std::size_t length) {
  const std::size_t base = host.dir().string().size() + 1;
  EXPECT_LT(base + 10, length);
  const fs::path folder = host.dir() / std::string(length - base, 'd');
  fs::create_directories(folder);
  EXPECT_EQ(folder.string().size(), length);
  return folder;
}

// A run-control record keeps the first 255 characters of a path: cut there,
// these report paths would name an unrelated file.
TEST(CliPaths, ALongOutputPathWritesItsOwnFileAndNoOther) {
  struct Case {
    const char* stem;
    std::size_t folder_length;
    const char* bystander;  // what the cut report path would name
  };
  const Case cases[] = {
      {"cantilever-sand", 250, "cant"},  // 250 + "/" + "cant" = 255
      {"minimal", 245, "minimal.o"},     // a 257-character report path
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stem);
    HostDir host("cli_long");
    host.write(std::string(c.stem) + ".dat", kProblem);
    const fs::path folder = folder_of_length(host, c.folder_length);
    const fs::path bystander = folder / c.bystander;
    std::ofstream(bystander, std::ios::binary) << "not korven's";
    const std::string report = (folder / (std::string(c.stem) + ".out")).string();
    ASSERT_GT(report.size(), 255u);
    ASSERT_EQ(report.substr(0, 255), bystander.string());

    const auto o = run_cli(host, "run '" + host.path(std::string(c.stem) + ".dat").string() +
                                     "' --out '" + folder.string() + "'");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(read_file(bystander), "not korven's");
    const std::string text = read_file(report);
    EXPECT_NE(text.find("     Name of output file         : " + std::string(c.stem) + ".out\r\n"),
              std::string::npos);
    EXPECT_TRUE(ends_with(text, kEndOfAnalysis));
    EXPECT_NE(o.out.find("report: " + report + "\n"), std::string::npos);
    for (const char* ext : {".plt", ".mon", ".pyc", ".epr"}) {
      EXPECT_TRUE(fs::exists(folder / (std::string(c.stem) + ext))) << ext;
    }
  }
}

// Every line of a report ends in CR LF; a bare LF would split a frame line.
bool only_crlf_line_ends(const std::string& text) {
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
    if (at == 0 || text[at - 1] != '\r') return false;
  }
  return true;
}

TEST(CliPaths, LineBreaksInNamesReachTheirOwnFilesAndShowEscaped) {
  HostDir host("cli_break");
  host.write("wa\nll.dat", kProblem);
  const fs::path folder = host.dir() / "part\none";
  const auto o = run_cli(
      host, "run '" + host.path("wa\nll.dat").string() + "' --out '" + folder.string() + "'");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_FALSE(fs::exists(host.dir() / "part")) << "a path was split at its line break";
  const std::string report = read_file(folder / "wa\nll.out");
  EXPECT_TRUE(ends_with(report, kEndOfAnalysis));
  EXPECT_TRUE(only_crlf_line_ends(report));
  EXPECT_NE(report.find("     Path to file locations      : " + host.dir().string() + "/\r\n"),
            std::string::npos);
  EXPECT_NE(report.find("     Name of input data file     : wa\\x0All.dat\r\n"), std::string::npos);
  EXPECT_NE(report.find("     Name of output file         : wa\\x0All.out\r\n"), std::string::npos);
}

TEST(CliPaths, SourceDateEpochOutOfRangeIsRefusedTouchingNothing) {
  const char* bad[] = {"253402300800", "100000000000000000", "-1", "12abc", "1e9"};
  for (const char* value : bad) {
    SCOPED_TRACE(value);
    HostDir host("cli_epoch_bad");
    host.write("wall.dat", kProblem);
    const auto o = run_cli(host, "run '" + host.path("wall.dat").string() + "'",
                           std::string("SOURCE_DATE_EPOCH='") + value + "'");
    EXPECT_EQ(o.status, 64);
    EXPECT_NE(o.err.find("SOURCE_DATE_EPOCH"), std::string::npos) << o.err;
    EXPECT_FALSE(fs::exists(host.path("wall.out")));
  }
}

TEST(CliPaths, SourceDateEpochAtTheLastReportableSecond) {
  HostDir host("cli_epoch_last");
  host.write("wall.dat", kProblem);
  // 253402300799 s after 1970-01-01 is 9999-12-31 23:59:59 UTC.
  const auto o = run_cli(host, "run '" + host.path("wall.dat").string() + "'",
                         "SOURCE_DATE_EPOCH=253402300799");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_NE(read_file(host.path("wall.out")).find("Date:  December 31, 9999     Time:  23:59:59"),
            std::string::npos);
}

}  // namespace
}  // namespace korven

// A run stop of the earth pressure phase, through the C++ interface (a status)
// and through the exported entry point in a child process (the process ends).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>

#include "support/run_fixture.h"

// The entry point itself, as the shared library builds it.
#include "engine/ikorven.cpp"

namespace korven {
namespace {

using testing::HostDir;
using testing::read_file;
using testing::split_lines;

// An English sheet pile wall whose excavation level (400 in) lies below the
// soil (0 to 300 in): no sublayer starts at it.
const std::string kExcavationBelowSoil =
    "Excavation below the soil\n"
    "1 0 1 1 0 2 0 0 1 0 0 0 0 0 0\n"
    "20 12.0 5.0 0.001 120.0 12.0 240.0 50 0 0 0\n"
    "0.0 20.0 1\n"
    "0 0 0 0\n"
    "'PZ-27 SHEET PILE'\n"
    "15.0 0.0 0.0 0.0 0.0 0.0 0.0 0.0\n"
    "0.0 0.0 0.0 184.2 0.0 0.0 0.0 0.0 29.0E6 0.0 0.0 0\n"
    "0 0 0.0 0 0 0 0 0 0\n"
    "'NONE'\n"
    "0 0\n"
    "0\n"
    "0\n"
    "400 12 12 1000 1000 1 1 0 0\n"
    "0 0 0 0 0 0\n"
    "0\n"
    "1 1 0\n"
    "4 0 300\n"
    "0.07 0 30 0 100 0\n"
    "0.07 0 30 0 100 0\n"
    "0\n";

const std::string kLastEchoRow = "         1     25.0       0.0      30.0    0.070     T      0.00";

TEST(RunStop, ComesBackAsAStatusThroughTheRunInterface) {
  HostDir host("runstop_api");
  host.prepare(kExcavationBelowSoil);
  std::ostringstream err;
  const RunResult r = host.run(&err);
  EXPECT_EQ(r.status, RunStatus::RunStopped);
  EXPECT_EQ(r.stop_code, std::optional<std::string>("1"));
  const auto lines = host.report_lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), kLastEchoRow) << "no END OF ANALYSIS after a run stop";
}

TEST(RunStop, EndsTheHostProcessThroughTheEntryPoint) {
  HostDir host("runstop_entry");
  host.prepare(kExcavationBelowSoil);
  // NAMES.dat names the files by absolute paths; the run looks for it in the
  // working directory.
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    if (chdir(host.dir().c_str()) != 0) _exit(70);
    const int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err < 0 || dup2(err, 2) < 0) _exit(71);
    IKORVEN(KORVEN_ARG_FIRST, KORVEN_ARG_SECOND);
    std::FILE* marker = std::fopen("returned.txt", "w");
    if (marker != nullptr) std::fclose(marker);
    _exit(77);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1) << "the stop code is the exit status";
  EXPECT_FALSE(std::filesystem::exists(host.path("returned.txt"))) << "the call returned";
  EXPECT_EQ(read_file(host.path("stderr.txt")), "1\n");

  // Every channel was closed with what had been written to it.
  const auto report = host.report_lines();
  ASSERT_FALSE(report.empty());
  EXPECT_EQ(report.back(), kLastEchoRow);
  EXPECT_NE(testing::find_line(report, "      *                WALL INFORMATION                *"),
            -1);
  const auto monitor = host.monitor_lines();
  ASSERT_FALSE(monitor.empty());
  EXPECT_EQ(monitor.back(),
            "      " + std::string("Excavation below the soil") + std::string(45, ' '));
  EXPECT_EQ(host.plot(), "") << "the earth pressure block comes after the stop";
}

}  // namespace
}  // namespace korven

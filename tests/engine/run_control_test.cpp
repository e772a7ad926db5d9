/*
 * Checks how NAMES.dat is read and what a run does when that file, or a file it names, is short,
 * missing or already filled. The first test calls read_run_control_file directly and looks at the
 * fields left in the context. The others go through HostDir::run and judge the status, the console
 * text and the files on disk, so the host's files must be in place before the run.
 */
#include "engine/run_control.h"

#include <gtest/gtest.h>

#include <sstream>

#include "run/run_context.h"
#include "support/run_fixture.h"

namespace korven {
namespace {

using testing::HostDir;

TEST(RunControl, VersionIsCutOrPaddedTo12AndPathsTo255) {
  HostDir host("names");
  const std::string long_path = std::string(300, 'p');
  // The blank line ahead of the 7 is skipped: the paths still start at the record after the
  // number.
  host.write("NAMES.dat", "version-string-too-long\nr\nr\n   \n  7\n" + long_path +
                              "\nreport\nplot\nmonitor\npy\nep   \n");
  RunContext ctx;
  std::ostringstream err;
  ctx.console = &err;
  FilesUnavailable why;
  ASSERT_TRUE(read_run_control_file(ctx, host.path("NAMES.dat"), why));
  EXPECT_EQ(ctx.files.version, "version-stri");
  EXPECT_EQ(ctx.files.input_path, std::string(255, 'p'));
  // Trailing blanks are dropped from a path, while the version keeps its padding.
  EXPECT_EQ(ctx.files.pressure_handoff_path, "ep");
  EXPECT_EQ(err.str(), "");

  host.write("NAMES.dat", "1.0\nr\nr\n0\n");
  RunContext short_ctx;
  short_ctx.console = &err;
  // Records that end before the paths still count as a successful read, with a message on the
  // console.
  ASSERT_TRUE(read_run_control_file(short_ctx, host.path("NAMES.dat"), why));
  EXPECT_EQ(short_ctx.files.version, "1.0         ");
  EXPECT_EQ(err.str(),
            " PLEASE CREATE AN INPUT DATA FILE AND SAVE IT\n BEFORE COMPUTATION.  TRY IT AGAIN!\n");
}

TEST(RunControl, ShortRunControlFileWarnsAndOpensNothing) {
  HostDir host("short");
  host.write("NAMES.dat", "1.0\nr\nr\n0\n" + host.path("input.dat").string() + "\n");
  host.write("input.dat", "x\n");
  std::ostringstream err;
  const RunResult r = host.run(&err);
  EXPECT_EQ(r.status, RunStatus::FilesUnavailable);
  // Searching backwards from position 0 can match only at the start, so the message must come
  // first.
  EXPECT_EQ(err.str().rfind(" PLEASE CREATE AN INPUT DATA FILE AND SAVE IT\n"
                            " BEFORE COMPUTATION.  TRY IT AGAIN!\n",
                            0),
            0u);
  EXPECT_NE(err.str().find("cannot open the output report"), std::string::npos);
}

TEST(RunControl, MissingFilesAreReportedAndNothingIsCreated) {
  HostDir host("missing");
  std::ostringstream err;
  RunResult r = host.run(&err);
  EXPECT_EQ(r.status, RunStatus::FilesUnavailable);
  EXPECT_NE(err.str().find("NAMES.dat"), std::string::npos);

  host.prepare("T\n1 0 0 0 0 0 0 0 1 0 0 0 0 0 0\n4 12 5 .001 0 12 48 0 0 0 0\n0\n");
  std::filesystem::remove(host.path("monitor.mon"));
  // Clears the first run's message so that the next search sees the second run alone.
  err.str("");
  r = host.run(&err);
  EXPECT_EQ(r.status, RunStatus::FilesUnavailable);
  EXPECT_NE(err.str().find("iteration monitor file"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(host.path("monitor.mon")));
}

TEST(RunControl, OldContentOfOutputFilesIsReplaced) {
  HostDir host("oldcontent");
  host.prepare("T\n1 0 0 0 0 0 0 0 1 0 0 0 0 0 0\n4 12 5 .001 0 12 48 0 0 0 0\n0\n");
  // One leftover j betrays old content, which works only while the run itself writes no lower-case
  // j.
  const std::string junk(100000, 'j');
  host.write("report.out", junk);
  host.write("monitor.mon", junk);
  host.run();
  EXPECT_EQ(host.report().find('j'), std::string::npos);
  EXPECT_EQ(testing::read_file(host.path("monitor.mon")).find('j'), std::string::npos);
}

}  // namespace
}  // namespace korven

// The command-line tool as a user runs it.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/run_fixture.h"

namespace korven {
namespace {

using testing::HostDir;
using testing::read_file;

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome run_cli(const HostDir& host, const std::string& args, const std::string& env = "") {
  const std::string out = host.path("stdout.txt").string();
  const std::string err = host.path("stderr.txt").string();
  std::string cmd = env;
  cmd.append(" '").append(KORVEN_CLI_PATH).append("' ").append(args);
  cmd.append(" > '").append(out).append("' 2> '").append(err).append("'");
  const int raw = std::system(cmd.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_file(out), read_file(err)};
}

const std::string kProblem =
    "CLI wall\n1 0 0 0 0 0 0 0 1 0 0 0 0 0 0\n4 12.0 5.0 0.001 0.0 12.0 48.0 0 0 0 0\n0\n";

TEST(Cli, HelpVersionAndUsageErrors) {
  HostDir host("cli_usage");
  Outcome o = run_cli(host, "--help");
  EXPECT_EQ(o.status, 0);
  EXPECT_NE(o.out.find("Usage: korven run INPUT... [--out DIR]"), std::string::npos);
  o = run_cli(host, "--version");
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out.rfind("korven ", 0), 0u);
  o = run_cli(host, "");
  EXPECT_EQ(o.status, 64);
  EXPECT_EQ(o.out, "");
  o = run_cli(host, "frobnicate");
  EXPECT_EQ(o.status, 64);
  EXPECT_NE(o.err.find("unknown command"), std::string::npos);
  o = run_cli(host, "run '" + host.path("nothing.dat").string() + "'");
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

  o = run_cli(host, "run '" + host.path("wall.dat").string() + "' --out '" +
                        host.path("results").string() + "'");
  EXPECT_TRUE(std::filesystem::exists(host.path("results/wall.out")));
}

TEST(Cli, SourceDateEpochMakesRunsReproducible) {
  HostDir host("cli_epoch");
  host.write("wall.dat", kProblem);
  const std::string args = "run '" + host.path("wall.dat").string() + "'";
  run_cli(host, args, "SOURCE_DATE_EPOCH=1709629623");
  const std::string first = read_file(host.path("wall.out"));
  EXPECT_NE(first.find("Date:  March 05, 2024     Time:  09:07:03"), std::string::npos);
  run_cli(host, args, "SOURCE_DATE_EPOCH=1709629623");
  EXPECT_EQ(read_file(host.path("wall.out")), first);
}

TEST(Cli, InputErrorHasItsOwnExitStatus) {
  HostDir host("cli_error");
  host.write("bad.dat", "Bad\n7 0 0 0 0 0 0 0 1 0 0 0 0 0 0\n4 12 5 .001 0 12 48 0 0 0 0\n0\n");
  const Outcome o = run_cli(host, "run '" + host.path("bad.dat").string() + "'");
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("input error"), std::string::npos);
}

TEST(Cli, NeverOverwritesTheInput) {
  HostDir host("cli_overwrite");
  host.write("wall.out", kProblem);
  const Outcome o = run_cli(host, "run '" + host.path("wall.out").string() + "'");
  EXPECT_EQ(o.status, 64);
  EXPECT_EQ(read_file(host.path("wall.out")), kProblem);
}

}  // namespace
}  // namespace korven

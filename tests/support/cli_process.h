#pragma once
// Runs the real korven executable as a user does, through the shell.

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/run_fixture.h"

namespace korven::testing {

struct CliOutcome {
  int status;
  std::string out;
  std::string err;
};

// `args` is shell text (quote paths); `env` is put before the command.
inline CliOutcome run_cli(const HostDir& host, const std::string& args,
                          const std::string& env = "") {
  const std::string out = host.path("stdout.txt").string();
  const std::string err = host.path("stderr.txt").string();
  std::string cmd = env;
  cmd.append(" '").append(KORVEN_CLI_PATH).append("' ").append(args);
  cmd.append(" > '").append(out).append("' 2> '").append(err).append("'");
  const int raw = std::system(cmd.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_file(out), read_file(err)};
}

}  // namespace korven::testing

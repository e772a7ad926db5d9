#pragma once
// Many inputs in one call of the tool: each runs on a worker thread over the
// re-entrant engine; their lines come out in input order, a progress bar
// shows on a terminal, and the exit status is the most severe of the runs.

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "korven/analysis.h"
#include "korven/exit_status.h"

namespace korven::cli {

// Exit statuses of the tool.
inline constexpr int kExitOk = code(ExitStatus::Ok);
inline constexpr int kExitInputError = code(ExitStatus::InputError);
inline constexpr int kExitNotConverged = code(ExitStatus::NotConverged);
inline constexpr int kExitRunStop = code(ExitStatus::RunStop);
inline constexpr int kExitUsage = code(ExitStatus::Usage);
inline constexpr int kExitNoInput = code(ExitStatus::NoInput);
inline constexpr int kExitCantCreate = code(ExitStatus::CantCreate);

// What the summary keeps of a problem.
struct ProblemDigest {
  ProblemSummary summary;
  std::string title;
  UnitNames units;
  SupportResults supports;
};

// What one input's run produced.
struct InputRun {
  std::filesystem::path input;
  std::filesystem::path report;  // empty when no report was written
  int status = kExitOk;
  bool analysed = false;  // the engine ran (the outputs exist)
  RunStatus run_status = RunStatus::Completed;
  std::optional<std::string> stop_code;
  bool input_error = false;
  std::string out;  // lines for standard output
  std::string err;  // lines for standard error
  std::vector<ProblemDigest> problems;
};

using InputJob = std::function<InputRun(const std::filesystem::path&)>;

struct BatchSettings {
  int jobs = 1;
  bool progress = false;  // draw a progress bar on `err`
};

// Runs `job` for every input on up to `jobs` threads. Each run's lines are
// written to `out` and `err` once it and every input before it are done.
std::vector<InputRun> run_batch(const std::vector<std::filesystem::path>& inputs,
                                const InputJob& job, const BatchSettings& settings,
                                std::ostream& out, std::ostream& err);

// The most severe status: a file that cannot be created, an input that cannot
// be read, a run stop, an input error, a problem not converged, success.
int worst_status(const std::vector<InputRun>& runs);

// The machine's cores, at least 1.
int default_jobs();

}  // namespace korven::cli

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
  ExitStatus status = ExitStatus::Ok;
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

// The most severe of the runs' statuses, as korven::worse() ranks them.
ExitStatus worst_status(const std::vector<InputRun>& runs);

// The machine's cores, at least 1.
int default_jobs();

}  // namespace korven::cli

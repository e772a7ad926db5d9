#pragma once
// The C++ interface of korven: one call runs every problem of an input data file.

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace korven {

// Local date and time as printed in the report frame.
struct DateTime {
  int year = 2000;
  int month = 1;  // 1..12
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

using Clock = std::function<DateTime()>;

// The machine's local clock.
DateTime local_now();

// Departures from the defined method, each off by default; with both off every
// report is the defined method's, byte for byte. When one is on the report says
// so in a line under the problem's heading.
struct MethodOptions {
  // Generated p-y curves pass through the origin instead of through the active
  // pressure at rest: below the excavation the earth-pressure table alone loads
  // the wall, and the soil reaction is the soil's resistance.
  bool active_load_once = false;
  // A tie back, strut or raker first present in stage k acts on the deflection
  // change since stage k-1 (plus its prestress), not on the whole deflection.
  bool supports_on_deflected_wall = false;
};

struct RunOptions {
  MethodOptions method;
  Clock clock;                           // defaults to local_now
  std::ostream* error_stream = nullptr;  // channel 0; defaults to std::cerr
};

enum class ProblemOutcome {
  Completed,           // closed, or a single pass
  NotClosed,           // iteration limit reached outside the closure tolerance
  DeflectionExceeded,  // maximum allowable deflection exceeded
  Failed,              // the equations could not be solved (singular), or a result is not finite
  EchoOnly,            // a negative iteration limit asked for the echo of the input only
  NotSolved,           // the run ended before this problem was solved
};

struct ProblemSummary {
  int problem = 0;
  int unit_system = 1;  // 1 English (lb, in), 2 SI (kN, m)
  ProblemOutcome outcome = ProblemOutcome::NotSolved;
  int iterations = 0;
  double max_deflection = 0.0;        // largest |y|, internal length unit
  double max_deflection_depth = 0.0;  // depth of that station, internal length unit
  double max_moment = 0.0;            // largest |M|, force x length
  double max_moment_depth = 0.0;
  double max_shear = 0.0;  // largest |V|, force
  double max_shear_depth = 0.0;
  double max_soil_reaction = 0.0;  // largest |p|, force per length
  double max_soil_reaction_depth = 0.0;
  std::string failure;  // for Failed: the report's line saying why, without its asterisks
  int stations_exceeded = 0;  // for DeflectionExceeded: stations beyond the allowable deflection
};

enum class RunStatus {
  Completed,         // the run was carried out (outcomes are in the problems and the report)
  FilesUnavailable,  // the run-control file or a file it names could not be opened
  RunStopped,        // a run stop ended the run; see stop_code
};

// The file that a FilesUnavailable run could not open.
enum class UnavailableFile {
  None,
  RunControl,  // NAMES.dat
  Input,       // the input data file
  Output,      // an output file, or one that names the input data file
};

struct RunResult {
  RunStatus status = RunStatus::Completed;
  std::optional<std::string> stop_code;  // set for a run stop that has a code
  bool input_error = false;              // the run ended on an error found in the input
  UnavailableFile unavailable = UnavailableFile::None;  // which file, for FilesUnavailable
  std::string message;                                  // what went wrong, when anything did
  std::vector<ProblemSummary> problems;
};

// Runs the run-control file at `names_file`. Never ends the process and never
// throws for bad input: everything comes back in the result and the report.
RunResult run(const std::filesystem::path& names_file, const RunOptions& options = {});

}  // namespace korven

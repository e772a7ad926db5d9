// korven: run a retaining-wall analysis from the command line.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "korven/run.h"
#include "platform.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kVersion = "0.1.0";

// Exit statuses.
constexpr int kExitOk = 0;
constexpr int kExitInputError = 1;
constexpr int kExitNotConverged = 2;
constexpr int kExitRunStop = 3;
constexpr int kExitUsage = 64;
constexpr int kExitNoInput = 66;
constexpr int kExitCantCreate = 73;

void print_help(std::ostream& out) {
  out << "Usage: korven run INPUT [--out DIR]\n"
         "       korven --help | --version\n"
         "\n"
         "Analyses the retaining-wall problems of the input data file INPUT and writes,\n"
         "beside INPUT (or in DIR):\n"
         "  NAME.out   output report\n"
         "  NAME.plt   plot data file\n"
         "  NAME.mon   iteration monitor file\n"
         "  NAME.pyc   p-y curve hand-off file\n"
         "  NAME.epr   earth-pressure hand-off file\n"
         "where NAME is INPUT without its extension.\n"
         "\n"
         "The report's date and time come from SOURCE_DATE_EPOCH when it is set, so that\n"
         "two runs of one input give identical files.\n"
         "\n"
         "Exit status:\n"
         "  0   every problem completed\n"
         "  1   the run ended on an error in the input (see the report)\n"
         "  2   a problem did not converge or exceeded the allowable deflection\n"
         "  3   a run stop ended the run (its code is on standard error)\n"
         "  64  wrong usage\n"
         "  66  the input cannot be read\n"
         "  73  an output file cannot be created\n";
}

std::optional<korven::DateTime> source_date_epoch() {
  const char* text = std::getenv("SOURCE_DATE_EPOCH");
  if (text == nullptr || *text == '\0') return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const long long seconds = std::strtoll(text, &end, 10);
  if (errno != 0 || *end != '\0' || seconds < 0) return std::nullopt;
  return korven::cli::utc_date_time(seconds);
}

const char* outcome_text(korven::ProblemOutcome o) {
  switch (o) {
    case korven::ProblemOutcome::Completed:
      return "ANALYSIS COMPLETED";
    case korven::ProblemOutcome::NotClosed:
      return "NOT CLOSED WITHIN TOLERANCE";
    case korven::ProblemOutcome::DeflectionExceeded:
      return "MAX ALLOWABLE DEFLECTION EXCEEDED";
    case korven::ProblemOutcome::NotSolved:
      return "NOT SOLVED";
  }
  return "";
}

// One console line per problem: its outcome and, when completed, the largest
// deflection and moment.
void print_summary(std::ostream& out, const korven::ProblemSummary& p) {
  out << "problem " << p.problem << ": " << outcome_text(p.outcome);
  if (p.outcome != korven::ProblemOutcome::NotSolved) out << ", " << p.iterations << " iterations";
  if (p.outcome == korven::ProblemOutcome::Completed) {
    // Depths as the report shows them: feet in English units.
    const bool english = p.unit_system == 1;
    const double depth_scale = english ? 1.0 / 12.0 : 1.0;
    const char* length = english ? "in" : "m";
    const char* depth = english ? "ft" : "m";
    const char* moment = english ? "lb-in" : "kN-m";
    char line[256];
    std::snprintf(line, sizeof line,
                  ", max deflection %.4g %s at %.4g %s, max moment %.4g %s at %.4g %s",
                  p.max_deflection, length, p.max_deflection_depth * depth_scale, depth,
                  p.max_moment, moment, p.max_moment_depth * depth_scale, depth);
    out << line;
  }
  out << '\n';
}

// Creates (or empties) a file the engine will write; the engine never creates one.
bool create_empty(const fs::path& p) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  return static_cast<bool>(f);
}

struct TempDir {
  fs::path path;
  ~TempDir() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

int run_command(const fs::path& input, const std::optional<fs::path>& out_dir) {
  std::error_code ec;
  if (!fs::is_regular_file(input, ec)) {
    std::cerr << "korven: cannot read input '" << input.string()
              << "': " << (ec ? ec.message() : std::string("not a regular file")) << '\n';
    return kExitNoInput;
  }
  const fs::path in_abs = fs::absolute(input);
  const fs::path dir = out_dir ? fs::absolute(*out_dir) : in_abs.parent_path();
  if (out_dir) fs::create_directories(dir, ec);
  const std::string stem = in_abs.stem().string();
  const fs::path report = dir / (stem + ".out");
  const fs::path plot = dir / (stem + ".plt");
  const fs::path monitor = dir / (stem + ".mon");
  const fs::path py = dir / (stem + ".pyc");
  const fs::path pressure = dir / (stem + ".epr");
  const fs::path outputs[] = {report, plot, monitor, py, pressure};
  for (const fs::path& p : outputs) {
    if (fs::exists(p, ec) && fs::equivalent(p, in_abs, ec)) {
      std::cerr << "korven: refusing to overwrite the input '" << input.string() << "'\n";
      return kExitUsage;
    }
  }
  for (const fs::path& p : outputs) {
    if (!create_empty(p)) {
      std::cerr << "korven: cannot create '" << p.string() << "': " << std::strerror(errno) << '\n';
      return kExitCantCreate;
    }
  }

  TempDir work;
  work.path = korven::cli::make_work_directory(ec);
  if (work.path.empty()) {
    std::cerr << "korven: cannot create a working directory: " << ec.message() << '\n';
    return kExitCantCreate;
  }
  const fs::path names = work.path / "NAMES.dat";
  {
    std::ofstream f(names, std::ios::binary);
    f << "korven " << kVersion << "\r\n\r\n\r\n0\r\n" << in_abs.string() << "\r\n";
    for (const fs::path& p : outputs) f << p.string() << "\r\n";
    if (!f) {
      std::cerr << "korven: cannot write the run-control file in " << work.path.string() << '\n';
      return kExitCantCreate;
    }
  }

  korven::RunOptions options;
  if (auto fixed = source_date_epoch()) {
    options.clock = [t = *fixed] { return t; };
  }
  const korven::RunResult result = korven::run(names, options);

  switch (result.status) {
    case korven::RunStatus::FilesUnavailable:
      return kExitNoInput;
    case korven::RunStatus::RunStopped:
      std::cerr << "korven: run stop" << (result.stop_code ? " " + *result.stop_code : "")
                << "; see " << report.string() << '\n';
      return kExitRunStop;
    case korven::RunStatus::Completed:
      break;
  }
  bool all_completed = true;
  for (const korven::ProblemSummary& p : result.problems) {
    print_summary(std::cout, p);
    if (p.outcome != korven::ProblemOutcome::Completed) all_completed = false;
  }
  std::cout << "report: " << report.string() << '\n';
  if (result.input_error) {
    std::cerr << "korven: the run ended on an input error; see " << report.string() << '\n';
    return kExitInputError;
  }
  return all_completed ? kExitOk : kExitNotConverged;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    print_help(std::cerr);
    return kExitUsage;
  }
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    print_help(std::cout);
    return kExitOk;
  }
  if (args[0] == "--version" || args[0] == "-V") {
    std::cout << "korven " << kVersion << '\n';
    return kExitOk;
  }
  if (args[0] != "run") {
    std::cerr << "korven: unknown command '" << args[0] << "'\nTry 'korven --help'.\n";
    return kExitUsage;
  }
  std::optional<fs::path> input;
  std::optional<fs::path> out_dir;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--out" || args[i] == "-o") {
      if (i + 1 >= args.size()) {
        std::cerr << "korven: --out needs a directory\n";
        return kExitUsage;
      }
      out_dir = args[++i];
    } else if (args[i].rfind("--out=", 0) == 0) {
      out_dir = args[i].substr(6);
    } else if (args[i] == "--help") {
      print_help(std::cout);
      return kExitOk;
    } else if (!args[i].empty() && args[i][0] == '-' && args[i] != "-") {
      std::cerr << "korven: unknown option '" << args[i] << "'\nTry 'korven --help'.\n";
      return kExitUsage;
    } else if (input) {
      std::cerr << "korven: only one INPUT may be given\n";
      return kExitUsage;
    } else {
      input = args[i];
    }
  }
  if (!input) {
    std::cerr << "korven: run needs an INPUT file\nTry 'korven --help'.\n";
    return kExitUsage;
  }
  return run_command(*input, out_dir);
}

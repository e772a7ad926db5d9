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
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "batch.h"
#include "korven/analysis.h"
#include "korven/run.h"
#include "korven/version.h"
#include "platform.h"
#include "summary_json.h"
#include "view/command.h"

namespace fs = std::filesystem;

namespace {

using korven::kVersion;

using korven::cli::kExitCantCreate;
using korven::cli::kExitInputError;
using korven::cli::kExitNoInput;
using korven::cli::kExitNotConverged;
using korven::cli::kExitOk;
using korven::cli::kExitRunStop;
using korven::cli::kExitUsage;

// Writes to the stream the caller picks: standard output when help is asked for, standard error
// when the command line is empty. The text is fixed, so an option or exit status changed elsewhere
// in the program has to be changed here by hand.
void print_help(std::ostream& out) {
  out << "Usage: korven run INPUT... [--out DIR] [--html] [--jobs N] [--quiet] [--json]\n"
         "                  [--summary FILE] [--active-load-once]\n"
         "                  [--supports-on-deflected-wall]\n"
         "       korven view PLOT [-o HTML] [--report REPORT]\n"
         "       korven --help | --version\n"
         "\n"
         "Analyses the retaining-wall problems of each input data file INPUT and writes,\n"
         "beside INPUT (or in DIR):\n"
         "  NAME.out   output report\n"
         "  NAME.plt   plot data file\n"
         "  NAME.mon   iteration monitor file\n"
         "  NAME.pyc   p-y curve hand-off file\n"
         "  NAME.epr   earth-pressure hand-off file\n"
         "where NAME is INPUT without its extension, and with --html NAME.html, a page of\n"
         "charts that opens in a browser ('korven view --help' says more).\n"
         "\n"
         "The report's date and time come from SOURCE_DATE_EPOCH when it is set, so that\n"
         "two runs of one input give identical files.\n"
         "\n"
         "Options:\n"
         "  -o, --out DIR      write the outputs in DIR (created when missing)\n"
         "  -j, --jobs N       analyse up to N inputs at once (default: the machine's cores)\n"
         "  -q, --quiet        leave out the engine's console lines (READ SOIL DATA...)\n"
         "  --json             print the summary as JSON on standard output instead of\n"
         "                     the summary lines\n"
         "  --summary FILE     also write the JSON summary to FILE\n"
         "  --active-load-once count the active load below the excavation once: generated\n"
         "                     p-y curves pass through the origin, the earth pressure\n"
         "                     table alone loads the wall\n"
         "  --supports-on-deflected-wall\n"
         "                     a support first present in a stage acts on the deflection\n"
         "                     change since the stage before, not on the whole deflection\n"
         "The JSON summary gives per input and problem the outcome, iterations, largest\n"
         "deflection, moment, shear and soil reaction with their depths and the support\n"
         "forces; its schema is in docs/summary-json.md. With several inputs each summary\n"
         "line starts with its input, and standard error shows a progress bar when it is\n"
         "a terminal.\n"
         "\n"
         "Exit status (with several inputs, the most severe of their runs, in the order\n"
         "64, 73, 66, 3, 1, 2, 0):\n"
         "  0   every problem completed, or the input was only echoed (a negative\n"
         "      maximum number of iterations asks for the echo and no analysis)\n"
         "  1   the run ended on an error in the input (see the report)\n"
         "  2   a problem did not converge, exceeded the allowable deflection, or\n"
         "      could not be solved (a wall its supports and soil do not hold, or a\n"
         "      result that is not a finite number)\n"
         "  3   a run stop ended the run (its code is on standard error)\n"
         "  64  wrong usage, or SOURCE_DATE_EPOCH not a number of seconds up to year 9999\n"
         "  66  the input cannot be read\n"
         "  73  an output file cannot be created\n";
}

// The last second the report's four-digit year can show: 9999-12-31 23:59:59 UTC.
constexpr long long kLastReportableSecond = 253402300799;

// SOURCE_DATE_EPOCH as the report's date and time. Unset or empty: no fixed
// time. A value that is not a whole number of seconds from 0 to the end of
// year 9999 is refused, so the report never shows a date it cannot hold.
bool source_date_epoch(std::optional<korven::DateTime>& fixed, std::string& error) {
  // Cleared first, so that after a true result an empty `fixed` means that no date was asked for.
  fixed.reset();
  const char* text = std::getenv("SOURCE_DATE_EPOCH");
  if (text == nullptr || *text == '\0') return true;
  const auto refuse = [&error, text] {
    error = std::string("SOURCE_DATE_EPOCH '") + text + "' is not a number of seconds from 0 to " +
            std::to_string(kLastReportableSecond) + " (the end of year 9999)";
    return false;
  };
  char* end = nullptr;
  // strtoll signals overflow through errno and leaves errno alone on success, so a leftover value
  // would make a good number look refused.
  errno = 0;
  const long long seconds = std::strtoll(text, &end, 10);
  // The terminator must follow the digits directly: "12x" stops at the x and is refused, as is
  // "abc", where nothing is read. "86400" passes and becomes 1970-01-02 00:00:00.
  if (errno != 0 || *end != '\0' || seconds < 0 || seconds > kLastReportableSecond) {
    return refuse();
  }
  fixed = korven::cli::utc_date_time(seconds);
  // The converted date is tested as well as the count; within the bounds above its year runs from
  // 1970 to 9999.
  return fixed->year >= 1970 && fixed->year <= 9999 ? true : refuse();
}

// The switch has no default, so a compiler can warn when an outcome is added without its text. The
// empty string after it covers a value outside the enumeration.
const char* outcome_text(korven::ProblemOutcome o) {
  switch (o) {
    case korven::ProblemOutcome::Completed:
      return "ANALYSIS COMPLETED";
    case korven::ProblemOutcome::NotClosed:
      return "NOT CLOSED WITHIN TOLERANCE";
    case korven::ProblemOutcome::DeflectionExceeded:
      return "MAX ALLOWABLE DEFLECTION EXCEEDED";
    case korven::ProblemOutcome::Failed:
      return "SOLUTION FAILED";
    case korven::ProblemOutcome::EchoOnly:
      return "echo only";
    case korven::ProblemOutcome::NotSolved:
      return "NOT SOLVED";
  }
  return "";
}

// One console line per problem: its outcome and, when completed, the largest
// deflection and moment.
void print_summary(std::ostream& out, const korven::ProblemSummary& p) {
  out << "problem " << p.problem << ": " << outcome_text(p.outcome);
  // The reason comes straight after the outcome and before the iteration count; an empty reason
  // leaves no stray colon.
  if (p.outcome == korven::ProblemOutcome::Failed && !p.failure.empty()) out << ": " << p.failure;
  if (p.outcome != korven::ProblemOutcome::NotSolved &&
      p.outcome != korven::ProblemOutcome::EchoOnly) {
    out << ", " << p.iterations << " iterations";
  }
  if (p.outcome == korven::ProblemOutcome::Completed) {
    // Depths as the report shows them: feet in English units.
    const bool english = p.unit_system == 1;
    // Only depths are scaled: in English units a depth of 240 in prints as 20 ft, while the
    // deflection stays in inches. Metric values pass unchanged.
    const double depth_scale = english ? 1.0 / 12.0 : 1.0;
    const char* length = english ? "in" : "m";
    const char* depth = english ? "ft" : "m";
    const char* moment = english ? "lb-in" : "kN-m";
    char line[256];
    // snprintf cuts the text at the buffer's size instead of running past it. %.4g keeps four
    // significant digits, so a moment of 1234567 prints as 1.235e+06.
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
  // Opening does all the work: trunc creates a missing file and empties an existing one. The
  // stream's state then tells whether the open succeeded, and the file closes on return.
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  return static_cast<bool>(f);
}

// Settings that every input of one call shares.
struct RunSettings {
  // Empty means that each input's outputs go into that input's own directory.
  std::optional<fs::path> out_dir;
  bool quiet = false;     // drop the engine's console lines
  bool summaries = true;  // the summary lines on standard output
  bool html = false;      // also the page of charts
  korven::MethodOptions method;
  // Stays empty unless SOURCE_DATE_EPOCH gives a date; main() then stores a function that returns
  // that one date for every input.
  korven::Clock clock;
};

// The five outputs of INPUT, beside it or in the output directory.
struct OutputPaths {
  // output_paths() fills these by position, so their order here must match the order of its
  // braces.
  fs::path report, plot, monitor, py, pressure;
};

// Builds absolute paths, so messages and the report show where a file lies whatever directory the
// tool was started in. A relative output directory counts from the current directory, not from the
// input's.
OutputPaths output_paths(const fs::path& input, const std::optional<fs::path>& out_dir) {
  const fs::path in_abs = fs::absolute(input);
  const fs::path dir = out_dir ? fs::absolute(*out_dir) : in_abs.parent_path();
  // stem() drops the last extension only: "site.v2.dat" gives "site.v2" and so "site.v2.out".
  // Inputs that differ just in the last extension therefore share their outputs, which
  // outputs_collide() looks for.
  const std::string stem = in_abs.stem().string();
  return {dir / (stem + ".out"), dir / (stem + ".plt"), dir / (stem + ".mon"),
          dir / (stem + ".pyc"), dir / (stem + ".epr")};
}

// A path as the report frame prints it: whole, so that a long path still
// shows its own name (the frame cuts each part to its width), without
// trailing blanks.
std::string as_path_record(const fs::path& p) {
  std::string s = p.string();
  // For an empty or all-blank string the search gives npos, and npos + 1 wraps to 0, so erase()
  // clears the whole string.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// Replaces the file's content with `text`, byte for byte, since binary mode keeps line ends from
// being translated. It serves the engine's outputs and the JSON summary alike.
bool write_text(const fs::path& p, const std::string& text) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closed before the test because buffered bytes may reach the disk only now; a full disk can
  // show up here and not at write().
  f.close();
  return static_cast<bool>(f);
}

// One input: the checks, the analysis in memory and the five files. Nothing
// is printed here; the lines go back in the result.
korven::cli::InputRun run_command(const fs::path& input, const RunSettings& settings) {
  using korven::cli::InputRun;
  InputRun r;
  r.input = input;
  std::ostringstream out;
  std::ostringstream err;
  // Each way out of this function goes through here, so the lines gathered so far are handed back
  // on failure too. Fields of `r` set before the call go along. The error lines are kept even when
  // the summary lines are dropped for JSON.
  const auto finish = [&](int status) {
    r.status = status;
    if (settings.summaries) r.out = out.str();
    r.err = err.str();
    return r;
  };
  std::error_code ec;
  // The overload with `ec` reports instead of throwing. A directory is found without an error, so
  // it gets the fixed reason instead of a system message.
  if (!fs::is_regular_file(input, ec)) {
    err << "korven: cannot read input '" << input.string()
        << "': " << (ec ? ec.message() : std::string("not a regular file")) << '\n';
    return finish(kExitNoInput);
  }
  std::string input_text;
  {
    std::ifstream in(input, std::ios::binary);
    std::ostringstream content;
    // For an empty file nothing is inserted, which marks `content` as failed but not `in`; such an
    // input goes on to the analysis as an empty text.
    content << in.rdbuf();
    if (!in) {
      err << "korven: cannot read input '" << input.string() << "': " << std::strerror(errno)
          << '\n';
      return finish(kExitNoInput);
    }
    input_text = content.str();
  }
  const fs::path in_abs = fs::absolute(input);
  // The result is not tested here: if the directory could not be made, creating the first output
  // below fails and ends the input with kExitCantCreate.
  if (settings.out_dir) fs::create_directories(fs::absolute(*settings.out_dir), ec);
  const OutputPaths paths = output_paths(input, settings.out_dir);
  const fs::path outputs[] = {paths.report, paths.plot, paths.monitor, paths.py, paths.pressure};
  for (const fs::path& p : outputs) {
    // An input named "wall.out" would be its own report. equivalent() compares the files
    // themselves, so a link or another spelling of the path is caught too; exists() comes first
    // because a missing file has nothing to compare. This must run before the loop below, which
    // empties the outputs.
    if (fs::exists(p, ec) && fs::equivalent(p, in_abs, ec)) {
      err << "korven: refusing to overwrite the input '" << input.string() << "'\n";
      return finish(kExitUsage);
    }
  }
  for (const fs::path& p : outputs) {
    // From here on the earlier content of these files is gone, even if the analysis ends in an
    // error. An output that cannot be created is reported before any time goes into the analysis.
    if (!create_empty(p)) {
      err << "korven: cannot create '" << p.string() << "': " << std::strerror(errno) << '\n';
      return finish(kExitCantCreate);
    }
  }

  korven::AnalysisOptions options;
  options.method = settings.method;
  options.clock = settings.clock;
  options.version = std::string("korven ") + kVersion;
  options.input_name = as_path_record(in_abs);
  options.report_name = as_path_record(paths.report);
  options.plot_name = as_path_record(paths.plot);
  options.handoffs = true;
  // The engine's lines are collected and go to the error text in one piece, so they stay together
  // when several inputs run at once. With quiet set the option keeps its default.
  std::ostringstream console;
  if (!settings.quiet) options.console = &console;
  korven::Analysis a = korven::analyse(input_text, options);
  err << console.str();

  // Pairs each path with the text that belongs in it. The pointers refer to `paths` and `a`, which
  // both outlive the loop.
  const std::pair<const fs::path*, const std::optional<std::string>*> texts[] = {
      {&paths.report, &a.report},
      {&paths.plot, &a.plot},
      {&paths.monitor, &a.monitor},
      {&paths.py, &a.py_handoff},
      {&paths.pressure, &a.pressure_handoff}};
  for (const auto& [path, text] : texts) {
    // A text the analysis did not produce is written as an empty string, so the file exists but
    // holds nothing.
    if (!write_text(*path, text->value_or(std::string()))) {
      err << "korven: cannot write '" << path->string() << "': " << std::strerror(errno) << '\n';
      return finish(kExitCantCreate);
    }
  }
  // Set only once the five files are written; an earlier return leaves the result without
  // problems, report path or run status.
  r.analysed = true;
  r.report = paths.report;
  r.run_status = a.status;
  r.stop_code = a.stop_code;
  r.input_error = a.input_error;
  for (korven::ProblemResult& p : a.problems) {
    // The supports are moved out of `a`, so code below must not read them there. The later loop
    // over the problems needs only their summaries.
    r.problems.push_back({p.summary, p.title, p.units, std::move(p.supports)});
  }

  if (settings.html) {
    const fs::path page = paths.report.parent_path() / (in_abs.stem().string() + ".html");
    // The page is made from the plot and report files on disk, so it has to come after they are
    // written. Of the statuses it can return, the three tested next end the input; others let the
    // summary lines follow.
    const int s = korven::view::write_page(paths.plot, paths.report, page, err);
    if (s == korven::view::kExitUnreadable || s == kExitCantCreate || s == kExitUsage) {
      return finish(s);
    }
    out << "page: " << page.string() << '\n';
  }

  // A run stop returns before the problem lines are printed, but r.problems is already filled, so
  // the JSON summary still receives them.
  if (a.status == korven::RunStatus::RunStopped) {
    err << "korven: run stop" << (a.stop_code ? " " + *a.stop_code : "") << "; see "
        << paths.report.string() << '\n';
    return finish(kExitRunStop);
  }
  bool all_completed = true;
  for (const korven::ProblemResult& p : a.problems) {
    print_summary(out, p.summary);
    // An echo without analysis counts as fine, so a run of only such problems exits with 0.
    const bool fine = p.summary.outcome == korven::ProblemOutcome::Completed ||
                      p.summary.outcome == korven::ProblemOutcome::EchoOnly;
    if (!fine) all_completed = false;
  }
  out << "report: " << paths.report.string() << '\n';
  // Tested before the outcomes: a run with both an input error and an unconverged problem reports
  // 1, not 2. The problem lines are already in `out` by then.
  if (a.input_error) {
    err << "korven: the run ended on an input error; see " << paths.report.string() << '\n';
    return finish(kExitInputError);
  }
  return finish(all_completed ? kExitOk : kExitNotConverged);
}

// With several inputs every summary line names its input.
void prefix_lines(std::string& text, const std::string& prefix) {
  std::string out;
  std::size_t start = 0;
  // Each pass copies one line with its newline. With the prefix "x: " the text "a\nb" becomes "x:
  // a\nx: b"; a last line without a newline is prefixed too, and an empty text stays empty.
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    const std::size_t stop = end == std::string::npos ? text.size() : end + 1;
    out += prefix;
    out.append(text, start, stop - start);
    start = stop;
  }
  text = std::move(out);
}

// Two inputs of one stem would write the same outputs.
bool outputs_collide(const std::vector<fs::path>& inputs, const std::optional<fs::path>& out_dir) {
  std::set<fs::path> seen;
  for (const fs::path& in : inputs) {
    // The report path stands for all the outputs, since they share directory and stem. "a/x.dat"
    // and "b/x.dat" collide only with an output directory, "x.dat" and "x.txt" in one directory
    // always. lexically_normal() makes "./x.out" and "x.out" equal by their text alone, without
    // asking the file system.
    if (!seen.insert(output_paths(in, out_dir).report.lexically_normal()).second) return true;
  }
  return false;
}

// Accepts a whole decimal number from 1 to 1024, both included. `jobs` is written only on success,
// so a refused value leaves the default in place.
bool parse_jobs(const std::string& text, int& jobs) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno != 0 || v < 1 || v > 1024) return false;
  jobs = static_cast<int>(v);
  return true;
}

}  // namespace

// Handles the help, version and view commands first, then reads the arguments of "run", checks
// what concerns all inputs together, and hands them to run_batch(). The exit status is combined
// from the results of the single inputs.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    // Help that nobody asked for goes to standard error with a usage status, so a script's
    // standard output stays empty.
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
  // The whole list is passed on, with the word "view" still at its front.
  if (args[0] == "view") return korven::view::view_command(args, std::cout, std::cerr);
  if (args[0] != "run") {
    std::cerr << "korven: unknown command '" << args[0] << "'\nTry 'korven --help'.\n";
    return kExitUsage;
  }
  std::vector<fs::path> inputs;
  RunSettings settings;
  int jobs = korven::cli::default_jobs();
  bool json_to_stdout = false;
  std::optional<fs::path> summary_file;
  // An option's value: "--name VALUE", "-x VALUE" or "--name=VALUE". False
  // when `a` is not that option; `value` stays empty when the value is missing.
  const auto option = [&](std::size_t& i, const std::string& name, const char* short_name,
                          std::optional<std::string>& value) {
    const std::string& a = args[i];
    if (a == name || (short_name != nullptr && a == short_name)) {
      // Moves the caller's loop index onto the value, so the value is not read again as an
      // argument. The next argument is taken as it is, even if it starts with a dash.
      if (i + 1 < args.size()) value = args[++i];
      return true;
    }
    // Only the long name takes a value after "="; "-o=DIR" matches nothing here and ends as an
    // unknown option.
    if (a.rfind(name + "=", 0) == 0) {
      value = a.substr(name.size() + 1);
      return true;
    }
    return false;
  };
  for (std::size_t i = 1; i < args.size(); ++i) {
    std::optional<std::string> value;
    const std::string a = args[i];
    if (option(i, "--out", "-o", value)) {
      if (!value || value->empty()) {
        std::cerr << "korven: --out needs a directory\n";
        return kExitUsage;
      }
      settings.out_dir = *value;
    } else if (option(i, "--jobs", "-j", value)) {
      if (!value || !parse_jobs(*value, jobs)) {
        std::cerr << "korven: --jobs needs a number of threads from 1 to 1024\n";
        return kExitUsage;
      }
    } else if (option(i, "--summary", nullptr, value)) {
      if (!value || value->empty()) {
        std::cerr << "korven: --summary needs a file name\n";
        return kExitUsage;
      }
      summary_file = *value;
    } else if (a == "--html") {
      settings.html = true;
    } else if (a == "--active-load-once") {
      settings.method.active_load_once = true;
    } else if (a == "--supports-on-deflected-wall") {
      settings.method.supports_on_deflected_wall = true;
    } else if (a == "--json") {
      json_to_stdout = true;
    } else if (a == "--quiet" || a == "-q") {
      settings.quiet = true;
    } else if (a == "--help") {
      print_help(std::cout);
      return kExitOk;
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      std::cerr << "korven: unknown option '" << a << "'\nTry 'korven --help'.\n";
      return kExitUsage;
    } else {
      inputs.emplace_back(a);
    }
  }
  if (inputs.empty()) {
    std::cerr << "korven: run needs an INPUT file\nTry 'korven --help'.\n";
    return kExitUsage;
  }
  // Checked before any input starts, because inputs may be analysed at the same time and would
  // then write to the same files.
  if (outputs_collide(inputs, settings.out_dir)) {
    std::cerr << "korven: two inputs would write the same output files\n";
    return kExitUsage;
  }
  std::optional<korven::DateTime> fixed;
  std::string epoch_error;
  if (!source_date_epoch(fixed, epoch_error)) {
    std::cerr << "korven: " << epoch_error << '\n';
    return kExitUsage;
  }
  // The function holds its own copy of the date, so calls from several jobs share nothing that
  // changes.
  if (fixed) settings.clock = [t = *fixed] { return t; };
  settings.summaries = !json_to_stdout;
  const bool several = inputs.size() > 1;
  // Jobs may run side by side and read `settings` through a reference, so it must not change once
  // the batch has started.
  const korven::cli::InputJob job = [&](const fs::path& input) {
    korven::cli::InputRun r = run_command(input, settings);
    // Only the summary lines get the prefix; error lines are passed on as run_command() wrote
    // them.
    if (several) prefix_lines(r.out, input.string() + ": ");
    return r;
  };
  korven::cli::BatchSettings batch;
  batch.jobs = jobs;
  batch.progress = korven::cli::stderr_is_terminal();
  const auto runs = korven::cli::run_batch(inputs, job, batch, std::cout, std::cerr);
  const int status = korven::cli::worst_status(runs);
  if (json_to_stdout || summary_file) {
    // The status inside the document comes from the runs alone; it is fixed before the summary
    // file is written.
    const std::string doc = korven::cli::summary_json(runs, status, kVersion);
    if (json_to_stdout) std::cout << doc << std::flush;
    if (summary_file && !write_text(*summary_file, doc)) {
      std::cerr << "korven: cannot write the summary '" << summary_file->string()
                << "': " << std::strerror(errno) << '\n';
      return std::max(status, kExitCantCreate);
    }
  }
  return status;
}

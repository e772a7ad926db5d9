// `korven run`: analyses input data files and writes their outputs.

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "atomic_files.h"
#include "batch.h"
#include "command.h"
#include "help.h"
#include "korven/analysis.h"
#include "korven/outcomes.h"
#include "korven/run.h"
#include "korven/version.h"
#include "platform.h"
#include "summary_json.h"
#include "view/page.h"

namespace fs = std::filesystem;

namespace korven::cli {

namespace {

// The last second the report's four-digit year can show: 9999-12-31 23:59:59 UTC.
constexpr long long kLastReportableSecond = 253402300799;

// SOURCE_DATE_EPOCH as the report's date and time. Unset or empty: no fixed
// time. A value that is not a whole number of seconds from 0 to the end of
// year 9999 is refused, so the report never shows a date it cannot hold.
bool source_date_epoch(std::optional<DateTime>& fixed, std::string& error) {
  // An empty `fixed` after a true result tells run() to leave the clock unset.
  fixed.reset();
  const char* text = std::getenv("SOURCE_DATE_EPOCH");
  if (text == nullptr || *text == '\0') return true;
  const auto refuse = [&error, text] {
    error = std::string("SOURCE_DATE_EPOCH '") + text + "' is not a number of seconds from 0 to " +
            std::to_string(kLastReportableSecond) + " (the end of year 9999)";
    return false;
  };
  char* end = nullptr;
  // Needed because strtoll sets errno on overflow but does not clear it on success.
  errno = 0;
  const long long seconds = std::strtoll(text, &end, 10);
  // Refuses a number followed by anything else, a negative count and one past the last second of
  // year 9999; the last bound itself is still accepted.
  if (errno != 0 || *end != '\0' || seconds < 0 || seconds > kLastReportableSecond) {
    return refuse();
  }
  fixed = utc_date_time(seconds);
  return fixed->year >= 1970 && fixed->year <= 9999 ? true : refuse();
}

// One console line per problem: its outcome and, when completed, the largest
// deflection and moment.
void print_summary(std::ostream& out, const ProblemResult& p) {
  const ProblemSummary& s = p.summary;
  out << "problem " << s.problem << ": " << outcome_names(s.outcome).console;
  if (s.outcome == ProblemOutcome::Failed && !s.failure.empty()) out << ": " << s.failure;
  // For a problem that was only echoed or not solved the line ends after the outcome, without a
  // count.
  if (s.outcome != ProblemOutcome::NotSolved && s.outcome != ProblemOutcome::EchoOnly) {
    out << ", " << s.iterations << " iterations";
  }
  if (s.outcome == ProblemOutcome::Completed) {
    // Depths as the report shows them: in feet, the support length unit, in English units.
    const double depth_scale = s.unit_system == 1 ? 1.0 / 12.0 : 1.0;
    const std::string& depth = p.units.support_length;
    char line[256];
    // The units are strings of any length, so the size limit matters: a line too long for the
    // buffer is cut, not written past its end.
    std::snprintf(line, sizeof line,
                  ", max deflection %.4g %s at %.4g %s, max moment %.4g %s at %.4g %s",
                  s.max_deflection, p.units.length.c_str(), s.max_deflection_depth * depth_scale,
                  depth.c_str(), s.max_moment, p.units.moment.c_str(),
                  s.max_moment_depth * depth_scale, depth.c_str());
    out << line;
  }
  out << '\n';
}

// Settings that every input of one call shares.
struct RunSettings {
  std::vector<std::string> inputs;
  // not_empty() keeps an empty value from the command line out of this field, so empty reliably
  // means that the option was not given.
  std::string out_dir;  // empty: beside each input
  // Holds the default before the command line is read; the parser overwrites it only when the
  // option is present.
  int jobs = default_jobs();
  bool quiet = false;  // drop the engine's console lines
  bool json = false;   // the JSON summary on standard output instead of the summary lines
  std::string summary_file;
  bool html = false;  // also the page of charts
  // The two method flags are bound directly to fields in here and reach the analysis unchanged.
  MethodOptions method;
  // Not bound to an option: run() fills it when SOURCE_DATE_EPOCH gives a date.
  Clock clock;
};

// Turns the empty string that stands for "not given" into an empty optional, the form
// output_paths() and outputs_collide() expect.
std::optional<fs::path> out_dir_of(const RunSettings& s) {
  if (s.out_dir.empty()) return std::nullopt;
  return fs::path(s.out_dir);
}

// The outputs of INPUT, beside it or in the output directory.
struct OutputPaths {
  // The order matters, because output_paths() fills the fields by position.
  fs::path report, plot, monitor, py, pressure, page;
};

// Names all six paths whether or not the chart page is wanted; run_input() decides if `page` is
// used. For "walls/a.dat" and no output directory the report is "a.out" in the absolute path of
// "walls".
OutputPaths output_paths(const fs::path& input, const std::optional<fs::path>& out_dir) {
  const fs::path in_abs = fs::absolute(input);
  const fs::path dir = out_dir ? fs::absolute(*out_dir) : in_abs.parent_path();
  const std::string stem = in_abs.stem().string();
  return {dir / (stem + ".out"), dir / (stem + ".plt"), dir / (stem + ".mon"),
          dir / (stem + ".pyc"), dir / (stem + ".epr"), dir / (stem + ".html")};
}

// A path as the report frame prints it: whole, so that a long path still
// shows its own name (the frame cuts each part to its width), without
// trailing blanks.
std::string as_path_record(const fs::path& p) {
  std::string s = p.string();
  // When there is nothing but blanks, npos + 1 becomes 0 and the string is emptied.
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// One input: the checks, the analysis in memory and its files, replaced together
// or not at all. Nothing is printed here; the lines go back in the result.
InputRun run_input(const fs::path& input, const RunSettings& settings) {
  InputRun r;
  r.input = input;
  std::ostringstream out;
  std::ostringstream err;
  // The common way out: it stores the status and hands back the lines collected until then. With
  // JSON on standard output the summary lines are dropped, the error lines never.
  const auto finish = [&](ExitStatus status) {
    r.status = status;
    if (!settings.json) r.out = out.str();
    r.err = err.str();
    return r;
  };
  std::error_code ec;
  if (!fs::is_regular_file(input, ec)) {
    err << "korven: cannot read input '" << input.string()
        << "': " << (ec ? ec.message() : std::string("not a regular file")) << '\n';
    return finish(ExitStatus::NoInput);
  }
  std::string input_text;
  {
    std::ifstream in(input, std::ios::binary);
    std::ostringstream content;
    // An empty file marks only `content` as failed, so it passes the test on `in` and is analysed
    // as an empty text.
    content << in.rdbuf();
    if (!in) {
      err << "korven: cannot read input '" << input.string() << "': " << std::strerror(errno)
          << '\n';
      return finish(ExitStatus::NoInput);
    }
    input_text = content.str();
  }
  const fs::path in_abs = fs::absolute(input);
  const std::optional<fs::path> out_dir = out_dir_of(settings);
  // A failure here is left to show itself when the first output is added below, which gives the
  // CantCreate status.
  if (out_dir) fs::create_directories(fs::absolute(*out_dir), ec);
  const OutputPaths paths = output_paths(input, out_dir);
  // The order of this list fixes the index of each file in the transaction; the texts further down
  // must be listed in the same order, with the page last.
  std::vector<fs::path> outputs = {paths.report, paths.plot, paths.monitor, paths.py,
                                   paths.pressure};
  if (settings.html) outputs.push_back(paths.page);
  for (const fs::path& p : outputs) {
    // Compares the files, not their names, so an input called "wall.out", or a link that leads to
    // it, is recognised. With the page in the list, an input "wall.html" is refused too when
    // charts are wanted.
    if (fs::exists(p, ec) && fs::equivalent(p, in_abs, ec)) {
      err << "korven: refusing to overwrite the input '" << input.string() << "'\n";
      return finish(ExitStatus::Usage);
    }
  }
  // Every output is created before the analysis, so that one that cannot be shows at once.
  FileTransaction files;
  for (const fs::path& p : outputs) {
    if (!files.add(p)) {
      err << "korven: " << files.error() << '\n';
      return finish(ExitStatus::CantCreate);
    }
  }

  AnalysisOptions options;
  options.clock = settings.clock;
  options.version = std::string("korven ") + kVersion;
  options.input_name = as_path_record(in_abs);
  options.report_name = as_path_record(paths.report);
  options.plot_name = as_path_record(paths.plot);
  options.handoffs = true;
  options.method = settings.method;
  // Collected apart and appended after the analysis, so the engine's lines of one input stay in
  // one block while other inputs run.
  std::ostringstream console;
  if (!settings.quiet) options.console = &console;
  Analysis a = analyse(input_text, options);
  err << console.str();

  // A text the analysis did not give becomes an empty string, not a gap, since a gap would shift
  // the later texts onto the wrong files.
  std::vector<std::string> texts = {a.report.value_or(""), a.plot.value_or(""),
                                    a.monitor.value_or(""), a.py_handoff.value_or(""),
                                    a.pressure_handoff.value_or("")};
  if (settings.html) {
    // The page is built from the results in memory, not from files, so it can be part of the same
    // transaction as the other outputs. It is given file names without their directories.
    const view::Page page = view::build_page(
        view::RunPageSource{in_abs.filename().string(), paths.report.filename().string(), a});
    // What the page lacks is reported but does not change the exit status.
    for (const std::string& m : page.missing) err << "korven: " << m << '\n';
    texts.push_back(page.html);
  }
  bool written = true;
  // Text i goes to the i-th file added. The loop stops at the first failure, and the test below
  // then skips commit().
  for (std::size_t i = 0; i < texts.size() && written; ++i) written = files.write(i, texts[i]);
  if (!written || !files.commit()) {
    err << "korven: " << files.error() << "; the previous outputs are left as they were\n";
    return finish(ExitStatus::CantCreate);
  }
  // Reached only after the commit, so a result marked as analysed has its outputs in place; a
  // failed write returns without run status or problems.
  r.analysed = true;
  r.report = paths.report;
  r.run_status = a.status;
  r.stop_code = a.stop_code;
  r.input_error = a.input_error;
  for (const ProblemResult& p : a.problems) {
    r.problems.push_back({p.summary, p.title, p.units, p.supports});
  }
  if (settings.html) out << "page: " << paths.page.string() << '\n';

  // Comes before the problem lines, so a stopped run prints none of them, although its problems
  // are already stored for the JSON summary.
  if (a.status == RunStatus::RunStopped) {
    err << "korven: run stop" << (a.stop_code ? " " + *a.stop_code : "") << "; see "
        << paths.report.string() << '\n';
    return finish(ExitStatus::RunStop);
  }
  bool all_completed = true;
  for (const ProblemResult& p : a.problems) {
    print_summary(out, p);
    const bool fine = p.summary.outcome == ProblemOutcome::Completed ||
                      p.summary.outcome == ProblemOutcome::EchoOnly;
    // One problem that is neither completed nor only echoed is enough to make the input
    // NotConverged; the loop still goes on to print the others.
    if (!fine) all_completed = false;
  }
  out << "report: " << paths.report.string() << '\n';
  // An input error outranks the outcomes, so it decides the status even when every listed problem
  // completed.
  if (a.input_error) {
    err << "korven: the run ended on an input error; see " << paths.report.string() << '\n';
    return finish(ExitStatus::InputError);
  }
  return finish(all_completed ? ExitStatus::Ok : ExitStatus::NotConverged);
}

// With several inputs every summary line names its input.
void prefix_lines(std::string& text, const std::string& prefix) {
  std::string out;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    // Includes the newline, so the next pass starts on the following line; the last line may lack
    // one and is then taken to the end of the text.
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
    // insert() reports whether the path was new, so the first repeat ends the search. One input
    // given twice is caught as well. Comparing reports is enough, because the other outputs differ
    // from them only in the extension.
    if (!seen.insert(output_paths(in, out_dir).report.lexically_normal()).second) return true;
  }
  return false;
}

// Runs after the command line is parsed. Checks that concern all inputs come first and return
// before any file is touched; then the batch runs, and the JSON summary is made from its results.
ExitStatus run(RunSettings& settings) {
  const std::vector<fs::path> inputs(settings.inputs.begin(), settings.inputs.end());
  if (outputs_collide(inputs, out_dir_of(settings))) {
    std::cerr << "korven: two inputs would write the same output files\n";
    return ExitStatus::Usage;
  }
  std::optional<DateTime> fixed;
  std::string epoch_error;
  if (!source_date_epoch(fixed, epoch_error)) {
    std::cerr << "korven: " << epoch_error << '\n';
    return ExitStatus::Usage;
  }
  // Captures the date by value, so every input gets the same one and jobs running together share
  // no changing state.
  if (fixed) settings.clock = [t = *fixed] { return t; };
  const bool several = inputs.size() > 1;
  // This may be called for several inputs at once. It only reads `settings`, which is why the
  // clock has to be set before the batch starts.
  const InputJob job = [&](const fs::path& input) {
    InputRun r = run_input(input, settings);
    if (several) prefix_lines(r.out, input.string() + ": ");
    return r;
  };
  BatchSettings batch;
  batch.jobs = settings.jobs;
  batch.progress = stderr_is_terminal();
  const std::vector<InputRun> runs = run_batch(inputs, job, batch, std::cout, std::cerr);
  ExitStatus status = worst_status(runs);
  if (settings.json || !settings.summary_file.empty()) {
    // Carries the status of the runs. If writing the summary file fails afterwards, only the exit
    // status of the program changes, not the document already printed.
    const std::string doc = summary_json(runs, status, kVersion);
    if (settings.json) std::cout << doc << std::flush;
    std::string error;
    if (!settings.summary_file.empty() && !write_file_whole(settings.summary_file, doc, error)) {
      std::cerr << "korven: " << error << " (the summary)\n";
      // Combined by severity and not simply replaced, so a more severe status from the runs is
      // kept.
      status = worse(status, ExitStatus::CantCreate);
    }
  }
  return status;
}

// Puts the text below the options together from wrapped paragraphs and tables. It is built each
// time the command is registered, whether or not help is asked for.
std::string run_notes() {
  std::string notes = wrapped(
      "Writes, beside each INPUT (or in DIR), where NAME is INPUT without its extension:", 0);
  notes += columns({{"NAME.out", "output report"},
                    {"NAME.plt", "plot data file"},
                    {"NAME.mon", "iteration monitor file"},
                    {"NAME.pyc", "p-y curve hand-off file"},
                    {"NAME.epr", "earth-pressure hand-off file"},
                    {"NAME.html",
                     "with --html: a page of charts that opens in a browser "
                     "('korven view --help' says more)"}});
  notes += wrapped(
      "\nThe outputs of an input are replaced together once all are written, or not at all: "
      "a run that cannot write one of them leaves the previous ones as they were.\n"
      "\n"
      "The report's date and time come from SOURCE_DATE_EPOCH when it is set, so that two "
      "runs of one input give identical files.\n"
      "\n"
      "The JSON summary gives per input and problem the outcome, iterations, largest "
      "deflection, moment, shear and soil reaction with their depths and the support "
      "forces; its schema is in docs/summary-json.md. With several inputs each summary line "
      "starts with its input, and standard error shows a progress bar when it is a terminal.\n",
      0);
  // The meanings are worded here for this command, while the codes come from ExitStatus, so the
  // numbers are not repeated in the text.
  notes +=
      "\n" + exit_status_help(
                 {{ExitStatus::Ok,
                   "every problem completed, or the input was only echoed (a negative "
                   "maximum number of iterations asks for the echo and no analysis)"},
                  {ExitStatus::InputError,
                   "the run ended on an error in the input (see "
                   "the report)"},
                  {ExitStatus::NotConverged,
                   "a problem did not converge, exceeded the allowable deflection, or "
                   "could not be solved (a wall its supports and soil do not hold, or a "
                   "result that is not a finite number)"},
                  {ExitStatus::RunStop, "a run stop ended the run (its code is on standard error)"},
                  {ExitStatus::Usage,
                   "wrong usage, or SOURCE_DATE_EPOCH not a number of seconds up to "
                   "year 9999"},
                  {ExitStatus::NoInput, "the input cannot be read"},
                  {ExitStatus::CantCreate, "an output file cannot be created or written"}},
                 true);
  return notes;
}

// In CLI11 a validator returns an empty string to accept a value and a message to refuse it. It is
// needed because run() takes empty strings as "not given": an empty directory would otherwise
// silently mean beside the input. `what` is kept as a pointer, so it must outlive the parser, as a
// literal does.
CLI::Validator not_empty(const char* what) {
  return CLI::Validator(
      [what](std::string& value) { return value.empty() ? std::string("needs ") + what : ""; }, "");
}

}  // namespace

Command add_run_command(CLI::App& korven) {
  // The options below keep references to these fields and fill them when parsing, after this
  // function has returned. Shared ownership keeps the object alive until then.
  auto settings = std::make_shared<RunSettings>();
  CLI::App* run_app =
      korven.add_subcommand("run",
                            "Analyses every retaining-wall problem of each input data "
                            "file INPUT and writes its outputs.");
  // Required, so run() can count on at least one input.
  run_app->add_option("INPUT", settings->inputs, "input data files")->required();
  run_app
      ->add_option("-o,--out", settings->out_dir, "write the outputs in DIR (created when missing)")
      ->option_text("DIR")
      ->check(not_empty("a directory"));
  run_app
      ->add_option("-j,--jobs", settings->jobs,
                   "analyse up to N inputs at once (default: the machine's cores)")
      ->option_text("N")
      ->check(CLI::Range(1, 1024));
  run_app->add_flag("-q,--quiet", settings->quiet,
                    "leave out the engine's console lines (READ SOIL DATA...)");
  run_app->add_flag("--json", settings->json,
                    "print the summary as JSON on standard output instead of the summary lines");
  run_app->add_option("--summary", settings->summary_file, "also write the JSON summary to FILE")
      ->option_text("FILE")
      ->check(not_empty("a file name"));
  run_app->add_flag("--html", settings->html, "also write the chart page NAME.html");
  run_app->add_flag("--active-load-once", settings->method.active_load_once,
                    "count the active load below the excavation once: generated p-y curves "
                    "through the origin");
  run_app->add_flag("--supports-on-deflected-wall", settings->method.supports_on_deflected_wall,
                    "a support first present in a stage acts on the deflection change since "
                    "the stage before");
  run_app->footer(run_notes());
  // The closure holds a share of the settings, which keeps the options' references valid, and must
  // be called only after parsing, when the fields hold the user's values.
  return {run_app, [settings] { return run(*settings); }};
}

}  // namespace korven::cli

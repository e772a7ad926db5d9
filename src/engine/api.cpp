/*
 * Runs an analysis either wholly in memory from a text or on the files that a names file leads to.
 * Both ways fill a RunContext, open its channels, let the driver work through the problems, and
 * then turn what the context holds into a result structure. The in-memory way sets the input, the
 * channels and the collection flags before the run, and moves texts and tables out of the context
 * only after it. The file way closes its channels before it returns, also when opening them
 * failed.
 */
#include <ctime>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/analyse_in.h"
#include "engine/driver.h"
#include "run/run_context.h"
#include "engine/run_control.h"
#include "run/stops.h"
#include "korven/analysis.h"
#include "korven/run.h"

namespace korven {

namespace {

// The defaults describe a run that returned normally. A run stop may come without a code, so an
// empty stop_code does not by itself mean that the run completed.
struct Ending {
  RunStatus status = RunStatus::Completed;
  std::optional<std::string> stop_code;
};

// Both ways in end here: the problems of the input on whatever channels the
// context holds, files or memory.
Ending run_every_problem(RunContext& ctx) {
  Ending ending;
  // An input error does not arrive here as an exception: run_problems reports it and sets a flag
  // in ctx.driver, so the status stays Completed and callers must look at stopped_on_error too.
  try {
    run_problems(ctx);
  } catch (const RunStop& stop) {
    ending.status = RunStatus::RunStopped;
    ending.stop_code = stop.code();
  }
  return ending;
}

// An unwanted text still gets an open channel, so the driver can write to it without asking
// whether anybody wants the result.
void open_text(OutChannel& channel, bool wanted) {
  if (wanted) {
    channel.open_memory();
  } else {
    channel.open_discarding();
  }
}

// The empty optional tells a text that was not asked for from one that was asked for and came out
// empty.
std::optional<std::string> take_text(OutChannel& channel, bool wanted) {
  channel.close();
  if (!wanted) return std::nullopt;
  return channel.release_text();
}

// The lines that end a report on an input error, before its END OF ANALYSIS:
// the last block of lines, stripped and joined by blanks.
std::string error_message(std::string_view report) {
  std::vector<std::string_view> lines;
  for (std::size_t at = 0; at < report.size();) {
    std::size_t end = report.find("\r\n", at);
    if (end == std::string_view::npos) end = report.size();
    std::string_view line = report.substr(at, end - at);
    const std::size_t first = line.find_first_not_of(' ');
    line = first == std::string_view::npos
               ? std::string_view()
               : line.substr(first, line.find_last_not_of(' ') + 1 - first);
    lines.push_back(line);
    // When the last line has no line end, this steps past the size of the report, and the loop
    // ends.
    at = end + 2;
  }
  std::size_t end = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == "END OF ANALYSIS") end = i;
  }
  // Works backwards from the end mark. For the lines "", "A", "B", "", "END OF ANALYSIS", end is
  // 4; skipping the blank line gives last = 3, the text lines take first to 1, and the message is
  // "A B".
  std::size_t first = end;
  while (first > 0 && lines[first - 1].empty()) --first;
  std::size_t last = first;
  while (first > 0 && !lines[first - 1].empty()) --first;
  std::string message;
  for (std::size_t i = first; i < last; ++i) {
    if (!message.empty()) message += ' ';
    message += lines[i];
  }
  return message.empty() ? "error in the input data" : message;
}

}  // namespace

DateTime local_now() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
#if defined(_WIN32)
  localtime_s(&tm, &t);
#else
  // std::tm counts years from 1900 and months from 0, so 100 and 0 become the year 2000 and month
  // 1.
  localtime_r(&t, &tm);
#endif
  return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

Analysis analyse(std::string_view input_text, const AnalysisOptions& options) {
  RunContext ctx;
  return analyse_in(ctx, input_text, options, nullptr);
}

// Expects a fresh context: the driver's counters, summaries and results are not cleared here, so a
// second run in the same one would add to those of the first.
Analysis analyse_in(RunContext& ctx, std::string_view input_text, const AnalysisOptions& options,
                    const std::function<void(RunContext&)>& before_run) {
  ctx.clock = options.clock ? options.clock : Clock(local_now);
  ctx.console = options.console;
  // The version is cut or padded to exactly 12 characters; "1.2" gets nine blanks behind it.
  std::string version = options.version.substr(0, 12);
  version.resize(12, ' ');
  ctx.files.version = std::move(version);
  // These names only appear in the report's heading; the input itself comes from input_text.
  ctx.files.input_path = options.input_name;
  ctx.files.report_path = options.report_name;
  ctx.files.plot_path = options.plot_name;
  ctx.input.emplace(input_text);
  open_text(ctx.report, options.report);
  open_text(ctx.plot, options.plot);
  open_text(ctx.monitor, options.monitor);
  ctx.handoffs.in_memory = true;
  ctx.handoffs.text_wanted = options.handoffs;
  ctx.collect_results = options.results;
  if (before_run) before_run(ctx);

  const Ending ending = run_every_problem(ctx);

  Analysis a;
  a.status = ending.status;
  a.stop_code = ending.stop_code;
  a.input_error = ctx.driver.stopped_on_error;
  if (a.input_error) {
    // A failed read records its own line. Zero means none was recorded, as with an error raised
    // outside the reader, and the line the reader has reached is given instead.
    a.error_line =
        ctx.driver.read_error_line != 0 ? ctx.driver.read_error_line : ctx.input->line_number();
    a.error_group = ctx.driver.reading;
  }
  if (ending.status == RunStatus::RunStopped) {
    a.message = "run stop" + (ending.stop_code ? " " + *ending.stop_code : std::string());
  }
  a.report = take_text(ctx.report, options.report);
  a.plot = take_text(ctx.plot, options.plot);
  a.monitor = take_text(ctx.monitor, options.monitor);
  if (options.handoffs) {
    a.py_handoff = std::move(ctx.handoffs.py_text);
    a.pressure_handoff = std::move(ctx.handoffs.pressure_text);
  }
  if (options.results) {
    // The driver adds one summary and one result at the start of a problem, in the same order, so
    // equal indexes belong to the same problem.
    for (std::size_t i = 0; i < ctx.results.size() && i < ctx.summaries.size(); ++i) {
      ctx.results[i].summary = ctx.summaries[i];
    }
    a.problems = std::move(ctx.results);
  }
  if (a.input_error) {
    // The report says what was wrong; without one, the run is repeated for it
    // (the input is at fault, so this costs a client that asked for numbers
    // only nothing on good input).
    if (a.report) {
      a.message = error_message(*a.report);
    } else {
      // The repeat needs the report to be on by default in AnalysisOptions, since its text is
      // dereferenced untested. Having that report, the inner call takes the other branch and does
      // not repeat again. It runs in a context of its own, without before_run, so a caller's hook
      // does not see the input twice.
      AnalysisOptions report_only;
      report_only.clock = ctx.clock;
      report_only.plot = report_only.monitor = report_only.results = false;
      a.message = error_message(*analyse(input_text, report_only).report);
    }
  }
  return a;
}

RunResult run(const std::filesystem::path& names_file, const RunOptions& options) {
  RunContext ctx;
  ctx.clock = options.clock ? options.clock : Clock(local_now);
  ctx.console = options.error_stream ? options.error_stream : &std::cerr;

  RunResult result;
  FilesUnavailable why;
  // The channels are opened only if the names file could be read; whichever step fails leaves its
  // reason in why.
  if (!read_run_control_file(ctx, names_file, why) || !open_channels(ctx, why)) {
    *ctx.console << "korven: " << why.message << '\n';
    close_channels(ctx);
    result.status = RunStatus::FilesUnavailable;
    result.message = why.message;
    result.unavailable = why.file;
    return result;
  }
  const Ending ending = run_every_problem(ctx);
  // A run stop has been caught by now, so the channels are closed for it too before a host such as
  // IKORVEN ends the process.
  close_channels(ctx);
  result.status = ending.status;
  result.stop_code = ending.stop_code;
  result.input_error = ctx.driver.stopped_on_error;
  result.problems = std::move(ctx.summaries);
  return result;
}

}  // namespace korven

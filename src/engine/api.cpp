#include <ctime>
#include <iostream>

#include "engine/driver.h"
#include "engine/run_context.h"
#include "engine/run_control.h"
#include "engine/stops.h"
#include "korven/run.h"

namespace korven {

DateTime local_now() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
#if defined(_WIN32)
  localtime_s(&tm, &t);
#else
  localtime_r(&t, &tm);
#endif
  return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

RunResult run(const std::filesystem::path& names_file, const RunOptions& options) {
  RunContext ctx;
  ctx.clock = options.clock ? options.clock : Clock(local_now);
  ctx.console = options.error_stream ? options.error_stream : &std::cerr;

  RunResult result;
  FilesUnavailable why;
  if (!read_run_control_file(ctx, names_file, why) || !open_channels(ctx, why)) {
    *ctx.console << "korven: " << why.message << '\n';
    close_channels(ctx);
    result.status = RunStatus::FilesUnavailable;
    result.message = why.message;
    result.unavailable = why.file;
    return result;
  }
  try {
    run_problems(ctx);
  } catch (const RunStop& stop) {
    result.status = RunStatus::RunStopped;
    result.stop_code = stop.code();
  }
  close_channels(ctx);
  result.input_error = ctx.driver.stopped_on_error;
  result.problems = std::move(ctx.summaries);
  return result;
}

}  // namespace korven

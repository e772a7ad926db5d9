#include "engine/run_control.h"

#include <cerrno>
#include <cstring>
#include <ostream>

#include "engine/run_context.h"

namespace korven {

namespace {

std::string trim_right(std::string s) {
  const auto end = s.find_last_not_of(' ');
  s.erase(end == std::string::npos ? 0 : end + 1);
  return s;
}

std::string path_record(FreeReader& names) {
  std::string line = names.read_line();
  if (line.size() > 255) line.resize(255);
  return trim_right(std::move(line));
}

std::string system_reason() {
  return std::strerror(errno);
}

bool unavailable(FilesUnavailable& why, const std::string& what, const std::string& path,
                 const std::string& reason) {
  why.message = "cannot open " + what + " '" + path + "': " + reason;
  return false;
}

}  // namespace

bool read_run_control_file(RunContext& ctx, const std::filesystem::path& names_file,
                           FilesUnavailable& why) {
  std::optional<FreeReader> names;
  try {
    names.emplace(FreeReader::from_file(names_file.string()));
  } catch (const ReadError& e) {
    return unavailable(why, "the run-control file", names_file.string(), e.found());
  }
  RunControlFile& f = ctx.files;
  try {
    std::string version = names->read_line();
    version.resize(12, ' ');
    f.version = version;
    names->read_line();
    names->read_line();
    int reserved = 0;
    names->read({reserved});
  } catch (const ReadError& e) {
    why.message = "the run-control file '" + names_file.string() +
                  "' is incomplete: " + std::string(e.what());
    return false;
  }
  std::string* paths[] = {&f.input_path,   &f.report_path,     &f.plot_path,
                          &f.monitor_path, &f.py_handoff_path, &f.pressure_handoff_path};
  for (std::string* p : paths) {
    try {
      *p = path_record(*names);
    } catch (const ReadError&) {
      *ctx.console << " PLEASE CREATE AN INPUT DATA FILE AND SAVE IT\n"
                   << " BEFORE COMPUTATION.  TRY IT AGAIN!\n";
      break;
    }
  }
  return true;
}

bool open_channels(RunContext& ctx, FilesUnavailable& why) {
  const RunControlFile& f = ctx.files;
  try {
    ctx.input.emplace(FreeReader::from_file(f.input_path));
  } catch (const ReadError& e) {
    return unavailable(why, "the input data file", f.input_path, e.found());
  }
  if (!ctx.report.open_existing(f.report_path)) {
    return unavailable(why, "the output report", f.report_path, system_reason());
  }
  if (!ctx.plot.open_existing(f.plot_path)) {
    return unavailable(why, "the plot data file", f.plot_path, system_reason());
  }
  if (!ctx.monitor.open_existing(f.monitor_path)) {
    return unavailable(why, "the iteration monitor file", f.monitor_path, system_reason());
  }
  return true;
}

void close_channels(RunContext& ctx) {
  ctx.report.close();
  ctx.input.reset();
  ctx.plot.close();
  ctx.monitor.close();
}

}  // namespace korven

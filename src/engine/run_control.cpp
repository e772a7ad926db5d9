/*
 * Loads the list of file paths a run works with, then opens and later closes the channels on them.
 * read_run_control_file fills ctx.files, which open_channels takes its paths from, so it has to
 * run first. Both return false on failure with the reason in a FilesUnavailable, whose file member
 * tells the caller which kind of file was at fault.
 */
#include "engine/run_control.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <system_error>

#include "run/run_context.h"

namespace korven {

namespace {

std::string trim_right(std::string s) {
  const auto end = s.find_last_not_of(' ');
  // A string of blanks alone has no last character to keep, so it is erased from 0 and becomes
  // empty.
  s.erase(end == std::string::npos ? 0 : end + 1);
  return s;
}

std::string path_record(FreeReader& names) {
  std::string line = names.read_line();
  if (line.size() > 255) line.resize(255);
  return trim_right(std::move(line));
}

// Compares the files themselves, so two spellings of one path match. An empty path, or one that
// cannot be resolved, counts as a different file.
bool same_file(const std::string& a, const std::string& b) {
  std::error_code ec;
  return !a.empty() && !b.empty() && std::filesystem::equivalent(a, b, ec) && !ec;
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
    // Reading the integer uses up its whole line, so the first path is taken from the line after
    // it.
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
  // Set ahead of each stage, so an early return already names the right kind of file.
  why.file = UnavailableFile::Input;
  try {
    ctx.input.emplace(FreeReader::from_file(f.input_path));
  } catch (const ReadError& e) {
    return unavailable(why, "the input data file", f.input_path, e.found());
  }
  struct Output {
    const char* what;
    const std::string& path;
    OutChannel* channel;  // null for the hand-off files, which their phases open
  };
  const Output outputs[] = {
      {"the output report", f.report_path, &ctx.report},
      {"the plot data file", f.plot_path, &ctx.plot},
      {"the iteration monitor file", f.monitor_path, &ctx.monitor},
      {"the p-y hand-off file", f.py_handoff_path, nullptr},
      {"the earth-pressure hand-off file", f.pressure_handoff_path, nullptr},
  };
  why.file = UnavailableFile::Output;
  // Checked before any output is opened, because opening one that is the input would empty the
  // deck. The hand-off files take part too, although their channel is null.
  for (const Output& o : outputs) {
    if (same_file(o.path, f.input_path)) {
      return unavailable(why, o.what, o.path, "it is the input data file");
    }
  }
  // All outputs are probed before the first is really opened, so a bad third path leaves the first
  // two files as they were.
  for (const Output& o : outputs) {
    if (o.channel != nullptr && !OutChannel::can_open_existing(o.path)) {
      return unavailable(why, o.what, o.path, system_reason());
    }
  }
  for (const Output& o : outputs) {
    if (o.channel != nullptr && !o.channel->open_existing(o.path)) {
      return unavailable(why, o.what, o.path, system_reason());
    }
  }
  why.file = UnavailableFile::None;
  return true;
}

void close_channels(RunContext& ctx) {
  ctx.report.close();
  ctx.input.reset();
  ctx.plot.close();
  ctx.monitor.close();
}

}  // namespace korven

#pragma once
// The run-control file and the channels it names.

#include <filesystem>
#include <string>

#include "korven/run.h"

namespace korven {

struct RunContext;

// Why the files of a run could not be opened.
struct FilesUnavailable {
  std::string message;
  UnavailableFile file = UnavailableFile::RunControl;
};

// Reads the run-control file into ctx.files. A missing path record writes the
// two-line message to channel 0 and keeps the names read so far. Returns false
// with a message when the file itself cannot be read.
bool read_run_control_file(RunContext& ctx, const std::filesystem::path& names_file,
                           FilesUnavailable& why);

// Opens channels 5, 6, 3 and 4 in this order, each as an existing file. No
// output file is emptied before all of them are known to open, and none may be
// the input data file.
bool open_channels(RunContext& ctx, FilesUnavailable& why);

// Closes channels 6, 5, 3 and 4 (channel 2 is never held open).
void close_channels(RunContext& ctx);

}  // namespace korven

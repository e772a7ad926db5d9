#pragma once
// What the command-line tool needs from the operating system, on POSIX and on Windows.

#include <filesystem>
#include <optional>
#include <string>

#include "korven/run.h"

namespace korven::cli {

// The UTC calendar date and time of a count of seconds since 1970-01-01 00:00:00 UTC.
DateTime utc_date_time(long long seconds_since_epoch);

// Whether standard error is a terminal (progress lines are shown only there).
bool stderr_is_terminal();

// The running executable's own file; empty when the system does not say.
std::filesystem::path executable_path();

// The whole content of a file, bytes as they are; none with `why` set ("is a
// directory", the system's reason) when it cannot be read.
std::optional<std::string> read_file_whole(const std::filesystem::path& p, std::string& why);

}  // namespace korven::cli

#pragma once
// What the command-line tool needs from the operating system, on POSIX and on Windows.

#include <filesystem>
#include <system_error>

#include "korven/run.h"

namespace korven::cli {

// The UTC calendar date and time of a count of seconds since 1970-01-01 00:00:00 UTC.
DateTime utc_date_time(long long seconds_since_epoch);

// Creates a new empty directory, private to this user, in the temporary folder.
// Returns an empty path and sets `ec` when none can be made.
std::filesystem::path make_work_directory(std::error_code& ec);

}  // namespace korven::cli

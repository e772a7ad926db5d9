/*
 * Gives the command line one set of functions over two systems, with the Windows and POSIX calls
 * chosen when compiling. The functions share no state, and failures come back as empty values
 * instead of exceptions from the file system calls.
 */
#include "platform.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace korven::cli {

DateTime utc_date_time(long long seconds_since_epoch) {
  using namespace std::chrono;
  const sys_seconds t{seconds{seconds_since_epoch}};
  // Splits the count into whole days and a rest: 90061 is one day and 3661 seconds, so 1970-01-02
  // 01:01:01.
  const sys_days day = floor<days>(t);
  const year_month_day date{day};
  const hh_mm_ss time{t - day};
  return DateTime{static_cast<int>(date.year()),
                  static_cast<int>(unsigned{date.month()}),
                  static_cast<int>(unsigned{date.day()}),
                  static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count())};
}

bool stderr_is_terminal() {
#if defined(_WIN32)
  return _isatty(_fileno(stderr)) != 0;
#else
  return ::isatty(STDERR_FILENO) != 0;
#endif
}

std::filesystem::path executable_path() {
#if defined(_WIN32)
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (n == 0) return {};
    // A result as long as the buffer means the name was cut, so the buffer doubles and the call is
    // repeated.
    if (n < name.size()) return name.substr(0, n);
    name.resize(name.size() * 2);
  }
#else
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : self;
#endif
}

std::optional<std::string> read_file_whole(const std::filesystem::path& p, std::string& why) {
  std::error_code ec;
  // Tested first because on POSIX systems opening a directory for reading can succeed.
  if (std::filesystem::is_directory(p, ec)) {
    why = "is a directory";
    return std::nullopt;
  }
  std::ifstream in(p, std::ios::binary);
  if (!in) {
    why = std::strerror(errno);
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    why = "read error";
    return std::nullopt;
  }
  return std::move(text).str();
}

}  // namespace korven::cli

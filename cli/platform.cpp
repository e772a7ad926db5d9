#include "platform.h"

#include <chrono>
#include <string>

#if defined(_WIN32)
#include <random>
#else
#include <stdlib.h>

#include <cerrno>
#endif

namespace korven::cli {

DateTime utc_date_time(long long seconds_since_epoch) {
  using namespace std::chrono;
  const sys_seconds t{seconds{seconds_since_epoch}};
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

std::filesystem::path make_work_directory(std::error_code& ec) {
  namespace fs = std::filesystem;
  const fs::path base = fs::temp_directory_path(ec);
  if (ec) return {};
#if defined(_WIN32)
  // The temporary folder is the user's own; creating a directory fails when the
  // name is taken, so a fresh name is never shared with another run.
  std::random_device seed;
  std::mt19937 pick(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path dir = base / ("korven-" + std::to_string(pick() % 1000000000u));
    if (fs::create_directory(dir, ec)) return dir;
    if (ec) return {};
  }
  ec = std::make_error_code(std::errc::file_exists);
  return {};
#else
  std::string templ = (base / "korven-XXXXXX").string();
  if (mkdtemp(templ.data()) == nullptr) {
    ec = std::error_code(errno, std::generic_category());
    return {};
  }
  return templ;
#endif
}

}  // namespace korven::cli

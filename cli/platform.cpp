#include "platform.h"

#include <chrono>
#include <cstdio>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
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

bool stderr_is_terminal() {
#if defined(_WIN32)
  return _isatty(_fileno(stderr)) != 0;
#else
  return ::isatty(STDERR_FILENO) != 0;
#endif
}

}  // namespace korven::cli

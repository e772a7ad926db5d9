#include "pressure/handoff.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "input/free_reader.h"
#include "report/channel.h"
#include "report/free_format.h"
#include "report/layout.h"

namespace korven::pressure {

void write_pressure_handoff(OutChannel& out, const WorkTable& work) {
  write_free(out, work.nep);
  for (const PressureRow& row : work.rows) {
    const auto& v = row.values;
    write(out, KORVEN_LAYOUT("13(1X,E12.5)"), v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8],
          v[9], v[10], v[11], v[12]);
  }
}

namespace {

constexpr double kLargestCount = 1.0E15;

long long clamped_count(double announced) {
  return static_cast<long long>(std::max(-kLargestCount, std::min(announced, kLargestCount)));
}

// What an E12.5 field reads back as: five significant digits. A field that
// cannot be read back (not finite, or an exponent of three digits, which
// pushes the letter out) throws as the reader would.
double as_read_back(double value, int row) {
  constexpr int kDigitsAfterFirst = 4;
  constexpr int kLargestExponent = 99;
  if (!std::isfinite(value)) throw ReadError(row, "a real", "a value that is not finite");
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, std::fabs(value),
                                     std::chars_format::scientific, kDigitsAfterFirst);
  // d.dddde+XX is 0.ddddd with the exponent one higher.
  const char* e = std::find(text, written.ptr, 'e');
  int exponent = 0;
  std::from_chars(e + 2, written.ptr, exponent);
  if (e[1] == '-') exponent = -exponent;
  if (value != 0.0 && std::abs(exponent + 1) > kLargestExponent) {
    throw ReadError(row, "a real", std::string(text, written.ptr));
  }
  double rounded = 0.0;
  std::from_chars(text, written.ptr, rounded);
  return std::signbit(value) ? -rounded : rounded;
}

}  // namespace

HandoffContents pressure_handoff_values(const WorkTable& work) {
  HandoffContents contents;
  contents.announced = clamped_count(static_cast<double>(work.nep));
  const auto rows =
      std::min(static_cast<long long>(work.rows.size()), std::max(0LL, contents.announced));
  contents.rows.resize(static_cast<std::size_t>(rows));
  for (std::size_t r = 0; r < contents.rows.size(); ++r) {
    const int line = static_cast<int>(r) + 2;
    for (std::size_t c = 0; c < work.rows[r].values.size(); ++c) {
      contents.rows[r].values[c] = as_read_back(work.rows[r].values[c], line);
    }
  }
  return contents;
}

HandoffContents read_pressure_handoff(FreeReader& in) {
  HandoffContents contents;
  // Read as a real so that no count can overflow the integer field.
  double announced = 0.0;
  in.read({announced});
  contents.announced = clamped_count(announced);
  while (static_cast<long long>(contents.rows.size()) < contents.announced && !in.at_end()) {
    PressureRow row;
    auto& v = row.values;
    in.read({v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12]});
    contents.rows.push_back(row);
  }
  return contents;
}

}  // namespace korven::pressure

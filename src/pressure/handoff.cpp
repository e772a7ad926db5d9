#include "pressure/handoff.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "input/free_reader.h"
#include "model/number_text.h"
#include "report/channel.h"
#include "report/edit.h"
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
  constexpr int kDigits = 5;
  constexpr int kLargestExponent = 99;
  if (!std::isfinite(value)) throw ReadError(row, "a real", "a value that is not finite");
  int exponent = 0;  // of the d.dddd form; the field shows 0.ddddd with one more
  const auto mantissa = static_cast<int>(edit::significand(std::fabs(value), kDigits, exponent));
  if (value != 0.0 && std::abs(exponent + 1) > kLargestExponent) {
    throw ReadError(row, "a real", "an exponent of three digits");
  }
  // mantissa * 10**power, rounded once as the reader rounds the text: exact
  // operands give a correctly rounded product or quotient.
  const int power = exponent - (kDigits - 1);
  double rounded = 0.0;
  if (power >= 0 && power <= edit::kLargestExactPower) {
    rounded = mantissa * edit::kExactPowers[power];
  } else if (power < 0 && power >= -edit::kLargestExactPower) {
    rounded = mantissa / edit::kExactPowers[-power];
  } else {
    const std::string text = std::to_string(mantissa) + "e" + std::to_string(power);
    number_text::read(text.data(), text.data() + text.size(), rounded);
  }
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

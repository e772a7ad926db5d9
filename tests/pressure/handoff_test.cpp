// The earth-pressure hand-off passed as values against the same values written
// as text and read back.

#include "pressure/handoff.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "input/free_reader.h"
#include "report/channel.h"

namespace korven::pressure {
namespace {

// Writes the table to a memory channel and parses that text again, turning a ReadError into an
// empty optional. The result is the reference that as_values is compared with.
std::optional<HandoffContents> through_text(const WorkTable& work) {
  OutChannel out;
  out.open_memory();
  write_pressure_handoff(out, work);
  out.close();
  FreeReader in(out.text());
  try {
    return read_pressure_handoff(in);
  } catch (const ReadError&) {
    return std::nullopt;
  }
}

// Maps ReadError to an empty optional just as through_text does, so the test can compare success
// and failure of both paths with has_value.
std::optional<HandoffContents> as_values(const WorkTable& work) {
  try {
    return pressure_handoff_values(work);
  } catch (const ReadError&) {
    return std::nullopt;
  }
}

// Fills rows from left to right and starts a new one when the current row is full. The announced
// count nep is set apart from the rows, so a case can announce more or fewer than it holds, or a
// negative count.
WorkTable table_of(std::initializer_list<double> values, long long nep) {
  WorkTable work;
  PressureRow row;
  std::size_t c = 0;
  for (double v : values) {
    row.values[c++] = v;
    if (c == row.values.size()) {
      work.rows.push_back(row);
      row = PressureRow{};
      c = 0;
    }
  }
  if (c > 0) work.rows.push_back(row);
  work.nep = nep;
  return work;
}

TEST(PressureHandoffValues, RoundLikeTheTextAndFailWhereTheTextCannotBeRead) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    WorkTable work;
    bool readable;
  };
  // The text form sets the limit, with five digits after a leading zero and a two-digit exponent:
  // 9.99994e98 becomes 0.99999E+99 and can be read, while 9.999996e98 rounds up to 0.10000E+100
  // and cannot. At the small end 9.99999e-101 rounds up to 0.10000E-99, which just fits.
  const Case cases[] = {
      {"ordinary values and both zeros",
       table_of({1.0, -2.5, 3.14159265, 123456.789, -0.0, 0.0, 1.0e-5, 9.87654321e7, 0.1, 0.7,
                 2.0 / 3.0, -1.0 / 3.0, 42.0},
                1),
       true},
      {"ties and values that round up into the next decade",
       table_of({1.000005, 9.999995, 0.999995, 99999.5, 1.234565, -1.234575, 0.5, 0.05, 1.5e-7,
                 1.0e-100, 9.99999e-101, 1.0e98, 9.99994e98},
                1),
       true},
      {"an exponent of three digits", table_of({1.0e-101}, 1), false},
      {"the smallest subnormal", table_of({5e-324}, 1), false},
      {"rounding up into a three-digit exponent from above", table_of({9.999996e98}, 1), false},
      {"rounding up into a three-digit exponent", table_of({9.999996e99}, 1), false},
      {"not finite", table_of({std::nan("")}, 1), false},
      {"infinite", table_of({-inf}, 1), false},
      {"fewer rows announced than written",
       table_of({1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26},
                1),
       true},
      {"more rows announced than written", table_of({1.5}, 7), true},
      {"a negative count", table_of({1.5}, -3), true},
  };
  for (const Case& c : cases) {
    const auto text = through_text(c.work);
    const auto values = as_values(c.work);
    ASSERT_EQ(text.has_value(), c.readable) << c.what;
    ASSERT_EQ(values.has_value(), c.readable) << c.what;
    // Both optionals are empty here, so the dereferences below must not be reached.
    if (!c.readable) continue;
    EXPECT_EQ(values->announced, text->announced) << c.what;
    ASSERT_EQ(values->rows.size(), text->rows.size()) << c.what;
    for (std::size_t r = 0; r < text->rows.size(); ++r) {
      for (std::size_t k = 0; k < text->rows[r].values.size(); ++k) {
        const double a = values->rows[r].values[k];
        const double b = text->rows[r].values[k];
        EXPECT_EQ(a, b) << c.what << " row " << r << " column " << k;
        // EXPECT_EQ takes -0.0 and 0.0 as equal, so the sign needs its own check.
        EXPECT_EQ(std::signbit(a), std::signbit(b)) << c.what;
      }
    }
  }
}

}  // namespace
}  // namespace korven::pressure

/*
 * Checks the free-format line writer, first on small fixed lines and then by reading numbers back.
 * The round trip formats each double alone, strips the leading blank, parses the rest with two
 * readers and compares the bit patterns with those of the starting value.
 */
#include "report/free_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

namespace korven {
namespace {

std::string line_of(std::initializer_list<FieldValue> values) {
  return free_format_line(std::span<const FieldValue>(values.begin(), values.size()));
}

TEST(FreeFormat, ValuesFollowOneBlankEach) {
  EXPECT_EQ(line_of({1, 2.5, "ABC", -7, true, false}), " 1 2.5 ABC -7 T F");
  EXPECT_EQ(line_of({}), "");
  EXPECT_EQ(line_of({9223372036854775807LL}), " 9223372036854775807");
  EXPECT_EQ(line_of({0.1, 100.0, -0.0, 1e22, 1.0 / 3.0}), " 0.1 100 -0 1e+22 0.3333333333333333");
}

TEST(FreeFormat, WriteEndsTheLine) {
  OutChannel ch;
  ch.open_memory();
  write_free(ch, 3, 1.5, "P");
  EXPECT_EQ(ch.text(), " 3 1.5 P\r\n");
}

// Every finite double reads back bit for bit, with both strtod and from_chars.
TEST(FreeFormat, RealsReadBackUnchanged) {
  // The fixed seed repeats the same bit patterns in every run, so a failure can be reproduced.
  std::mt19937_64 bits(20240611);
  std::vector<double> xs = {std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::min(),
                            std::numeric_limits<double>::denorm_min(),
                            -std::numeric_limits<double>::denorm_min(),
                            5e-324 * 3,
                            0.1 + 0.2,
                            1e23,
                            9007199254740993.0,
                            -1.7976931348623157e308};
  while (xs.size() < 50000) {
    // Random bits spread the values over the whole exponent range; infinities and NaN are dropped
    // on the next line.
    const double x = std::bit_cast<double>(bits());
    if (std::isfinite(x)) xs.push_back(x);
  }
  // Few random bit patterns land in this everyday range, so it gets draws of its own.
  std::uniform_real_distribution<double> ordinary(-1e6, 1e6);
  for (int i = 0; i < 20000; ++i) xs.push_back(ordinary(bits));

  for (double x : xs) {
    const FieldValue v(x);
    const std::string line = free_format_line({&v, 1});
    ASSERT_EQ(line[0], ' ');
    const std::string text = line.substr(1);
    const double by_strtod = std::strtod(text.c_str(), nullptr);
    double by_from_chars = 0.0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), by_from_chars);
    ASSERT_EQ(res.ptr, text.data() + text.size()) << text;
    // Comparing bits tells -0.0 from 0.0, which == would not.
    ASSERT_EQ(std::bit_cast<std::uint64_t>(by_strtod), std::bit_cast<std::uint64_t>(x)) << text;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(by_from_chars), std::bit_cast<std::uint64_t>(x)) << text;
    // The longest case is a sign, 17 digits, a point and a five-character exponent such as e-308.
    ASSERT_LE(text.size(), 24u) << text;
  }
}

}  // namespace
}  // namespace korven

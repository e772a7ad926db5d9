// The digits of the E, D and F fields against the exact expansion of std::to_chars.

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "report/edit.h"

namespace korven::edit {
namespace {

std::string exact(double v, int count, int& exponent) {
  char text[512];
  const auto r =
      std::to_chars(text, text + sizeof text, v, std::chars_format::scientific, count - 1);
  std::string digits;
  const char* q = text;
  for (; *q != 'e'; ++q) {
    if (*q != '.') digits += *q;
  }
  exponent = std::stoi(std::string(q + 1, static_cast<const char*>(r.ptr)));
  return digits;
}

void expect_same(double v, int count) {
  int want_exponent = 0;
  const std::string want = exact(v, count, want_exponent);
  char digits[512];
  int exponent = 0;
  significant_digits(v, count, digits, exponent);
  ASSERT_EQ(std::string(digits, static_cast<std::size_t>(count)), want) << v << " to " << count;
  ASSERT_EQ(exponent, want_exponent) << v << " to " << count;
  if (count <= 19) {
    int integer_exponent = 0;
    ASSERT_EQ(significand(v, count, integer_exponent), std::stoull(want)) << v << " to " << count;
    ASSERT_EQ(integer_exponent, want_exponent) << v << " to " << count;
  }
}

TEST(SignificantDigits, AgreeWithTheExactExpansion) {
  // Exact ties (half to even), carries into a new decade, zero, subnormals,
  // values with short and long shortest texts.
  for (double v : {0.0, 0.125, 0.375, 2.5, 9.5, 0.95, 9.995, 99999.5, 1.000005, 123456789.0, 0.1,
                   1.0 / 3.0, 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308, 1.5e-7, 4.35,
                   1e23, 9.999999999999999e22}) {
    for (int count = 1; count <= 20; ++count) expect_same(v, count);
  }
  // Random bit patterns: every finite positive double is equally likely.
  std::mt19937_64 random(20240305);
  for (int i = 0; i < 200000; ++i) {
    const double v = std::bit_cast<double>(random() >> 1);
    if (!std::isfinite(v)) continue;
    expect_same(v, 1 + i % 17);
  }
  // Values near a rounding midpoint of few digits, as computed results often are.
  for (int i = 0; i < 100000; ++i) {
    const double v = (static_cast<double>(random() % 2000000) + 0.5) * 1e-3;
    expect_same(v, 1 + i % 7);
  }
}

TEST(SignificantDigits, AgreeNextToMidpointsAndPowersOfTen) {
  // A few ulps either side of a midpoint of `count` digits, and of the
  // values that carry into the next decade: where one rounding of a scaled
  // value could pick the wrong digits.
  std::mt19937_64 random(20270104);
  for (int i = 0; i < 40000; ++i) {
    const int count = 1 + i % 15;
    const int decade = static_cast<int>(random() % 41) - 20;
    const auto digits = static_cast<double>(random() % 900000000000000ULL + 100000000000000ULL);
    const double whole = std::floor(digits / std::pow(10.0, 15 - count));
    for (double centre : {(whole + 0.5) * std::pow(10.0, decade),
                          std::pow(10.0, decade) * (1.0 - 0.5 * std::pow(10.0, -count))}) {
      double v = centre;
      for (int step = 0; step < 4; ++step) v = std::nextafter(v, 0.0);
      for (int step = 0; step < 9; ++step, v = std::nextafter(v, INFINITY)) expect_same(v, count);
    }
  }
  for (int decade = -30; decade <= 30; ++decade) {
    const double power = std::pow(10.0, decade);
    for (int count = 1; count <= 17; ++count) {
      expect_same(std::nextafter(power, 0.0), count);
      expect_same(power, count);
      expect_same(std::nextafter(power, INFINITY), count);
    }
  }
}

void expect_same_fixed(double v, int precision) {
  char want[512];
  const auto r = std::to_chars(want, want + sizeof want, v, std::chars_format::fixed, precision);
  char got[512];
  const char* end = fixed_text(got, got + sizeof got, v, precision);
  ASSERT_NE(end, nullptr) << v << " to " << precision;
  ASSERT_EQ(std::string(static_cast<const char*>(got), end), std::string(want, r.ptr))
      << v << " to " << precision;
}

TEST(FixedDigits, AgreeWithTheExactExpansion) {
  for (double v : {0.0, 0.125, 0.375, 2.5, 0.05, 0.95, 9.995, 99999.5, 1.000005, 123456789.0, 0.1,
                   1.0 / 3.0, 5e-324, 1e-320, 1.5e-7, 4.35, 1e15, 999999999999999.5, 1e23}) {
    for (int precision = 0; precision <= 24; ++precision) expect_same_fixed(v, precision);
  }
  // A few ulps either side of midpoints of a few decimals, as report values
  // often are, and values of every size.
  std::mt19937_64 random(20270105);
  for (int i = 0; i < 40000; ++i) {
    const int precision = i % 8;
    const double step = std::pow(10.0, -precision);
    const double centre = (static_cast<double>(random() % 10000000) + 0.5) * step;
    double v = centre;
    for (int k = 0; k < 3; ++k) v = std::nextafter(v, 0.0);
    for (int k = 0; k < 7; ++k, v = std::nextafter(v, INFINITY)) expect_same_fixed(v, precision);
  }
  for (int i = 0; i < 100000; ++i) {
    const double v = std::bit_cast<double>(random() >> 1);
    if (!std::isfinite(v) || v > 1e30) continue;
    expect_same_fixed(v, i % 12);
  }
}

}  // namespace
}  // namespace korven::edit

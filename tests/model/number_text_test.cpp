// The portable numeric text (the WebAssembly build's) against the C++
// library's std::to_chars/from_chars, character for character.

#include "model/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "model/number_text_portable.h"

namespace korven::number_text {
namespace {

namespace pt = portable;

// A null end is how the writers report that a text did not fit; it becomes a marker that matches
// the one from std_fixed, so both sides can be compared as strings.
std::string text(const char* first, const char* end) {
  return end == nullptr ? std::string("<none>") : std::string(first, end);
}

// The longest text asked for is the negative largest double with 1000 decimals: 1 + 309 + 1 + 1000
// = 1311 characters, within the 1500 of the buffer.
std::string std_fixed(double v, int precision) {
  char buf[1500];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, precision);
  return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("<none>");
}

// Compares the portable writers with the library for one value, NaN and infinity included. An
// ASSERT here leaves only this helper, so the loops of the caller go on with their next value.
void expect_same_texts(double v) {
  char want[1200];
  char got[1200];
  char* const end = got + sizeof got;
  ASSERT_EQ(text(got, pt::shortest(got, end, v)),
            std::string(want, std::to_chars(want, want + sizeof want, v).ptr))
      << "shortest " << v;
  ASSERT_EQ(
      text(got, pt::shortest_scientific(got, end, v)),
      std::string(want,
                  std::to_chars(want, want + sizeof want, v, std::chars_format::scientific).ptr))
      << "shortest scientific " << v;
  // The digit writers get a finite magnitude without its sign; digits and exponent are joined into
  // one string, so that a right digit string with a wrong exponent fails too.
  if (std::isfinite(v)) {
    char want_digits[24];
    char got_digits[24];
    int want_exponent = 0;
    int got_exponent = 0;
    const int want_n = standard::shortest_digits(std::fabs(v), want_digits, want_exponent);
    const int got_n = pt::shortest_digits(std::fabs(v), got_digits, got_exponent);
    ASSERT_EQ(std::string(got_digits, static_cast<std::size_t>(got_n)) + "e" +
                  std::to_string(got_exponent),
              std::string(want_digits, static_cast<std::size_t>(want_n)) + "e" +
                  std::to_string(want_exponent))
        << "shortest digits " << v;
  }
  // A precision of 16 gives the 17 significant digits that suffice to identify a double; 17 and 40
  // go beyond that, into the exact decimal expansion of the binary value.
  for (int precision : {0, 1, 4, 9, 16, 17, 40}) {
    ASSERT_EQ(text(got, pt::scientific(got, end, v, precision)),
              std::string(want, std::to_chars(want, want + sizeof want, v,
                                              std::chars_format::scientific, precision)
                                    .ptr))
        << "scientific " << v << " " << precision;
    ASSERT_EQ(text(got, pt::fixed(got, end, v, precision)), std_fixed(v, precision))
        << "fixed " << v << " " << precision;
  }
}

TEST(NumberText, WritesWhatTheLibraryWrites) {
  // Ties, carries into a new decade, the fixed/scientific switch of the shortest
  // text, whole numbers beyond 2**53, subnormals, the extremes, signs.
  std::vector<double> values = {0.0,
                                -0.0,
                                0.5,
                                2.5,
                                9.5,
                                0.95,
                                9.995,
                                1e-5,
                                1e-4,
                                0.001234,
                                123456.0,
                                1e15,
                                1e16,
                                1e21,
                                1e22,
                                1e23,
                                123456789012345680.0,
                                1.2345678901234567e21,
                                9007199254740993.0,
                                5e-324,
                                2.2250738585072014e-308,
                                1.7976931348623157e308,
                                1.0 / 3.0,
                                4.35,
                                -1.5e-7,
                                100.0,
                                1e100};
  for (int e = -30; e <= 30; ++e) values.push_back(std::pow(10.0, e));
  // At a power of two the gap to the next double below is half the gap above, so the range of
  // texts that read back to the value is lopsided.
  for (int e = -60; e <= 80; ++e) values.push_back(std::ldexp(1.0, e));
  for (double v : values) {
    expect_same_texts(v);
    expect_same_texts(-v);
  }
  std::mt19937_64 random(20261214);
  // Raw bit patterns spread over all exponents; about one in 2048 has the exponent of a NaN or
  // infinity, some ten of the 20000.
  for (int i = 0; i < 20000; ++i) expect_same_texts(std::bit_cast<double>(random()));
  // Numbers as reports hold them: a few significant digits, moderate exponents.
  std::uniform_int_distribution<int> mantissa(0, 999999);
  std::uniform_int_distribution<int> exponent(-12, 12);
  for (int i = 0; i < 50000; ++i) {
    expect_same_texts(mantissa(random) * std::pow(10.0, exponent(random)));
  }
}

TEST(NumberText, FixedTextsOfEveryLength) {
  // An F field's scale factor asks for hundreds of decimals, and a large value
  // has hundreds of integer digits.
  for (double v : {1e300, -1.7976931348623157e308, 5e-324, 0.1, 123.456}) {
    // 5e-324 is exactly 2**-1074 and has 751 significant digits: 740 decimals after the first
    // digit still need rounding, 1000 run on into zeros.
    for (int precision : {300, 500, 740, 1000}) {
      char got[1200];
      char want[1200];
      ASSERT_EQ(text(got, pt::scientific(got, got + sizeof got, v, precision)),
                std::string(want, std::to_chars(want, want + sizeof want, v,
                                                std::chars_format::scientific, precision)
                                      .ptr))
          << v << " " << precision;
    }
    // For 5e-324 the first nonzero decimal is the 324th: 100 decimals show only zeros, 340 reach
    // the digits, and even 1000 stop short of the full 1074.
    for (int precision : {0, 100, 340, 500, 765, 1000}) {
      char got[1500];
      ASSERT_EQ(text(got, pt::fixed(got, got + sizeof got, v, precision)), std_fixed(v, precision))
          << v << " " << precision;
    }
  }
  char small[8];
  // 123456.000 takes ten characters and the buffer has eight: a text that does not fit gives a
  // null pointer from both namespaces.
  EXPECT_EQ(pt::fixed(small, small + sizeof small, 123456.0, 3), nullptr);
  EXPECT_EQ(number_text::fixed(small, small + sizeof small, 123456.0, 3), nullptr);
}

// Both readers must agree on the error code, on how far they read and on the value. The start of
// -1.0 shows whether a failed read left the value alone.
void expect_same_reading(const std::string& s) {
  double want = -1.0;
  double got = -1.0;
  const auto w = std::from_chars(s.data(), s.data() + s.size(), want);
  const auto g = pt::read(s.data(), s.data() + s.size(), got);
  ASSERT_EQ(g.ec, w.ec) << s;
  ASSERT_EQ(g.ptr - s.data(), w.ptr - s.data()) << s;
  // Bits, because == takes -0.0 for 0.0 and never holds for a NaN.
  ASSERT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(want)) << s;
}

TEST(NumberText, ReadsWhatTheLibraryReads) {
  // Out of range both ways (the value untouched), the smallest subnormal and
  // the halfway cases around it, long mantissas, zeros with huge exponents.
  for (const char* s : {"0",
                        "-0",
                        "1",
                        "1.5",
                        "0.1",
                        "1e400",
                        "-1e400",
                        "1e-400",
                        "-1e-400",
                        "0e999",
                        "0.0e-999",
                        "4.9406564584124654e-324",
                        "2.4703282292062327e-324",
                        "2.4703282292062328e-324",
                        "1.7976931348623157e308",
                        "1.7976931348623159e308",
                        "179769313486231580793728971405301e276",
                        "123456789012345678901234567890",
                        "0.000000000000000000000000000001",
                        "1.e5",
                        ".5",
                        "5.",
                        "12x",
                        "",
                        "-",
                        "e5",
                        "inf",
                        "nan"}) {
    // The 33-digit number with e276 lies just under the midpoint between the largest double and
    // 2**1024, so it rounds down to the largest double; 1.7976931348623159e308 is past the
    // midpoint and out of range.
    expect_same_reading(s);
  }
  std::mt19937_64 random(7);
  for (int i = 0; i < 100000; ++i) {
    const double v = std::bit_cast<double>(random());
    if (!std::isfinite(v)) continue;
    char buf[64];
    expect_same_reading(std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr));
    expect_same_reading(std::string(
        buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 25).ptr));
  }
}

}  // namespace
}  // namespace korven::number_text

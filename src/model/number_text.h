#pragma once
// Numbers as text for the reports and the readers. The C++ library's
// std::to_chars/from_chars where it has them for floating point; {fmt} and
// fast_float where it does not (the WebAssembly build). Both give the same
// characters, so the reports do not depend on the build.

#include <charconv>

#if KORVEN_PORTABLE_NUMBER_TEXT
#include "model/number_text_portable.h"
#endif

namespace korven::number_text {

#if !KORVEN_PORTABLE_NUMBER_TEXT
namespace standard {

// The shortest text that reads back to `value`, fixed or scientific,
// whichever is shorter (fixed on a tie).
inline char* shortest(char* first, char* last, double value) {
  return std::to_chars(first, last, value).ptr;
}

// The shortest digits in d.ddde+XX form.
inline char* shortest_scientific(char* first, char* last, double value) {
  return std::to_chars(first, last, value, std::chars_format::scientific).ptr;
}

// The shortest digits of a finite magnitude (zero or more) without the point,
// at most 17, and the exponent of the d.ddd form; returns how many.
inline int shortest_digits(double magnitude, char* digits, int& exponent) {
  char text[32];
  const char* end =
      std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific).ptr;
  int n = 0;
  const char* q = text;
  for (; *q != 'e'; ++q) {
    if (*q != '.') digits[n++] = *q;
  }
  const bool negative = *++q == '-';
  int x = 0;
  for (++q; q < end; ++q) x = x * 10 + (*q - '0');
  exponent = negative ? -x : x;
  return n;
}

// Correctly rounded to `precision` decimals after the first digit: d.ddde+XX.
inline char* scientific(char* first, char* last, double value, int precision) {
  return std::to_chars(first, last, value, std::chars_format::scientific, precision).ptr;
}

// Correctly rounded to `precision` decimals; nullptr when it does not fit.
inline char* fixed(char* first, char* last, double value, int precision) {
  const auto r = std::to_chars(first, last, value, std::chars_format::fixed, precision);
  return r.ec == std::errc() ? r.ptr : nullptr;
}

// A decimal number, as std::from_chars in general format reads it: too large
// or too small for a double is result_out_of_range.
inline std::from_chars_result read(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value);
}

}  // namespace standard
using standard::fixed;
using standard::read;
using standard::scientific;
using standard::shortest;
using standard::shortest_digits;
using standard::shortest_scientific;
#else
using portable::fixed;
using portable::read;
using portable::scientific;
using portable::shortest;
using portable::shortest_digits;
using portable::shortest_scientific;
#endif

}  // namespace korven::number_text

#pragma once
// The numeric text of number_text.h without floating-point std::to_chars and
// std::from_chars: {fmt}'s shortest (Dragonbox) and correctly rounded digits,
// fast_float's reading. Header-only, for a C++ library that lacks them.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <system_error>

#ifndef FMT_HEADER_ONLY
#define FMT_HEADER_ONLY
#endif
#include <fast_float/fast_float.h>
#include <fmt/compile.h>
#include <fmt/format.h>

namespace korven::number_text::portable {

namespace detail {

// Copies text into [first, last); nullptr when it does not fit.
inline char* put(char* first, char* last, std::string_view text) {
  if (text.size() > static_cast<std::size_t>(last - first)) return nullptr;
  std::memcpy(first, text.data(), text.size());
  return first + text.size();
}

inline char* format_n(char* first, char* last, double value, char kind, int precision) {
  const auto n = static_cast<std::size_t>(last - first);
  // Compiled formats: a format string read at every call was a tenth of
  // writing a report.
  const auto r = kind == 'e' ? fmt::format_to_n(first, n, FMT_COMPILE("{:.{}e}"), value, precision)
                             : fmt::format_to_n(first, n, FMT_COMPILE("{:.{}f}"), value, precision);
  if (r.size > n) return nullptr;
  char* end = first + r.size;
  if (precision == 0 || !std::isfinite(value)) return end;
  // {fmt} stops after the 767 significant digits a double can have; the
  // decimals asked for beyond them are zeros.
  char* point = static_cast<char*>(std::memchr(first, '.', r.size));
  char* decimals_end = kind == 'e' ? static_cast<char*>(std::memchr(first, 'e', r.size)) : end;
  if (point == nullptr || decimals_end == nullptr) return end;
  if (precision <= decimals_end - point - 1) return end;
  const auto missing = static_cast<std::size_t>(precision - (decimals_end - point - 1));
  if (r.size + missing > n) return nullptr;
  std::memmove(decimals_end + missing, decimals_end, static_cast<std::size_t>(end - decimals_end));
  std::memset(decimals_end, '0', missing);
  return end + missing;
}

// The exponent part as std::to_chars writes it: e, sign, at least two digits.
inline char* exponent_part(char* p, int exponent) {
  *p++ = 'e';
  *p++ = exponent < 0 ? '-' : '+';
  const int a = exponent < 0 ? -exponent : exponent;
  if (a >= 100) *p++ = static_cast<char>('0' + a / 100);
  *p++ = static_cast<char>('0' + a / 10 % 10);
  *p++ = static_cast<char>('0' + a % 10);
  return p;
}

// Shortest decimal digits of a finite, positive value and the exponent of
// the d.ddd form.
inline int shortest_digits(double magnitude, char* digits, int& exponent) {
  const auto dec = fmt::detail::dragonbox::to_decimal(magnitude);
  // In 32-bit halves: WebAssembly divides 64-bit integers by a division
  // instruction per digit. The significand is below 10**17.
  constexpr std::uint64_t kEightDigits = 100000000;
  auto high = static_cast<std::uint32_t>(dec.significand / kEightDigits);
  auto low = static_cast<std::uint32_t>(dec.significand % kEightDigits);
  char reversed[20];
  int n = 0;
  if (high != 0) {
    for (int i = 0; i < 8; ++i, low /= 10) reversed[n++] = static_cast<char>('0' + low % 10);
    low = high;
  }
  for (; low != 0; low /= 10) reversed[n++] = static_cast<char>('0' + low % 10);
  for (int i = 0; i < n; ++i) digits[i] = reversed[n - 1 - i];
  exponent = dec.exponent + n - 1;
  return n;
}

inline char* non_finite(char* first, char* last, double value) {
  if (std::isnan(value)) return put(first, last, std::signbit(value) ? "-nan" : "nan");
  return put(first, last, value < 0 ? "-inf" : "inf");
}

}  // namespace detail

// As number_text.h describes it: Dragonbox's digits, without a text between.
inline int shortest_digits(double magnitude, char* digits, int& exponent) {
  if (magnitude == 0.0) {
    digits[0] = '0';
    exponent = 0;
    return 1;
  }
  return detail::shortest_digits(magnitude, digits, exponent);
}

inline char* shortest_scientific(char* first, char* last, double value) {
  if (!std::isfinite(value)) return detail::non_finite(first, last, value);
  char text[40];
  char* p = text;
  if (std::signbit(value)) *p++ = '-';
  if (value == 0.0) return detail::put(first, last, std::signbit(value) ? "-0e+00" : "0e+00");
  char digits[24] = {};
  int exponent = 0;
  const int n = detail::shortest_digits(std::fabs(value), digits, exponent);
  *p++ = digits[0];
  if (n > 1) {
    *p++ = '.';
    std::memcpy(p, digits + 1, static_cast<std::size_t>(n - 1));
    p += n - 1;
  }
  p = detail::exponent_part(p, exponent);
  return detail::put(first, last, std::string_view(text, static_cast<std::size_t>(p - text)));
}

inline char* shortest(char* first, char* last, double value) {
  if (!std::isfinite(value)) return detail::non_finite(first, last, value);
  if (value == 0.0) return detail::put(first, last, std::signbit(value) ? "-0" : "0");
  char digits[24];
  int x = 0;
  const int n = detail::shortest_digits(std::fabs(value), digits, x);
  const int ax = x < 0 ? -x : x;
  const int scientific_length = n + (n > 1 ? 1 : 0) + 2 + (ax >= 100 ? 3 : 2);
  int fixed_length = 0;
  if (x < 0) {
    fixed_length = n + 1 - x;
  } else {
    fixed_length = x >= n - 1 ? x + 1 : n + 1;
  }
  if (fixed_length > scientific_length) return shortest_scientific(first, last, value);
  // A whole number is written with all its digits, not the shortest ones
  // padded with zeros: the fixed text nearest the value.
  if (x >= n - 1) return detail::format_n(first, last, value, 'f', 0);
  char text[48];
  char* p = text;
  if (std::signbit(value)) *p++ = '-';
  if (x < 0) {
    *p++ = '0';
    *p++ = '.';
    std::memset(p, '0', static_cast<std::size_t>(-x - 1));
    p += -x - 1;
    std::memcpy(p, digits, static_cast<std::size_t>(n));
    p += n;
  } else {
    std::memcpy(p, digits, static_cast<std::size_t>(x + 1));
    p += x + 1;
    *p++ = '.';
    std::memcpy(p, digits + x + 1, static_cast<std::size_t>(n - x - 1));
    p += n - x - 1;
  }
  return detail::put(first, last, std::string_view(text, static_cast<std::size_t>(p - text)));
}

inline char* scientific(char* first, char* last, double value, int precision) {
  return detail::format_n(first, last, value, 'e', precision);
}

inline char* fixed(char* first, char* last, double value, int precision) {
  return detail::format_n(first, last, value, 'f', precision);
}

// fast_float leaves overflow and underflow to the caller: they are reported
// as std::from_chars does, with the value untouched.
inline std::from_chars_result read(const char* first, const char* last, double& value) {
  double v = 0.0;
  const auto r = fast_float::from_chars(first, last, v);
  if (r.ec != std::errc()) return {r.ptr, r.ec};
  const char* digits = first < r.ptr && *first == '-' ? first + 1 : first;
  const bool decimal = digits < r.ptr && (*digits == '.' || (*digits >= '0' && *digits <= '9'));
  bool out_of_range = decimal && std::isinf(v);
  if (decimal && v == 0.0) {
    // Zero from a text with a nonzero digit in its mantissa is an underflow.
    for (const char* p = first; p < r.ptr && *p != 'e' && *p != 'E'; ++p) {
      if (*p >= '1' && *p <= '9') out_of_range = true;
    }
  }
  if (out_of_range) return {r.ptr, std::errc::result_out_of_range};
  value = v;
  return {r.ptr, std::errc()};
}

}  // namespace korven::number_text::portable

#include "report/edit.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "model/number_text.h"
#include "report/layout.h"

namespace korven::edit {

namespace {

void stars(char* out, int w) {
  std::memset(out, '*', static_cast<std::size_t>(w));
}

// Right-aligns text of length n in w columns; asterisks when it does not fit.
void right_align(char* out, int w, const char* text, int n) {
  if (n > w) {
    stars(out, w);
    return;
  }
  std::memset(out, ' ', static_cast<std::size_t>(w - n));
  std::memcpy(out + (w - n), text, static_cast<std::size_t>(n));
}

// Infinity and NaN as gfortran prints them in F, E and D fields.
void non_finite(char* out, int w, double value) {
  if (std::isnan(value)) {
    right_align(out, w, "NaN", 3);
  } else if (std::signbit(value)) {
    if (w >= 9) {
      right_align(out, w, "-Infinity", 9);
    } else {
      right_align(out, w, "-Inf", 4);
    }
  } else if (w >= 8) {
    right_align(out, w, "Infinity", 8);
  } else {
    right_align(out, w, "Inf", 3);
  }
}

// Opens a number field of w columns whose digits, point and exponent take
// `body` columns: leading blanks, the sign and the lone zero before a point
// that nothing precedes (optional, written when there is room, unless
// `zero_required`). Returns where the body goes, or nullptr after filling the
// field with asterisks.
char* lead_in(char* out, int w, bool negative, int body, bool point_first, bool zero_required) {
  int need = (negative ? 1 : 0) + body;
  const bool zero_before_point = point_first && (zero_required || need < w);
  if (zero_before_point) ++need;
  if (need > w) {
    stars(out, w);
    return nullptr;
  }
  char* p = out;
  std::memset(p, ' ', static_cast<std::size_t>(w - need));
  p += w - need;
  if (negative) *p++ = '-';
  if (zero_before_point) *p++ = '0';
  return p;
}

// Room for every digit a double can have in fixed form with kMaxWidth
// decimals under the largest scale factor.
constexpr int kDigitRoom = 400 + 3 * kMaxWidth;

// Digits and exponent of a scientific text: D[.DDD]e+XX.
int split_scientific(const char* text, const char* end, char* digits, int& exponent) {
  int n = 0;
  const char* q = text;
  for (; *q != 'e'; ++q) {
    if (*q != '.') digits[n++] = *q;
  }
  ++q;
  const bool negative = *q == '-';
  int x = 0;
  for (++q; q < end; ++q) x = x * 10 + (*q - '0');
  exponent = negative ? -x : x;
  return n;
}

void exact_digits(double magnitude, int count, char* digits, int& exponent) {
  char text[kDigitRoom];
  char* end = number_text::scientific(text, text + sizeof text, magnitude, count - 1);
  split_scientific(text, end, digits, exponent);
}

// `count` digits by one multiplication or division by an exact power of ten.
// That rounds once, to nearest, and the midpoints and decade bounds are
// themselves doubles, so the scaled value lies on the same side of each as the
// exact one or on it: only a fraction of exactly one half is undecided (a tie,
// or a value within half an ulp of one). False for those, for subnormals and
// far exponents, and for more digits than a double holds. Most reals of a
// run take this way; shortest or exact digits cost many times more, the more
// so in WebAssembly.
bool scaled_significand(double magnitude, int count, std::uint64_t& significand, int& exponent) {
  constexpr int kLargestCount = 15;
  if (magnitude == 0.0 && count >= 1) {  // much of a pressure table
    significand = 0;
    exponent = 0;
    return true;
  }
  if (count < 1 || count > kLargestCount || !(magnitude >= std::numeric_limits<double>::min()) ||
      !(magnitude <= std::numeric_limits<double>::max())) {
    return false;
  }
  // floor(binary exponent * log10 2): the decimal exponent or one below it.
  std::uint64_t bits = 0;  // no std::bit_cast in every library we build with
  std::memcpy(&bits, &magnitude, sizeof bits);
  const int binary = static_cast<int>(bits >> 52) - 1023;
  int k = (binary * 78913) >> 18;
  const double lower = kExactPowers[count - 1];
  const double upper = kExactPowers[count];
  for (int tries = 0; tries < 3; ++tries) {
    const int power = count - 1 - k;
    if (power > kLargestExactPower || power < -kLargestExactPower) return false;
    const double scaled =
        power >= 0 ? magnitude * kExactPowers[power] : magnitude / kExactPowers[-power];
    if (scaled < lower) {
      --k;
      continue;
    }
    if (scaled >= upper) {
      ++k;
      continue;
    }
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    if (fraction == 0.5) return false;
    significand = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
    if (significand == static_cast<std::uint64_t>(upper)) {  // 9.9999|6 became 10.000
      significand /= 10;
      ++k;
    }
    exponent = k;
    return true;
  }
  return false;
}

// The decimal digits of `value`, exactly `count` of them, leading zeros kept.
void put_digits(std::uint64_t value, int count, char* digits) {
  // In 32 bits where it fits: WebAssembly has no cheap 64-bit division by ten.
  if (value <= std::numeric_limits<std::uint32_t>::max()) {
    auto v = static_cast<std::uint32_t>(value);
    for (int i = count - 1; i >= 0; --i, v /= 10) digits[i] = static_cast<char>('0' + v % 10);
    return;
  }
  for (int i = count - 1; i >= 0; --i, value /= 10) {
    digits[i] = static_cast<char>('0' + value % 10);
  }
}

// Fixed digits by the scaling of scaled_significand, for the same reasons;
// nullptr where that cannot decide them.
char* scaled_fixed(char* first, char* last, double magnitude, int precision) {
  constexpr double kLargestScaled = 1e15;
  if (precision < 0 || precision > kLargestExactPower) return nullptr;
  const double scaled = magnitude * kExactPowers[precision];
  if (!(scaled < kLargestScaled)) return nullptr;
  const double whole = std::floor(scaled);
  const double fraction = scaled - whole;
  if (fraction == 0.5) return nullptr;
  const auto value = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
  int count = 1;
  while (count < 16 && value >= static_cast<std::uint64_t>(kExactPowers[count])) ++count;
  if (count <= precision) count = precision + 1;  // 0.ddd
  const int length = count + (precision > 0 ? 1 : 0);
  if (length > last - first) return nullptr;
  char digits[24];
  put_digits(value, count, digits);
  const int before_point = count - precision;
  std::memcpy(first, digits, static_cast<std::size_t>(before_point));
  if (precision > 0) {
    first[before_point] = '.';
    std::memcpy(first + before_point + 1, digits + before_point,
                static_cast<std::size_t>(precision));
  }
  return first + length;
}

}  // namespace

char* fixed_text(char* first, char* last, double magnitude, int precision) {
  char* end = scaled_fixed(first, last, magnitude, precision);
  return end != nullptr ? end : number_text::fixed(first, last, magnitude, precision);
}

std::uint64_t significand(double magnitude, int count, int& exponent) {
  std::uint64_t value = 0;
  if (scaled_significand(magnitude, count, value, exponent)) return value;
  char digits[kDigitRoom];
  significant_digits(magnitude, count, digits, exponent);
  for (int i = 0; i < count; ++i) value = value * 10 + static_cast<std::uint64_t>(digits[i] - '0');
  return value;
}

void significant_digits(double magnitude, int count, char* digits, int& exponent) {
  std::uint64_t scaled = 0;
  if (scaled_significand(magnitude, count, scaled, exponent)) {
    put_digits(scaled, count, digits);
    return;
  }
  // The shortest text that reads back to the value is much cheaper than an
  // exact expansion. With n shortest digits: n <= count gives the digits
  // padded with zeros; n >= count + 2 rounds the shortest digits, which can
  // never sit on a tie, and no midpoint of `count` digits can lie between
  // them and the value (that midpoint would be a shorter text for it). This
  // needs the full 53 bits of a normal double and few enough digits; the
  // rest, and n == count + 1, take the exact expansion.
  constexpr int kDecidedByShortest = 15;
  if (count > kDecidedByShortest ||
      (magnitude != 0.0 && magnitude < std::numeric_limits<double>::min())) {
    exact_digits(magnitude, count, digits, exponent);
    return;
  }
  char all[24];
  const int n = number_text::shortest_digits(magnitude, all, exponent);
  if (n <= count) {
    std::memcpy(digits, all, static_cast<std::size_t>(n));
    std::memset(digits + n, '0', static_cast<std::size_t>(count - n));
    return;
  }
  if (n >= count + 2) {
    std::memcpy(digits, all, static_cast<std::size_t>(count));
    if (all[count] >= '5') {
      int i = count - 1;
      while (i >= 0 && digits[i] == '9') digits[i--] = '0';
      if (i >= 0) {
        ++digits[i];
      } else {
        digits[0] = '1';  // 9.99 became 10.0
        ++exponent;
      }
    }
    return;
  }
  exact_digits(magnitude, count, digits, exponent);
}

void integer(char* out, int w, int m, std::int64_t value) {
  if (value == 0 && m == 0) {
    std::memset(out, ' ', static_cast<std::size_t>(w));
    return;
  }
  const bool negative = value < 0;
  const std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  char digits[24];
  const int n =
      static_cast<int>(std::to_chars(digits, digits + sizeof digits, magnitude).ptr - digits);
  const int shown = n < m ? m : n;
  const int need = shown + (negative ? 1 : 0);
  if (need > w) {
    stars(out, w);
    return;
  }
  char* p = out;
  std::memset(p, ' ', static_cast<std::size_t>(w - need));
  p += w - need;
  if (negative) *p++ = '-';
  std::memset(p, '0', static_cast<std::size_t>(shown - n));
  p += shown - n;
  std::memcpy(p, digits, static_cast<std::size_t>(n));
}

void fixed(char* out, int w, int d, int k, double value) {
  if (!std::isfinite(value)) {
    non_finite(out, w, value);
    return;
  }
  // The shown value x*10**k rounded to d decimals is x rounded to d+k
  // decimals with the point moved k places.
  const int precision = d + k;
  if (precision < 0) {
    throw LayoutError("scale factor " + std::to_string(k) + "P is too large for an F field with " +
                      std::to_string(d) + " decimals");
  }
  const bool negative = std::signbit(value);
  char buf[kDigitRoom];
  char* end = fixed_text(buf, buf + sizeof buf, std::fabs(value), precision);
  if (end == nullptr) {
    stars(out, w);
    return;
  }
  // Join integer and fraction digits into one run; the point follows digit `point`.
  char* dot = static_cast<char*>(std::memchr(buf, '.', static_cast<std::size_t>(end - buf)));
  int int_len = static_cast<int>((dot != nullptr ? dot : end) - buf);
  if (dot != nullptr) {
    std::memmove(dot, dot + 1, static_cast<std::size_t>(end - dot - 1));
    --end;
  }
  const int total = static_cast<int>(end - buf);
  const int point = int_len + k;

  const char* int_digits = buf;
  int int_shown = point > 0 ? point : 0;
  while (int_shown > 0 && *int_digits == '0') {
    ++int_digits;
    --int_shown;
  }
  const int lead_zeros = point < 0 ? -point : 0;  // fraction zeros the shift brings in
  const char* frac_digits = buf + (point > 0 ? point : 0);
  const int frac_from_buf = total - (point > 0 ? point : 0);

  // With no decimals the zero is all that would show.
  char* p = lead_in(out, w, negative, int_shown + 1 + d, int_shown == 0, d == 0);
  if (p == nullptr) return;
  std::memcpy(p, int_digits, static_cast<std::size_t>(int_shown));
  p += int_shown;
  *p++ = '.';
  std::memset(p, '0', static_cast<std::size_t>(lead_zeros));
  p += lead_zeros;
  std::memcpy(p, frac_digits, static_cast<std::size_t>(frac_from_buf));
}

void exponent(char* out, int w, int d, int e, int k, char letter, double value) {
  // The scale factor decides how many digits are significant; Fortran allows
  // -d < k < d+2 only.
  const bool k_fits = k > 0 ? k < d + 2 : k > -d;
  if (!k_fits) {
    throw LayoutError("scale factor " + std::to_string(k) + "P does not suit " + letter +
                      " field with " + std::to_string(d) + " decimals");
  }
  if (!std::isfinite(value)) {
    non_finite(out, w, value);
    return;
  }
  const int significant = k > 0 ? d + 1 : d + k;
  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(value);
  char digits[kDigitRoom];
  int x = 0;
  significant_digits(magnitude, significant, digits, x);
  const int n = significant;
  const int shown_exp = magnitude == 0.0 ? 0 : x + 1 - k;
  const int abs_exp = shown_exp < 0 ? -shown_exp : shown_exp;

  // Exponent part: letter, sign and e digits; by default two digits, or
  // three digits that push the letter out.
  char exp_part[16];
  int exp_len = 0;
  int exp_digits = e;
  bool with_letter = true;
  if (e == 0) {
    exp_digits = 2;
    if (abs_exp > 99) {
      exp_digits = 3;
      with_letter = false;
    }
  }
  int limit = 1;
  for (int i = 0; i < exp_digits; ++i) limit *= 10;
  if (abs_exp >= limit) {
    stars(out, w);
    return;
  }
  if (with_letter) exp_part[exp_len++] = letter;
  exp_part[exp_len++] = shown_exp < 0 ? '-' : '+';
  for (int i = exp_digits - 1, v = abs_exp; i >= 0; --i, v /= 10) {
    exp_part[exp_len + i] = static_cast<char>('0' + v % 10);
  }
  exp_len += exp_digits;

  const int before_point = k > 0 ? k : 0;
  const int zeros_after_point = k < 0 ? -k : 0;
  const int after_point = zeros_after_point + n - before_point;
  char* p =
      lead_in(out, w, negative, before_point + 1 + after_point + exp_len, before_point == 0, false);
  if (p == nullptr) return;
  std::memcpy(p, digits, static_cast<std::size_t>(before_point));
  p += before_point;
  *p++ = '.';
  std::memset(p, '0', static_cast<std::size_t>(zeros_after_point));
  p += zeros_after_point;
  std::memcpy(p, digits + before_point, static_cast<std::size_t>(n - before_point));
  p += n - before_point;
  std::memcpy(p, exp_part, static_cast<std::size_t>(exp_len));
}

}  // namespace korven::edit

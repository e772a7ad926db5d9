/*
 * Appends fixed-width fields to the open line of a channel, choosing for real numbers between
 * plain decimals and an exponent form. Widths are checked before the edit functions fill a stack
 * buffer of kMaxWidth characters. Fields mark the line open, and line_end finishes it.
 */
#include "report/fields.h"

#include <cmath>
#include <string>

#include "report/edit.h"
#include "report/layout.h"

namespace korven::fields {

namespace {

void check_width(int w, const char* writer) {
  if (w < 1 || w > edit::kMaxWidth) {
    throw LayoutError(std::string(writer) + ": width " + std::to_string(w) + " out of range");
  }
}

// 10**n in single precision, as the bounds of the number field are.
float single_power_of_ten(int n) {
  float p = 1.0f;
  for (int i = 0; i < (n < 0 ? -n : n); ++i) p *= 10.0f;
  return n < 0 ? 1.0f / p : p;
}

void append_fixed(OutChannel& ch, int w, int decimals, double value) {
  char buf[edit::kMaxWidth];
  edit::fixed(buf, w, decimals, 0, value);
  ch.append(std::string_view(buf, static_cast<std::size_t>(w)));
}

// 1P,Ew.d: one digit before the point and d decimals.
void append_exponent(OutChannel& ch, int w, int d, double value) {
  char buf[edit::kMaxWidth];
  edit::exponent(buf, w, d, 0, 1, 'E', value);
  ch.append(std::string_view(buf, static_cast<std::size_t>(w)));
}

}  // namespace

void blanks(OutChannel& ch, int n) {
  if (n < 1) return;
  ch.append(static_cast<std::size_t>(n), ' ');
  ch.mark_line_open();
}

void integer_field(OutChannel& ch, int w, long long value) {
  check_width(w, "integer field");
  char buf[edit::kMaxWidth];
  // A minimum of one digit makes zero print as 0 instead of blanks.
  edit::integer(buf, w, 1, value);
  ch.append(std::string_view(buf, static_cast<std::size_t>(w)));
  ch.mark_line_open();
}

void number_field(OutChannel& ch, int w, int d, double value) {
  check_width(w, "number field");
  if (d < 0 || d > 30) {
    throw LayoutError("number field: " + std::to_string(d) + " significant digits out of range");
  }
  ch.mark_line_open();
  const double a = std::fabs(value);
  if (value == 0.0 || a < 1.0e-50) {
    // Passing 0.0 also drops the sign of a negative zero or a tiny negative value.
    append_fixed(ch, w, d, 0.0);
    return;
  }
  // Both bounds are exclusive: for d = 3 they are 0.01 and 1000, so 1000 itself takes the exponent
  // form.
  const double lower = static_cast<double>(single_power_of_ten(1 - d));
  const double upper = static_cast<double>(single_power_of_ten(d));
  // NaN fails every comparison; it goes to the exponent form, which prints it.
  if (!(a > lower && a < upper)) {
    append_exponent(ch, w, d, value);
    return;
  }
  int t = static_cast<int>(std::trunc(std::log10(a)));
  // Truncation goes towards zero, so 0.05 gives -1 and then t = -2, while 0.5 stays at t = 0.
  if (t < 0) t -= 1;
  // For d = 3, 12.346 has t = 1 and prints with two decimals as 12.35. For d = 4, 0.005 has t = -3
  // and would need seven decimals, over the limit of six, so it takes the exponent form.
  const int decimals = d - t;
  if (decimals <= d + 2) {
    append_fixed(ch, w, decimals, value);
  } else {
    append_exponent(ch, w, d, value);
  }
}

void text_field(OutChannel& ch, int n, std::string_view text) {
  if (n < 1 || n > 3) {
    throw LayoutError("text field: " + std::to_string(n) + " characters asked, 1 to 3 allowed");
  }
  const auto wanted = static_cast<std::size_t>(n);
  // Texts are held blank-padded; a shorter one is padded the same way.
  if (text.size() >= wanted) {
    ch.append(text.substr(0, wanted));
  } else {
    ch.append(text);
    ch.append(wanted - text.size(), ' ');
  }
  ch.mark_line_open();
}

void line_end(OutChannel& ch) {
  // Even an otherwise empty line holds this one blank.
  ch.append(" ");
  ch.end_line();
}

}  // namespace korven::fields

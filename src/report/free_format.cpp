/*
 * Joins values into one line, each with a blank in front, so the line starts with a blank: 3, "AB"
 * and true give " 3 AB T". No values give an empty line. Texts go in without quotes.
 */
#include "report/free_format.h"

#include <charconv>

#include "model/number_text.h"

namespace korven {

std::string free_format_line(std::span<const FieldValue> values) {
  std::string line;
  line.reserve(values.size() * 24);
  char buf[32];
  for (const FieldValue& v : values) {
    line += ' ';
    switch (v.kind) {
      case FieldValue::Kind::Integer:
        // to_chars writes no terminating NUL; the end pointer it returns bounds the append. A
        // 64-bit integer needs at most 20 characters with its sign.
        line.append(buf, std::to_chars(buf, buf + sizeof buf, v.integer).ptr);
        break;
      case FieldValue::Kind::Real:
        // Shortest text that reads back to the same double.
        line.append(buf, number_text::shortest(buf, buf + sizeof buf, v.real));
        break;
      case FieldValue::Kind::Text:
        line.append(v.text);
        break;
      case FieldValue::Kind::Logical:
        line += v.logical ? 'T' : 'F';
        break;
    }
  }
  return line;
}

}  // namespace korven

/*
 * Builds JSON text by appending to one string, with the flag fresh_ deciding where commas go.
 * Calls chain and must come in document order, with each begin matched by its end and a key before
 * each object member; nothing checks this.
 */
#pragma once
// A small JSON writer for the data of the page. Strings are escaped so that
// they are also safe inside an HTML <script> element.

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace korven::view {

class Json {
 public:
  Json& begin_object() { return open('{'); }
  Json& end_object() { return close('}'); }
  Json& begin_array() { return open('['); }
  Json& end_array() { return close(']'); }
  Json& key(std::string_view k) {
    separate();
    string_value(k);
    out_ += ':';
    fresh_ = true;
    return *this;
  }
  Json& value(double v) {
    separate();
    if (!std::isfinite(v)) {
      out_ += "null";
    } else {
      // Writes the shortest digits that read back as the same double, at most 24 characters, so
      // the buffer suffices.
      char buf[32];
      out_.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
    }
    return *this;
  }
  Json& value(int v) { return value(static_cast<double>(v)); }
  Json& value(bool v) {
    separate();
    out_ += v ? "true" : "false";
    return *this;
  }
  Json& value(std::string_view s) {
    separate();
    string_value(s);
    return *this;
  }
  // Without this overload a string literal would convert to bool and be written as true.
  Json& value(const char* s) { return value(std::string_view(s)); }
  Json& null() {
    separate();
    out_ += "null";
    return *this;
  }
  const std::string& text() const { return out_; }

 private:
  Json& open(char c) {
    separate();
    out_ += c;
    fresh_ = true;
    return *this;
  }
  Json& close(char c) {
    out_ += c;
    fresh_ = false;
    return *this;
  }
  // fresh_ is true at the start, after an opening bracket and after a key. For {"a":1,"b":2} the
  // first key and both values find it true, and "b" finds it false and gets the comma.
  void separate() {
    if (!fresh_) out_ += ',';
    fresh_ = false;
  }
  void string_value(std::string_view s) {
    out_ += '"';
    for (const char ch : s) {
      const auto c = static_cast<unsigned char>(ch);
      switch (ch) {
        case '"':
          out_ += "\\\"";
          break;
        case '\\':
          out_ += "\\\\";
          break;
        case '\n':
          out_ += "\\n";
          break;
        case '<':
          out_ += "\\u003c";
          break;
        case '>':
          out_ += "\\u003e";
          break;
        case '&':
          out_ += "\\u0026";
          break;
        default:
          if (c < 0x20 || c == 0x7f) {
            static const char* hex = "0123456789abcdef";
            out_ += "\\u00";
            out_ += hex[c >> 4];
            out_ += hex[c & 15];
          } else {
            out_ += ch;
          }
      }
    }
    out_ += '"';
  }

  std::string out_;
  bool fresh_ = true;
};

}  // namespace korven::view

#pragma once
// Input data files and reports are Latin-1: the engine keeps their bytes. Text
// handed to whatever speaks UTF-8 (JSON, Python strings, pages) passes through
// here, once.

#include <string>
#include <string_view>

namespace korven {

// Every byte is the Latin-1 code point of the same value.
inline std::string latin1_to_utf8(std::string_view latin1) {
  std::string out;
  out.reserve(latin1.size());
  for (const char ch : latin1) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x80) {
      out += ch;
    } else {
      out += static_cast<char>(0xC0 | (b >> 6));
      out += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return out;
}

}  // namespace korven

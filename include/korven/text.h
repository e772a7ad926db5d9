#pragma once
// Input data files and reports are Latin-1: the engine keeps their bytes. Text
// handed to whatever speaks UTF-8 (JSON, Python strings, pages) passes through
// here, once.

#include <cstddef>
#include <string>
#include <string_view>

namespace korven {

// Every byte is the Latin-1 code point of the same value.
// One allocation: texts as long as a report pass through here.
inline std::string latin1_to_utf8(std::string_view latin1) {
  std::string out(latin1.size() * 2, '\0');
  char* p = out.data();
  for (const char ch : latin1) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x80) {
      *p++ = ch;
    } else {
      *p++ = static_cast<char>(0xC0 | (b >> 6));
      *p++ = static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  out.resize(static_cast<std::size_t>(p - out.data()));
  return out;
}

}  // namespace korven

#pragma once
// The layout writer: report lines are given in the report field notation
// (e.g. "/,6X,'NO OF WALL SECTIONS',32X,'= ',I2") and written with their values.
// A layout is parsed once into compact records; writing walks the records.

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "report/channel.h"

namespace korven {

// One value handed to a layout: an integer, a real, a text or a logical.
struct FieldValue {
  enum class Kind : std::uint8_t { Integer, Real, Text, Logical };
  Kind kind;
  std::int64_t integer = 0;
  double real = 0.0;
  std::string_view text;
  bool logical = false;

  FieldValue(int v) : kind(Kind::Integer), integer(v) {}
  FieldValue(long v) : kind(Kind::Integer), integer(v) {}
  FieldValue(long long v) : kind(Kind::Integer), integer(v) {}
  FieldValue(double v) : kind(Kind::Real), real(v) {}
  FieldValue(std::string_view v) : kind(Kind::Text), text(v) {}
  FieldValue(const char* v) : kind(Kind::Text), text(v) {}
  FieldValue(const std::string& v) : kind(Kind::Text), text(v) {}
  FieldValue(bool v) : kind(Kind::Logical), logical(v) {}
  // Any other pointer would quietly convert to a logical.
  template <class T>
  FieldValue(const T*) = delete;
};

// A malformed layout, or a value whose kind does not fit its edit descriptor.
class LayoutError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class Layout {
 public:
  // Parses the layout text; throws LayoutError when it is malformed.
  explicit Layout(std::string_view text);
  ~Layout();
  Layout(Layout&&) noexcept;
  Layout& operator=(Layout&&) noexcept;
  Layout(const Layout&) = delete;
  Layout& operator=(const Layout&) = delete;

  // Writes the values to the channel. Continues a line left open by an earlier
  // '$' or by the field helpers; ends the last line unless the layout ends in '$'.
  void write(OutChannel& channel, std::span<const FieldValue> values) const;

  // The text the write would produce, lines ended with CRLF (an open line has no end).
  std::string format(std::span<const FieldValue> values) const;

  const std::string& source() const;

  struct Impl;

 private:
  void emit(OutChannel& channel, std::span<const FieldValue> values) const;

  std::unique_ptr<Impl> impl_;
};

template <class... Args>
void write(OutChannel& channel, const Layout& layout, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    layout.write(channel, {});
  } else {
    const FieldValue values[] = {FieldValue(args)...};
    layout.write(channel, values);
  }
}

template <class... Args>
std::string format(const Layout& layout, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return layout.format({});
  } else {
    const FieldValue values[] = {FieldValue(args)...};
    return layout.format(values);
  }
}

}  // namespace korven

// A layout parsed once per call site: KORVEN_LAYOUT("6X,'X = ',F10.3").
#define KORVEN_LAYOUT(text)                            \
  ([]() -> const ::korven::Layout& {                   \
    static const ::korven::Layout korven_layout{text}; \
    return korven_layout;                              \
  }())

#pragma once
// The free-format reader of the input data file and the run-control file.
// A read starts at a new line, continues over as many lines as it needs and
// skips the rest of its last line.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "korven/deck.h"

namespace korven {

// Any failed read: end of file, a value that does not fit its field, a malformed number.
class ReadError : public std::runtime_error {
 public:
  ReadError(int line, std::string expected, std::string found);
  // 1-based; 0 when unknown. At the end of the file: the file's last line (1 when empty).
  int line() const { return line_; }
  const std::string& expected() const { return expected_; }  // "an integer", "a real", ...
  const std::string& found() const { return found_; }        // offending text, or "end of file"

 private:
  int line_;
  std::string expected_;
  std::string found_;
};

// Where one value of a record goes. A field that a slash or a null value
// leaves unread keeps its previous contents.
struct ReadTarget {
  enum class Kind : std::uint8_t { Integer, Real, Text };
  Kind kind;
  void* place;
  int width = 0;  // text width; the text is blank-padded or cut to it (0: kept as read)

  ReadTarget(int& v) : kind(Kind::Integer), place(&v) {}
  ReadTarget(double& v) : kind(Kind::Real), place(&v) {}
  ReadTarget(std::string& v, int text_width) : kind(Kind::Text), place(&v), width(text_width) {}
};

inline ReadTarget text_target(std::string& v, int width) {
  return ReadTarget(v, width);
}

// The number syntax of a record: an integer is an optional sign and digits; a
// real is an integer or fixed point, either with an E or D exponent.
std::optional<std::int32_t> parse_integer(std::string_view s);
std::optional<double> parse_real(std::string_view s);

class FreeReader {
 public:
  // Takes the whole content of a file; LF and CRLF line ends read the same.
  explicit FreeReader(std::string_view content);
  // Reads a whole file; throws ReadError (line 0) when it cannot be read.
  static FreeReader from_file(const std::string& path);

  // The next line as text, without its line end. Throws ReadError at end of file.
  std::string read_line();
  // A title record: the first `keep` characters of the next line, blank-padded to `pad`.
  std::string read_title(std::size_t keep = 70, std::size_t pad = 80);

  // One free-format record into the targets, in order.
  void read(std::initializer_list<ReadTarget> targets);
  template <class... T>
  void read_values(T&... targets) {
    read({ReadTarget(targets)...});
  }
  // The same for a record of the input data file: the targets are the fields of
  // `record`, one for one (a mismatch is a fault of the reader, std::logic_error).
  void read(const deck::Record& record, std::initializer_list<ReadTarget> targets);
  // The title record of the input data file.
  std::string read_title(const deck::Record& record, std::size_t keep, std::size_t pad);

  // From now on every named record read is appended to `records`, under the
  // group that `*group` names at the time of the read; an unnamed read is then
  // a fault of the reader. The pointers must outlive the reader's reads.
  void record_into(std::vector<DeckRecord>* records, const char* const* group) {
    records_ = records;
    group_ = group;
  }
  // The input lines from the given 1-based line on, as they are.
  std::vector<std::string> lines_from(int line) const;

  // Line number (1-based) of the last line consumed; 0 before any read.
  int line_number() const { return static_cast<int>(next_line_); }
  bool at_end() const { return next_line_ >= lines_.size(); }

 private:
  void read_record(const deck::Record* record, std::initializer_list<ReadTarget> targets);

  std::shared_ptr<const std::string> text_;  // shared by copies, so the views stay valid
  std::vector<std::string_view> lines_;
  std::size_t next_line_ = 0;
  std::vector<DeckRecord>* records_ = nullptr;
  const char* const* group_ = nullptr;
};

}  // namespace korven

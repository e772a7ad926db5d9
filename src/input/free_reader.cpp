#include "input/free_reader.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

#include "model/number_text.h"

namespace korven {

namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}
// The slash is among these, so an unquoted text ends at the first blank, comma or slash; a text
// that contains one has to be quoted.
bool is_separator(char c) {
  return is_blank(c) || c == ',' || c == '/';
}
bool is_quote(char c) {
  return c == '\'' || c == '"';
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

const char* kind_name(ReadTarget::Kind kind) {
  switch (kind) {
    case ReadTarget::Kind::Integer:
      return "an integer";
    case ReadTarget::Kind::Real:
      return "a real";
    case ReadTarget::Kind::Text:
      return "a text";
  }
  return "a value";
}

std::string message(int line, const std::string& expected, const std::string& found) {
  std::string text = line > 0 ? "line " + std::to_string(line) + ": " : std::string();
  return text + "expected " + expected + ", found " + found;
}

// Whether a well-formed number ("-12.5e-3" style) is below one in magnitude:
// the decimal exponent of its first non-zero digit is negative.
bool below_one(std::string_view normal) {
  // Tells underflow from overflow when the conversion reports only that a number is out of range.
  // For 0.004e-400 the first non-zero digit has place -3, and -3 - 400 is below zero, so it is
  // tiny; for 12.5e400 the place is 1 and the sum 401, so it is huge.
  const std::size_t e = normal.find('e');
  const std::string_view mantissa = normal.substr(0, e);
  long long place = 0;  // exponent of the first non-zero digit, before the 'e' part
  bool found = false;
  const std::size_t point = mantissa.find('.');
  const std::size_t int_end = point == std::string_view::npos ? mantissa.size() : point;
  for (std::size_t i = 0; i < mantissa.size() && !found; ++i) {
    const char c = mantissa[i];
    if (c < '1' || c > '9') continue;
    found = true;
    place = i < int_end ? static_cast<long long>(int_end - i - 1)
                        : -static_cast<long long>(i - int_end);
  }
  // A mantissa of zeros is zero whatever its exponent.
  if (!found) return true;
  long long exponent = 0;
  if (e != std::string_view::npos) {
    std::size_t i = e + 1;
    const bool negative = normal[i] == '-';
    if (normal[i] == '-' || normal[i] == '+') ++i;
    // Reading stops once the exponent reaches a thousand million, which keeps a long run of digits
    // from overflowing while the sign of the sum stays clear.
    for (; i < normal.size() && exponent < 1'000'000'000; ++i)
      exponent = exponent * 10 + (normal[i] - '0');
    if (negative) exponent = -exponent;
  }
  return place + exponent < 0;
}

}  // namespace

// Optional sign and digits only; a decimal point or an exponent is not an integer.
std::optional<std::int32_t> parse_integer(std::string_view s) {
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i == s.size()) return std::nullopt;
  // One more than the largest 32-bit integer, so that -2147483648 can be built from its positive
  // digits. The same digits without a minus sign are refused at the end. Checking after each digit
  // also keeps the 64-bit sum from overflowing.
  constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t value = 0;
  for (; i < s.size(); ++i) {
    if (!is_digit(s[i])) return std::nullopt;
    value = value * 10 + (s[i] - '0');
    if (value > limit) return std::nullopt;
  }
  if (negative) return static_cast<std::int32_t>(-value);
  if (value == limit) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

// Integer, fixed point, or either with an E or D exponent. The syntax is checked
// here so that the number reader never sees anything it would read differently
// (hex, inf, nan, a '+' it rejects).
std::optional<double> parse_real(std::string_view s) {
  // The normal form is never longer than the text. It is built on the stack
  // for a short text: a string built a character at a time was most of
  // reading a number in WebAssembly.
  constexpr std::size_t kShort = 64;
  char short_text[kShort];
  std::string long_text;
  char* normal = short_text;
  if (s.size() > kShort) {
    long_text.resize(s.size());
    normal = long_text.data();
  }
  std::size_t n = 0;
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') normal[n++] = '-';
    ++i;
  }
  std::size_t digits = 0;
  for (; i < s.size() && is_digit(s[i]); ++i, ++digits) normal[n++] = s[i];
  if (i < s.size() && s[i] == '.') {
    normal[n++] = s[i++];
    for (; i < s.size() && is_digit(s[i]); ++i, ++digits) normal[n++] = s[i];
  }
  if (digits == 0) return std::nullopt;
  if (i < s.size()) {
    const char e = s[i];
    if (e != 'E' && e != 'e' && e != 'D' && e != 'd') return std::nullopt;
    normal[n++] = 'e';
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) normal[n++] = s[i++];
    std::size_t exponent_digits = 0;
    for (; i < s.size() && is_digit(s[i]); ++i, ++exponent_digits) normal[n++] = s[i];
    if (exponent_digits == 0 || i != s.size()) return std::nullopt;
  }
  double value = 0.0;
  const char* end = normal + n;
  const auto [ptr, ec] = number_text::read(normal, end, value);
  if (ptr != end) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    // Too small for any double reads as zero, as a list-directed read gives;
    // too large stays an error.
    if (below_one(std::string_view(normal, n))) return 0.0;
    return std::nullopt;
  }
  if (ec != std::errc()) return std::nullopt;
  return value;
}

namespace {

// Gives a text the fixed length its target asks for: with width 4, AB is padded to four characters
// and ABCDE is cut to ABCD. A width of zero or less keeps the text whole.
void store_text(std::string& place, std::string_view text, int width) {
  if (width <= 0) {
    place.assign(text);
    return;
  }
  const auto w = static_cast<std::size_t>(width);
  place.assign(text.substr(0, w));
  place.resize(w, ' ');
}

// Walks the values of one record in list-directed fashion: blanks, line ends
// and a comma (with blanks around it) separate values; a comma that follows
// another comma, or opens the record, stands for a null value.
class RecordScanner {
 public:
  enum class Item : std::uint8_t { Value, Null, End };

  RecordScanner(const std::vector<std::string_view>& lines, std::size_t first_row)
      : lines_(lines), row_(first_row) {}

  // The next item; `expected` names the field it is for, for error messages.
  Item next(const char* expected) {
    for (;;) {
      seek_nonblank(expected);
      const char c = current()[col_];
      // The slash is not stepped over; the caller is expected to stop here, and the row still
      // names the line it stands on.
      if (c == '/') return Item::End;
      if (c != ',') break;
      ++col_;
      // For 1,,3 the first comma only ends the value 1 and the second yields the null. Since the
      // flag starts as true, a comma that opens the record yields a null at once.
      if (after_comma_) {
        repeat_ = 1;
        return Item::Null;
      }
      after_comma_ = true;
    }
    after_comma_ = false;
    // Noted before the value is read, so an error names the line on which the value starts.
    value_line_ = static_cast<int>(row_) + 1;
    const std::size_t start = col_;
    repeat_ = read_repeat_count(expected);
    // A count with nothing behind it, such as 3* before a comma or at the line's end, stands for
    // three nulls. Comparing with start tells whether a count was consumed at all.
    const bool bare_count =
        col_ != start && (col_ == current().size() || is_separator(current()[col_]));
    if (bare_count) return Item::Null;
    read_value(expected);
    return Item::Value;
  }

  int repeat() const { return repeat_; }
  // Views into the line, or into this scanner for a quoted text; valid until
  // the next value is read.
  std::string_view text() const { return text_view_; }
  std::string_view raw() const { return raw_view_; }
  bool quoted() const { return quoted_; }
  int value_line() const { return value_line_; }
  std::size_t row() const { return row_; }

 private:
  std::string_view current() const { return lines_[row_]; }

  [[noreturn]] void end_of_file(const char* expected) const {
    throw ReadError(std::max(1, static_cast<int>(lines_.size())), expected, "end of file");
  }

  // Skips blanks and line ends (blank lines included) up to the next character.
  void seek_nonblank(const char* expected) {
    for (;;) {
      if (row_ >= lines_.size()) end_of_file(expected);
      const std::string_view line = current();
      while (col_ < line.size() && is_blank(line[col_])) ++col_;
      if (col_ < line.size()) return;
      ++row_;
      col_ = 0;
    }
  }

  std::string_view token_from(std::size_t start) const {
    const std::string_view line = current();
    std::size_t end = start;
    while (end < line.size() && !is_separator(line[end])) ++end;
    return std::string_view(line).substr(start, end - start);
  }

  // "r*" in front of a value: r copies of it, or r null values when nothing follows.
  int read_repeat_count(const char* expected) {
    const std::string_view line = current();
    std::size_t end = col_;
    while (end < line.size() && is_digit(line[end])) ++end;
    if (end == col_ || end == line.size() || line[end] != '*') return 1;
    const auto count = parse_integer(std::string_view(line).substr(col_, end - col_));
    if (!count || *count < 1) throw ReadError(value_line_, expected, std::string(token_from(col_)));
    col_ = end + 1;
    return *count;
  }

  void read_value(const char* expected) {
    const std::string_view line = current();
    quoted_ = is_quote(line[col_]);
    if (!quoted_) {
      const std::string_view token = token_from(col_);
      text_view_ = token;
      raw_view_ = token;
      col_ += token.size();
      return;
    }
    read_quoted(expected);
  }

  // A quoted text may go on over line ends, which add nothing to it; a doubled
  // quote inside stands for one.
  void read_quoted(const char* expected) {
    const char quote = current()[col_++];
    text_.clear();
    for (;;) {
      if (col_ == current().size()) {
        ++row_;
        col_ = 0;
        if (row_ >= lines_.size()) end_of_file(expected);
        continue;
      }
      const std::string_view line = current();
      const char c = line[col_++];
      if (c != quote) {
        text_ += c;
      } else if (col_ < line.size() && line[col_] == quote) {
        text_ += quote;
        ++col_;
      } else {
        break;
      }
    }
    raw_.assign(1, quote).append(text_).append(1, quote);
    if (col_ < current().size() && !is_separator(current()[col_])) {
      raw_ += token_from(col_);
      throw ReadError(static_cast<int>(row_) + 1, expected, raw_);
    }
    text_view_ = text_;
    raw_view_ = raw_;
  }

  const std::vector<std::string_view>& lines_;
  std::size_t row_;
  std::size_t col_ = 0;
  bool after_comma_ = true;
  int repeat_ = 1;
  int value_line_ = 0;
  bool quoted_ = false;
  std::string text_;
  std::string raw_;
  std::string_view text_view_;
  std::string_view raw_view_;
};

// One value of a record, converted for its target but not yet stored.
struct StagedValue {
  // Points into the caller's list of targets, so a staged value must not outlive the read it
  // belongs to.
  const ReadTarget* target = nullptr;
  std::int32_t integer = 0;
  double real = 0.0;
  std::string text;
};

StagedValue convert(const ReadTarget& target, const RecordScanner& scan) {
  const char* expected = kind_name(target.kind);
  StagedValue v;
  v.target = &target;
  switch (target.kind) {
    case ReadTarget::Kind::Integer: {
      const auto value = scan.quoted() ? std::nullopt : parse_integer(scan.text());
      if (!value) throw ReadError(scan.value_line(), expected, std::string(scan.raw()));
      v.integer = *value;
      break;
    }
    case ReadTarget::Kind::Real: {
      const auto value = scan.quoted() ? std::nullopt : parse_real(scan.text());
      if (!value) throw ReadError(scan.value_line(), expected, std::string(scan.raw()));
      v.real = *value;
      break;
    }
    case ReadTarget::Kind::Text:
      v.text = scan.text();
      break;
  }
  return v;
}

DeckField field_of(const deck::Field& described) {
  DeckField f;
  f.name = described.name;
  f.kind = described.kind;
  return f;
}

// The record's group is the one the reader names for its read errors; a record
// described under another group is a fault of the reader or the description.
DeckRecord begin_record(const deck::Record& record, const char* const* group) {
  // The group is looked up through two pointers at the moment of the call, so it is the text in
  // force for this record. A missing one counts as empty.
  DeckRecord r;
  r.id = record.id;
  r.group = group != nullptr && *group != nullptr ? *group : "";
  if (r.group != record.group)
    throw std::logic_error("record " + std::string(record.id) + " read while reading " + r.group +
                           ", described under " + std::string(record.group));
  return r;
}

// The place carries no type of its own, so the kind must match the variable behind it; the cast is
// not checked.
void store(const StagedValue& v) {
  const ReadTarget& target = *v.target;
  switch (target.kind) {
    case ReadTarget::Kind::Integer:
      *static_cast<int*>(target.place) = v.integer;
      return;
    case ReadTarget::Kind::Real:
      *static_cast<double*>(target.place) = v.real;
      return;
    case ReadTarget::Kind::Text:
      store_text(*static_cast<std::string*>(target.place), v.text, target.width);
      return;
  }
}

// Must run after the values are stored, since fields not given are read back from their targets.
void append_record(std::vector<DeckRecord>& out, const char* const* group,
                   const deck::Record& record, std::initializer_list<ReadTarget> targets,
                   const std::vector<StagedValue>& staged, const std::vector<FieldState>& states,
                   const std::vector<std::string>& written, int first_line, int end_line) {
  DeckRecord r = begin_record(record, group);
  r.line = first_line;
  r.end_line = end_line;
  std::size_t k = 0;
  // Staged values exist only for the fields that were given, so they need a counter of their own.
  // For 5,,7/ read into four fields, the third takes staged value 1, the second is null, and the
  // fourth has no state and becomes Slash.
  std::size_t next_staged = 0;
  for (const ReadTarget& target : targets) {
    DeckField f = field_of(record.fields[k]);
    f.state = k < states.size() ? states[k] : FieldState::Slash;
    // A value given is the one read (two fields may share a place that is not
    // used); a field left unread holds what its place kept.
    const StagedValue* given = nullptr;
    if (f.state == FieldState::Given) {
      given = &staged[next_staged++];
      f.written = written[k];
    }
    switch (target.kind) {
      case ReadTarget::Kind::Integer:
        f.integer = given ? given->integer : *static_cast<const int*>(target.place);
        break;
      case ReadTarget::Kind::Real:
        f.real = given ? given->real : *static_cast<const double*>(target.place);
        break;
      case ReadTarget::Kind::Text:
        // Before any padding to the text's width.
        f.text = given ? given->text : *static_cast<const std::string*>(target.place);
        break;
    }
    r.fields.push_back(std::move(f));
    ++k;
  }
  out.push_back(std::move(r));
}

}  // namespace

// The base is built first, so the message still sees both strings before they are moved into the
// members.
ReadError::ReadError(int line, std::string expected, std::string found)
    : std::runtime_error(message(line, expected, found)),
      line_(line),
      expected_(std::move(expected)),
      found_(std::move(found)) {}

FreeReader::FreeReader(std::string_view content)
    : text_(std::make_shared<const std::string>(content)) {
  // The lines are views into one copy of the text: a string of its own per
  // line was an allocation per line of every deck and hand-off read.
  const std::string_view text = *text_;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    if (end == std::string_view::npos) end = text.size();
    if (end > start && text[end - 1] == '\r') --end;
    lines_.push_back(text.substr(start, end - start));
    start = next;
  }
}

FreeReader FreeReader::from_file(const std::string& path) {
  const auto failure = [&path](int error) {
    const std::string reason =
        error != 0 ? std::error_code(error, std::generic_category()).message() : "a read failure";
    return ReadError(0, "a readable file \"" + path + "\"", reason);
  };
  // Cleared so that an old error is not reported as the reason; if the value is still zero at a
  // failure, a general text is used.
  errno = 0;
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                             &std::fclose);
  if (!file) throw failure(errno);
  std::string content;
  char buffer[16384];
  for (;;) {
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
    content.append(buffer, got);
    // A short block means either the end or a failure, which the ferror test below tells apart.
    if (got < sizeof buffer) break;
  }
  if (std::ferror(file.get())) throw failure(errno);
  return FreeReader(content);
}

std::string FreeReader::read_line() {
  if (at_end())
    throw ReadError(std::max(1, static_cast<int>(lines_.size())), "a record", "end of file");
  return std::string(lines_[next_line_++]);
}

// Cutting comes before padding: with keep 5 and pad 6, ABCDEFG becomes ABCDE and one blank.
std::string FreeReader::read_title(std::size_t keep, std::size_t pad) {
  std::string title = read_line();
  if (title.size() > keep) title.resize(keep);
  if (title.size() < pad) title.resize(pad, ' ');
  return title;
}

void FreeReader::read(std::initializer_list<ReadTarget> targets) {
  // While records are being collected, a read without a description would leave a gap in the list,
  // so it is refused.
  if (records_ != nullptr) throw std::logic_error("a record of the input data file read unnamed");
  read_record(nullptr, targets);
}

void FreeReader::read(const deck::Record& record, std::initializer_list<ReadTarget> targets) {
  // Number and kinds are compared before any line is used. A mismatch is a mistake in the program,
  // so it is thrown as a logic_error, which handlers for ReadError do not catch.
  if (targets.size() != record.fields.size())
    throw std::logic_error("the reader of record " + std::string(record.id) + " reads " +
                           std::to_string(targets.size()) + " values, its description has " +
                           std::to_string(record.fields.size()));
  std::size_t k = 0;
  for (const ReadTarget& t : targets) {
    if (static_cast<int>(t.kind) != static_cast<int>(record.fields[k].kind))
      throw std::logic_error("field " + std::string(record.fields[k].name) + " of record " +
                             std::string(record.id) + " is read as another kind");
    ++k;
  }
  read_record(&record, targets);
}

std::string FreeReader::read_title(const deck::Record& record, std::size_t keep, std::size_t pad) {
  const std::string line = read_line();
  if (records_ != nullptr) {
    DeckRecord r = begin_record(record, group_);
    r.line = r.end_line = line_number();
    DeckField f = field_of(record.fields[0]);
    // The record keeps the whole line, while the caller gets the cut and padded title.
    f.text = line;
    r.fields.push_back(std::move(f));
    records_->push_back(std::move(r));
  }
  std::string title = line;
  if (title.size() > keep) title.resize(keep);
  if (title.size() < pad) title.resize(pad, ' ');
  return title;
}

std::vector<std::string> FreeReader::lines_from(int line) const {
  // Lines count from 1 and anything lower is taken as 1, so 3 on a deck of five lines returns the
  // last three. A start beyond the end gives an empty list.
  const auto first = static_cast<std::size_t>(std::max(line, 1) - 1);
  if (first >= lines_.size()) return {};
  return {lines_.begin() + static_cast<std::ptrdiff_t>(first), lines_.end()};
}

void FreeReader::read_record(const deck::Record* record,
                             std::initializer_list<ReadTarget> targets) {
  if (targets.size() == 0) {  // an empty list still takes one record
    read_line();
    return;
  }
  const bool recording = records_ != nullptr && record != nullptr;
  RecordScanner scan(lines_, next_line_);
  // Nothing is stored until the whole record has been read, so a failed read
  // leaves every target of the record as it was.
  std::vector<StagedValue> staged;
  staged.reserve(targets.size());
  std::vector<FieldState> states;
  std::vector<std::string> written;
  int first_line = 0;
  try {
    auto item = RecordScanner::Item::Null;
    int copies_left = 0;
    for (const ReadTarget& target : targets) {
      if (copies_left == 0) {
        item = scan.next(kind_name(target.kind));
        if (first_line == 0) first_line = static_cast<int>(scan.row()) + 1;
        if (item == RecordScanner::Item::End) break;
        copies_left = scan.repeat();
      }
      --copies_left;
      if (item == RecordScanner::Item::Value) staged.push_back(convert(target, scan));
      if (recording) {
        states.push_back(item == RecordScanner::Item::Value ? FieldState::Given : FieldState::Null);
        written.push_back(item == RecordScanner::Item::Value &&
                                  target.kind != ReadTarget::Kind::Text
                              ? std::string(scan.raw())
                              : std::string());
      }
    }
  } catch (const ReadError&) {
    next_line_ = std::min(lines_.size(), scan.row() + 1);
    throw;
  }
  for (const StagedValue& v : staged) store(v);
  next_line_ = scan.row() + 1;  // the rest of the last line is skipped
  if (recording)
    append_record(*records_, group_, *record, targets, staged, states, written, first_line,
                  line_number());
}

}  // namespace korven

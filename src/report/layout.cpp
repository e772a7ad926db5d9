/*
 * Layout text goes through two stages: the constructor normalises it and parses it into a flat
 * list of records, and each write walks that list with the values. Groups stay flat, with their
 * open and close records linked by index, so the walk is a loop with a small stack of repeat
 * counters. All state of one write (next value, scale factor, pending characters) lives in a
 * Writer made for that write, while the parsed records are only read. The parser establishes the
 * limits on widths, counts and nesting depth that the walk's fixed-size buffer and stack rely on.
 */
#include "report/layout.h"

#include <array>
#include <cctype>
#include <cstring>
#include <limits>

#include "report/edit.h"

namespace korven {

namespace {

// Columns of an I0 field: the digits (at least m of them) and the sign.
int minimal_integer_width(std::int64_t value, int m) {
  // The magnitude is taken in unsigned arithmetic because negating the smallest 64-bit integer as
  // a signed value would overflow. For -42 with m = 1 the loop counts 2 digits and the sign makes
  // it 3 columns; with m = 4 it is 5.
  int digits = 1;
  for (std::uint64_t rest = value < 0 ? 0 - static_cast<std::uint64_t>(value)
                                      : static_cast<std::uint64_t>(value);
       rest >= 10; rest /= 10) {
    ++digits;
  }
  return (digits < m ? m : digits) + (value < 0 ? 1 : 0);
}

// The order matters: is_value_item takes every enumerator from Integer onwards as one that
// consumes values, so a new control item must go before Integer.
enum class Op : std::uint8_t {
  Literal,
  Blanks,
  LineEnd,
  Colon,
  Dollar,
  Scale,
  GroupOpen,
  GroupClose,
  Integer,
  Fixed,
  Exponent,
  Text,
  Logical,
};

bool is_value_item(Op op) {
  return op >= Op::Integer;
}

// One parsed item. Value items carry their repeat count; a group's open and
// close records point at each other.
struct Record {
  Op op = Op::Literal;
  char letter = 0;         // 'E' or 'D' for exponent items
  bool has_width = false;  // A without a width prints the text at its own length
  std::uint8_t e = 0;      // exponent digits, 0 when not given
  std::uint16_t w = 0;
  std::int16_t d = 0;      // decimals, minimum digits of I, or the scale factor of P
  std::int32_t count = 1;  // repeat count, blanks of X, line ends of /
  // Offsets and indices rather than pointers, since both the literal text and the record list can
  // be reallocated while parsing goes on.
  std::uint32_t aux = 0;   // literal offset, or the partner of a group record
  std::uint32_t len = 0;   // literal length
  std::uint32_t src_pos = 0;
  std::uint32_t src_len = 0;
};

// The parser refuses a group that would reach this depth, so at most 15 are open at once and the
// writer can push frames on its 16-entry stack without a check.
constexpr int kMaxDepth = 16;
constexpr int kMaxCount = 100000;

}  // namespace

struct Layout::Impl {
  std::string source;
  std::string text;  // blanks outside literals dropped, letters in upper case
  std::string literals;
  std::vector<Record> records;
  // Stays 0 when there are no groups; otherwise it is the open record of the last outermost group.
  // With "I4,2(F8.2)" further values start new lines at the group, with its repeat count of 2 in
  // force again, and I4 is not used a second time.
  std::size_t reversion = 0;  // where output restarts when values remain
  bool has_value_items = false;
  bool ends_with_dollar = false;
  bool error_message = false;  // an ERROR STOP line: the channel keeps it as its last error

  std::string_view descriptor(const Record& r) const {
    return {text.data() + r.src_pos, r.src_len};
  }
};

namespace {

// A doubled quote inside a literal is copied as both characters, because the parser has to see the
// pair again to tell it from the closing quote. For example 6x, 'it''s' becomes 6X,'it''s'. The
// other kind of quote inside a literal is ordinary text.
std::string normalize(std::string_view source) {
  std::string out;
  out.reserve(source.size());
  char quote = 0;
  for (std::size_t i = 0; i < source.size(); ++i) {
    const char c = source[i];
    if (quote != 0) {
      out += c;
      if (c == quote) {
        if (i + 1 < source.size() && source[i + 1] == quote) {
          out += source[++i];
        } else {
          quote = 0;
        }
      }
    } else if (c == '\'' || c == '"') {
      quote = c;
      out += c;
    } else if (c != ' ' && c != '\t') {
      // The cast keeps a byte above 127 from reaching toupper as a negative number, which is
      // undefined behaviour.
      out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
  }
  return out;
}

class Parser {
 public:
  explicit Parser(Layout::Impl& impl) : impl_(impl), t_(impl.text) {}

  void run() {
    parse_list(0);
    // The outermost list stops only at the end of the text or at a ')', so anything left over is a
    // ')' that no group opened.
    if (i_ < t_.size()) fail("unmatched ')'");
    for (const Record& r : impl_.records) {
      if (is_value_item(r.op)) impl_.has_value_items = true;
    }
    // Recorded up front because a write may run out of values and stop before it reaches the final
    // '$'; the line must stay open then too.
    impl_.ends_with_dollar = !impl_.records.empty() && impl_.records.back().op == Op::Dollar;
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    std::string at = i_ < t_.size() ? "at '" + std::string(t_.substr(i_)) + "'" : "at the end";
    throw LayoutError("layout \"" + impl_.source + "\": " + what + " " + at);
  }

  bool at_end() const { return i_ >= t_.size(); }
  char peek() const { return at_end() ? '\0' : t_[i_]; }
  static bool is_digit(char c) { return c >= '0' && c <= '9'; }

  int number(const char* what) {
    if (!is_digit(peek())) fail(std::string("expected ") + what);
    long long n = 0;
    while (is_digit(peek())) {
      n = n * 10 + (t_[i_++] - '0');
      // Checked after each digit, so a long run of digits is rejected before n can overflow, and
      // the result fits an int.
      if (n > kMaxCount) fail(std::string(what) + " too large");
    }
    return static_cast<int>(n);
  }

  int width(const char* what) {
    const int w = number(what);
    if (w < 1 || w > edit::kMaxWidth) fail(std::string(what) + " out of range");
    return w;
  }

  // Call this after moving i_ past the item, since the source length is taken from i_. The
  // returned reference is valid only until the next record is added.
  Record& add(Op op, std::size_t start) {
    Record& r = impl_.records.emplace_back();
    r.op = op;
    r.src_pos = static_cast<std::uint32_t>(start);
    r.src_len = static_cast<std::uint32_t>(i_ - start);
    return r;
  }

  void parse_list(int depth) {
    bool empty = true;
    while (!at_end() && peek() != ')') {
      parse_item(depth);
      empty = false;
      // Commas between items are optional, so "//" and "2PF8.3" parse as two items each. Once a
      // comma is there, another item must follow it.
      if (peek() == ',') {
        ++i_;
        if (at_end() || peek() == ')' || peek() == ',') fail("empty item");
      }
    }
    if (depth > 0 && empty) fail("empty group");
  }

  void parse_item(int depth) {
    const std::size_t start = i_;
    const char c = peek();
    if (c == '\'' || c == '"') return parse_literal(start);
    if (c == '/') return add_simple(Op::LineEnd, start, 1);
    if (c == ':') return add_simple(Op::Colon, start, 1);
    if (c == '$') return add_simple(Op::Dollar, start, 1);
    if (c == '(') return parse_group(depth, start, 1);
    if (c == '+' || c == '-') {
      ++i_;
      const int k = number("scale factor");
      if (peek() != 'P') fail("a sign is only allowed before P");
      if (k > edit::kMaxWidth) fail("scale factor too large");
      ++i_;
      add(Op::Scale, start).d = static_cast<std::int16_t>(c == '-' ? -k : k);
      return;
    }
    int count = 1;
    bool counted = false;
    if (is_digit(c)) {
      count = number("count");
      counted = true;
    }
    // The number already read means different things by what follows: in 3F8.2 it is a repeat
    // count, in 3X a number of blanks, in 3P the scale factor itself. Zero is accepted only before
    // P, where 0P switches scaling off again.
    switch (peek()) {
      case 'P': {
        if (!counted) fail("P needs a scale factor");
        if (count > edit::kMaxWidth) fail("scale factor too large");
        ++i_;
        add(Op::Scale, start).d = static_cast<std::int16_t>(count);
        return;
      }
      case 'X':
        if (count < 1) fail("X needs a count of at least 1");
        ++i_;
        add(Op::Blanks, start).count = count;
        return;
      case '/':
        if (count < 1) fail("/ needs a count of at least 1");
        return add_simple(Op::LineEnd, start, count);
      case '(':
        if (count < 1) fail("a group needs a repeat count of at least 1");
        return parse_group(depth, start, count);
      case 'I':
      case 'F':
      case 'E':
      case 'D':
      case 'A':
      case 'L':
        if (count < 1) fail("a repeat count must be at least 1");
        return parse_descriptor(start, count);
      default:
        fail(counted ? "expected P, X, /, ( or an edit descriptor after a count"
                     : "unexpected character");
    }
  }

  void add_simple(Op op, std::size_t start, int count) {
    ++i_;
    add(op, start).count = count;
  }

  void parse_literal(std::size_t start) {
    const char quote = t_[i_++];
    const auto offset = impl_.literals.size();
    for (;;) {
      if (at_end()) {
        // Goes back to the opening quote so that the message shows the whole literal instead of
        // "at the end".
        i_ = start;
        fail("unterminated literal");
      }
      const char c = t_[i_++];
      if (c == quote) {
        if (peek() != quote) break;
        ++i_;
      }
      impl_.literals += c;
    }
    Record& r = add(Op::Literal, start);
    r.aux = static_cast<std::uint32_t>(offset);
    r.len = static_cast<std::uint32_t>(impl_.literals.size() - offset);
  }

  void parse_group(int depth, std::size_t start, int count) {
    if (depth + 1 >= kMaxDepth) fail("groups nested too deep");
    ++i_;
    // The index is kept, not the reference from add, because parsing the inner list adds records
    // and may move the earlier ones.
    const std::size_t open = impl_.records.size();
    add(Op::GroupOpen, start).count = count;
    parse_list(depth + 1);
    if (peek() != ')') fail("missing ')'");
    ++i_;
    const std::size_t close = impl_.records.size();
    add(Op::GroupClose, i_ - 1).aux = static_cast<std::uint32_t>(open);
    impl_.records[open].aux = static_cast<std::uint32_t>(close);
    // Widens the source span from the opening parenthesis to the whole group, now that its end is
    // known.
    impl_.records[open].src_len = static_cast<std::uint32_t>(i_ - start);
    if (depth == 0) impl_.reversion = open;
  }

  void parse_descriptor(std::size_t start, int count) {
    const char letter = t_[i_++];
    Record r;
    r.count = count;
    r.letter = letter;
    r.has_width = true;
    switch (letter) {
      case 'I':
        r.op = Op::Integer;
        // I0 is the Fortran minimal width: the fewest columns that hold the value.
        if (peek() == '0') {
          ++i_;
          if (is_digit(peek())) fail("width of I with a leading zero");
          r.w = 0;
        } else {
          r.w = static_cast<std::uint16_t>(width("width of I"));
        }
        // Without ".m" at least one digit is shown, so zero prints as 0; an explicit ".0" gives
        // blanks for zero.
        r.d = 1;
        if (peek() == '.') {
          ++i_;
          const int m = number("minimum digits of I");
          if (r.w != 0 && m > r.w) fail("I with more minimum digits than its width");
          // I0.m takes m digits and a sign.
          if (r.w == 0 && m > edit::kMaxWidth - 1) fail("minimum digits of I0 out of range");
          r.d = static_cast<std::int16_t>(m);
        }
        break;
      case 'F':
      case 'E':
      case 'D': {
        r.op = letter == 'F' ? Op::Fixed : Op::Exponent;
        r.w = static_cast<std::uint16_t>(width("field width"));
        if (peek() != '.') fail("expected '.' and the decimals");
        ++i_;
        const int d = number("decimals");
        if (d > edit::kMaxWidth) fail("decimals out of range");
        r.d = static_cast<std::int16_t>(d);
        // Only the letter E takes exponent digits: E12.4E3 gives w = 12, d = 4, e = 3. The digit
        // is looked for before the second E is consumed, so an E without one is left for the next
        // item.
        if (letter == 'E' && peek() == 'E' && i_ + 1 < t_.size() && is_digit(t_[i_ + 1])) {
          ++i_;
          const int e = number("exponent digits");
          if (e < 1 || e > 9) fail("exponent digits out of range");
          r.e = static_cast<std::uint8_t>(e);
        }
        break;
      }
      case 'A':
        r.op = Op::Text;
        r.has_width = is_digit(peek());
        if (r.has_width) r.w = static_cast<std::uint16_t>(width("width of A"));
        break;
      default:
        r.op = Op::Logical;
        r.w = static_cast<std::uint16_t>(width("width of L"));
        break;
    }
    r.src_pos = static_cast<std::uint32_t>(start);
    r.src_len = static_cast<std::uint32_t>(i_ - start);
    impl_.records.push_back(r);
  }

  Layout::Impl& impl_;
  std::string_view t_;
  std::size_t i_ = 0;
};

const char* kind_name(FieldValue::Kind kind) {
  switch (kind) {
    case FieldValue::Kind::Integer:
      return "an integer";
    case FieldValue::Kind::Real:
      return "a real";
    case FieldValue::Kind::Text:
      return "a text";
    case FieldValue::Kind::Logical:
      return "a logical";
  }
  return "a value";
}

// An open group during a write: the index of its open record, and the passes left, counting the
// one in progress.
struct Frame {
  std::size_t open;
  int remaining;
};

// One write: walks the records, consuming values, until the values run out.
class Writer {
 public:
  Writer(const Layout::Impl& impl, OutChannel& channel, std::span<const FieldValue> values)
      : impl_(impl), channel_(channel), line_(channel.line()), values_(values) {}

  void run() {
    // A '$' met on the way sets this as well, so it is read only after the walk has finished.
    keep_open_ = impl_.ends_with_dollar;
    try {
      walk();
    } catch (...) {
      flush();  // the line as far as it was written, as it was before the buffer
      throw;
    }
    flush();
    if (keep_open_) {
      channel_.mark_line_open();
    } else {
      channel_.end_line();
    }
  }

 private:
  bool values_left() const { return next_ < values_.size(); }

  void walk() {
    const std::size_t n = impl_.records.size();
    std::size_t pc = 0;
    // The largest size_t stands for "not restarted yet", as it cannot equal a number of consumed
    // values.
    std::size_t consumed_at_reversion = std::numeric_limits<std::size_t>::max();
    for (;;) {
      if (pc == n) {
        if (!values_left()) return;
        if (!impl_.has_value_items) throw LayoutError("more values than the layout has items for");
        // Stops an endless loop when a whole pass consumed nothing. With "I3,(2X)" and two values,
        // the first restart happens after 1 value; the group writes only blanks, the end comes
        // again with still 1 consumed, and this throws.
        if (next_ == consumed_at_reversion) {
          throw LayoutError("the repeated part of the layout has no value item");
        }
        consumed_at_reversion = next_;
        end_line();
        pc = impl_.reversion;
        continue;
      }
      const Record& r = impl_.records[pc];
      switch (r.op) {
        case Op::Literal:
          put(impl_.literals.data() + r.aux, r.len);
          break;
        case Op::Blanks:
          put_blanks(static_cast<std::size_t>(r.count));
          break;
        case Op::LineEnd:
          for (int i = 0; i < r.count; ++i) end_line();
          break;
        case Op::Colon:
          // Ends the output before a separator that would trail the last value: "3(I2,:,', ')"
          // with 1, 2 and 3 writes " 1,  2,  3" with no final comma.
          if (!values_left()) return;
          break;
        case Op::Dollar:
          keep_open_ = true;
          break;
        case Op::Scale:
          // Stays in force for the later real items, also across repeats and restarts, until
          // another P changes it. Each write begins at 0.
          scale_ = r.d;
          break;
        case Op::GroupOpen:
          stack_[depth_++] = Frame{pc, r.count};
          break;
        case Op::GroupClose: {
          Frame& top = stack_[depth_ - 1];
          if (--top.remaining > 0) {
            // Jumps behind the open record, as passing it again would push a second frame. With a
            // count of 2 the first close leaves 1 and jumps back, the second leaves 0 and pops.
            pc = top.open + 1;
            continue;
          }
          --depth_;
          break;
        }
        default:
          for (int i = 0; i < r.count; ++i) {
            // Output stops at the first value item without a value, even in the middle of a
            // repeat: 5I3 with two values writes six columns. Literals and blanks before that item
            // have already been written.
            if (!values_left()) return;
            edit_value(r, values_[next_]);
            // Advanced only after the edit, so that a kind mismatch reports the 1-based position
            // of the value at fault.
            ++next_;
          }
          break;
      }
      ++pc;
    }
  }

  void require(const Record& r, const FieldValue& v, FieldValue::Kind kind) const {
    if (v.kind != kind) {
      throw LayoutError("value " + std::to_string(next_ + 1) + " is " + kind_name(v.kind) +
                        " and does not fit " + std::string(impl_.descriptor(r)));
    }
  }

  void edit_value(const Record& r, const FieldValue& v) {
    const auto w = static_cast<std::size_t>(r.w);
    switch (r.op) {
      case Op::Integer: {
        require(r, v, FieldValue::Kind::Integer);
        // I0 has no stored width, so it is worked out from the value. The parser's limit on m
        // keeps it within kMaxWidth, so the buffer can hold it.
        const int iw = r.w != 0 ? r.w : minimal_integer_width(v.integer, r.d);
        edit::integer(room(static_cast<std::size_t>(iw)), iw, r.d, v.integer);
        break;
      }
      case Op::Fixed:
        require(r, v, FieldValue::Kind::Real);
        edit::fixed(room(w), r.w, r.d, scale_, v.real);
        break;
      case Op::Exponent:
        require(r, v, FieldValue::Kind::Real);
        edit::exponent(room(w), r.w, r.d, r.e, scale_, r.letter, v.real);
        break;
      case Op::Text:
        require(r, v, FieldValue::Kind::Text);
        // Without a width the text is written in full. With one, a longer text keeps its first w
        // characters and a shorter one is right-aligned: A2 turns "FT      " into "FT", and A5
        // turns "KN" into "   KN".
        if (!r.has_width) {
          put(v.text.data(), v.text.size());
        } else if (v.text.size() >= w) {
          put(v.text.data(), w);
        } else {
          put_blanks(w - v.text.size());
          put(v.text.data(), v.text.size());
        }
        break;
      default:
        require(r, v, FieldValue::Kind::Logical);
        put_blanks(w - 1);
        *room(1) = v.logical ? 'T' : 'F';
        break;
    }
  }

  // The line is built in a buffer and goes to the channel's line once per
  // line: a string append per field and literal was a tenth of a
  // numbers-only analysis in WebAssembly. Room for n more characters, or
  // nullptr for a literal or text longer than the buffer (a field never is).
  char* room(std::size_t n) {
    if (n > pending_.size() - used_) flush();
    if (n > pending_.size()) return nullptr;
    char* at = pending_.data() + used_;
    used_ += n;
    return at;
  }

  void put(const char* text, std::size_t n) {
    if (char* at = room(n)) {
      std::memcpy(at, text, n);
    } else {
      // The order of characters holds here because room has already flushed the buffer before it
      // returned nullptr.
      line_.append(text, n);
    }
  }

  void put_blanks(std::size_t n) {
    if (char* at = room(n)) {
      std::memset(at, ' ', n);
    } else {
      line_.append(n, ' ');
    }
  }

  void flush() {
    line_.append(pending_.data(), used_);
    used_ = 0;
  }

  void end_line() {
    // The buffered characters must reach the channel's line first, or they would end up on the
    // following one.
    flush();
    channel_.end_line();
  }

  const Layout::Impl& impl_;
  OutChannel& channel_;
  // Taken once in the constructor and used for the whole write, so it has to remain valid across
  // the channel's end_line calls.
  std::string& line_;
  // Left uninitialised; only the first used_ characters mean anything. Four times the widest
  // field, so a single field fits once the buffer has been flushed.
  std::array<char, 4 * edit::kMaxWidth> pending_;
  std::size_t used_ = 0;
  std::span<const FieldValue> values_;
  std::size_t next_ = 0;
  int scale_ = 0;
  bool keep_open_ = false;
  int depth_ = 0;
  std::array<Frame, kMaxDepth> stack_;
};

}  // namespace

Layout::Layout(std::string_view text) : impl_(std::make_unique<Impl>()) {
  impl_->source = std::string(text);
  // Must be complete before the parser is made, which keeps a view of this string; the records'
  // source positions refer to it as well.
  impl_->text = normalize(text);
  Parser(*impl_).run();
  // The search is case-sensitive and looks at the layout as it was given, so the words count
  // wherever they stand in it.
  impl_->error_message = impl_->source.find("ERROR STOP") != std::string::npos;
}

// Defined here, where Impl is a complete type, because unique_ptr needs that to delete it.
Layout::~Layout() = default;
Layout::Layout(Layout&&) noexcept = default;
Layout& Layout::operator=(Layout&&) noexcept = default;

void Layout::emit(OutChannel& channel, std::span<const FieldValue> values) const {
  try {
    Writer(*impl_, channel, values).run();
  } catch (const LayoutError& e) {
    // Adds the layout's source to errors found during the walk, which do not carry it. Whatever
    // was written before the error stays in the channel.
    throw LayoutError("layout \"" + impl_->source + "\": " + e.what());
  }
}

void Layout::write(OutChannel& channel, std::span<const FieldValue> values) const {
  // Comes before the discarding test, so the message is kept even when the channel drops its
  // output. The values are then edited twice, once for the message and once for the channel.
  if (impl_->error_message) channel.keep_error(format(values));
  // A discarding channel skips the walk altogether, so mismatched values raise no error there
  // unless the message above was formatted.
  if (channel.discarding()) return;
  emit(channel, values);
}

std::string Layout::format(std::span<const FieldValue> values) const {
  OutChannel channel;
  channel.open_memory();
  emit(channel, values);
  // Finished lines are in text(), while a line left open by '$' is still in line(); both are
  // needed for the full result.
  return channel.text() + channel.line();
}

const std::string& Layout::source() const {
  return impl_->source;
}

}  // namespace korven

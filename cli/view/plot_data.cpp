/*
 * Splits the text once into numbered lines of numbers, then walks them with a cursor that only
 * moves forward. Each round of the loop in read_plot_data adds one problem and looks for its
 * pressure, curve and result blocks in that order; a block may be absent. The choice rests mainly
 * on how many tokens the current line and the one after it hold. Block readers fill their block in
 * place, so a Stop thrown at a line that does not fit keeps what was read before it. The catch
 * turns that Stop into a gap sentence, and nothing after it is read.
 */
#include "view/plot_data.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>

namespace korven::view {

namespace {

// Ends the reading; its text goes to the page as the thing that is missing.
struct Stop {
  std::string why;
};

// Tokens counts good and bad tokens alike, while values holds the good ones only: "1.0 abc 3"
// gives tokens 3, values 1 and 3, and bad_token "abc". An index into values therefore matches the
// column only while bad_token is empty.
struct Line {
  std::size_t number = 0;  // 1-based, as an editor shows it
  std::size_t length = 0;  // characters without the line end
  std::vector<double> values;
  std::string bad_token;  // first token that is not a number
  std::size_t tokens = 0;
};

Line parse_line(std::string_view text, std::size_t number) {
  Line line;
  line.number = number;
  line.length = text.size();
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == ',' || text[i] == '\t')) ++i;
    std::size_t end = i;
    while (end < text.size() && text[end] != ' ' && text[end] != ',' && text[end] != '\t') ++end;
    if (end == i) break;
    const std::string_view token = text.substr(i, end - i);
    ++line.tokens;
    double v = 0.0;
    const char* first = token.data();
    // from_chars accepts no leading plus sign, so "+2.5" would count as a bad token without this
    // step.
    if (*first == '+') ++first;
    const auto [ptr, ec] = std::from_chars(first, token.data() + token.size(), v);
    // The whole token must be used up, or "12abc" would pass as 12. from_chars also reads "inf"
    // and "nan", which the last test turns away.
    if (ec != std::errc{} || ptr != token.data() + token.size() || !std::isfinite(v)) {
      if (line.bad_token.empty()) line.bad_token = std::string(token);
    } else {
      line.values.push_back(v);
    }
    i = end;
  }
  return line;
}

std::vector<Line> split_lines(std::string_view text) {
  std::vector<Line> lines;
  std::size_t number = 0;
  while (!text.empty()) {
    const std::size_t eol = text.find('\n');
    std::string_view raw = text.substr(0, eol);
    text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
    ++number;
    // A carriage return is no separator, so it would stick to the last number and spoil it, and it
    // would add one to the length that read_curves compares.
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    Line line = parse_line(raw, number);
    // Blank lines are dropped only after they were counted: "1\n\n2" yields lines numbered 1 and
    // 3. Looking one line ahead thus means the next line with content.
    if (line.tokens > 0) lines.push_back(std::move(line));
  }
  return lines;
}

std::string count_text(std::size_t n) {
  return std::to_string(n);
}

// The lines do not change after construction, so a reference returned by take stays valid while
// later lines are taken.
class Reader {
 public:
  explicit Reader(std::string_view text) : lines_(split_lines(text)) {}

  bool at_end() const { return next_ >= lines_.size(); }

  // Values on the line `ahead` lines from here; 0 past the end.
  std::size_t width(std::size_t ahead) const {
    // Counts tokens rather than values, so a line with a damaged number still selects its block
    // and take can then name the bad token.
    return next_ + ahead < lines_.size() ? lines_[next_ + ahead].tokens : 0;
  }
  // The line itself must exist, so check width first; only the position within the line is tested
  // here.
  double value(std::size_t ahead, std::size_t i) const {
    const Line& l = lines_[next_ + ahead];
    return i < l.values.size() ? l.values[i] : 0.0;
  }
  std::size_t line_number() const { return at_end() ? 0 : lines_[next_].number; }

  // The next line, which must hold `count` numbers; `what` names it for the page.
  const Line& take(std::size_t count, const std::string& what) {
    if (at_end()) throw Stop{"The file ends before " + what + "."};
    const Line& line = lines_[next_];
    const std::string where = "Line " + count_text(line.number);
    // Tested before the count because a bad token is absent from values: "1.0 abc" would otherwise
    // be reported as one value where two were expected. The cursor moves only when both tests
    // pass.
    if (!line.bad_token.empty()) {
      throw Stop{where + " holds '" + line.bad_token.substr(0, 40) + "', not a number, in " + what +
                 "."};
    }
    if (line.values.size() != count) {
      throw Stop{where + " has " + count_text(line.values.size()) + " values where " + what +
                 " should have " + count_text(count) + "."};
    }
    ++next_;
    return line;
  }

 private:
  std::vector<Line> lines_;
  std::size_t next_ = 0;
};

// A count read from the file, checked before it sizes anything.
int checked_count(double v, int limit, const Line& line, const std::string& what) {
  // Written as a negation so that NaN fails too. After these tests the cast loses nothing: -1 and
  // 2.5 stop the reading, while the limit itself is accepted.
  if (!(v >= 0.0) || v > limit || v != std::floor(v)) {
    throw Stop{"Line " + count_text(line.number) + " gives " + what + " as " + std::to_string(v) +
               ", which is not a count from 0 to " + count_text(limit) + "."};
  }
  return static_cast<int>(v);
}

constexpr int kMaxRows = 100000;
constexpr int kMaxCurves = 400;
constexpr int kMaxPoints = 1000;
constexpr int kMaxSupports = 1000;

template <std::size_t N>
std::array<double, N> row_of(const Line& line) {
  std::array<double, N> row{};
  for (std::size_t i = 0; i < N; ++i) row[i] = line.values[i];
  return row;
}

std::string of_problem(std::size_t k) {
  return " of problem " + count_text(k);
}

// The first line must hold two numbers, but only the row count is used.
void read_pressure(Reader& r, PressureBlock& b, std::size_t k) {
  const std::string block = "the earth pressure block" + of_problem(k);
  const Line& head = r.take(2, "the first line of " + block);
  b.declared_rows = checked_count(head.values[0], kMaxRows, head, "the row count of " + block);
  for (int i = 0; i < b.declared_rows; ++i) {
    const Line& l = r.take(
        9, "row " + count_text(i + 1) + " of " + count_text(b.declared_rows) + " of " + block);
    b.rows.push_back(row_of<9>(l));
  }
}

void read_curves(Reader& r, PyBlock& b, std::size_t k) {
  const std::string block = "the p-y curve block" + of_problem(k);
  const Line& head = r.take(2, "the first line of " + block);
  b.unit = static_cast<int>(head.values[0]);
  b.declared_curves =
      checked_count(head.values[1], kMaxCurves, head, "the curve count of " + block);
  for (int c = 0; c < b.declared_curves; ++c) {
    const std::string curve =
        "curve " + count_text(c + 1) + " of " + count_text(b.declared_curves) + " of " + block;
    // The reference holds because no other curve is added before the next round. If point 3 of 5
    // is damaged, the curve stays with declared_points 5 and two entries each in y and p.
    PyCurve& pc = b.curves.emplace_back();
    const Line& ch = r.take(2, "the header of " + curve);
    pc.fixed_header = ch.length == 17;
    pc.x = ch.values[0];
    pc.declared_points = checked_count(ch.values[1], kMaxPoints, ch, "the point count of " + curve);
    for (int i = 0; i < pc.declared_points; ++i) {
      const Line& pt = r.take(2, "point " + count_text(i + 1) + " of " + curve);
      pc.y.push_back(pt.values[0]);
      pc.p.push_back(pt.values[1]);
    }
  }
}

// Width is what the line must hold and N what is kept from its start, so width must not be less
// than N. Wale lines have 7 values, of which the first 5 are stored.
template <std::size_t N>
void read_rows(Reader& r, int count, std::vector<std::array<double, N>>& out,
               const std::string& kind, const std::string& block, std::size_t width) {
  for (int i = 0; i < count; ++i) {
    const Line& l =
        r.take(width, kind + " " + count_text(i + 1) + " of " + count_text(count) + " of " + block);
    std::array<double, N> row{};
    for (std::size_t j = 0; j < N; ++j) row[j] = l.values[j];
    out.push_back(row);
  }
}

int read_count(Reader& r, int limit, const std::string& what) {
  const Line& l = r.take(1, what);
  return checked_count(l.values[0], limit, l, what);
}

void read_result(Reader& r, ResultBlock& b, std::size_t k) {
  const std::string block = "the result block" + of_problem(k);
  const Line& head = r.take(3, "the first line of " + block);
  b.stage = static_cast<int>(head.values[0]);
  b.declared_rows = checked_count(head.values[1], kMaxRows, head, "the row count of " + block);
  b.unit = static_cast<int>(head.values[2]);
  // A failed problem has the one line; one with results goes on with its station
  // rows (seven values) or, without rows, its tie back and wale lines.
  const bool rows_follow =
      b.declared_rows > 0 ? r.width(0) == 7 : r.width(0) == 1 && r.width(1) == 1;
  // With stage 0, a first line "0 50 1" is a failure unless a line of seven values comes next. Any
  // other stage goes on regardless, so that a missing row is reported by take.
  if (b.stage == 0 && !rows_follow) {
    b.failed = true;
    b.complete = true;
    return;
  }
  read_rows<7>(r, b.declared_rows, b.rows, "station row", block, 7);
  const int ntb = read_count(r, kMaxSupports, "the tie back count of " + block);
  read_rows<10>(r, ntb, b.tie_backs, "tie back line", block, 10);
  const Line& wale = r.take(1, "the wale flag of " + block);
  b.wale_flag = static_cast<int>(wale.values[0]);
  if (b.wale_flag > 0 && ntb > 0)
    read_rows<5>(r, ntb, b.tie_back_wales, "tie back wale line", block, 7);
  const int nst = read_count(r, kMaxSupports, "the strut count of " + block);
  if (nst > 0) {
    read_rows<10>(r, nst, b.struts, "strut line", block, 10);
    // Read only to move past it; the first wale flag decides for the struts as well.
    r.take(1, "the second wale flag of " + block);
    if (b.wale_flag > 0) read_rows<5>(r, nst, b.strut_wales, "strut wale line", block, 7);
  }
  b.complete = true;
}

bool is_unit_code(double v) {
  return v == 1.0 || v == 2.0;
}

}  // namespace

PlotData read_plot_data(std::string_view text) {
  PlotData data;
  Reader r(text);
  try {
    while (!r.at_end()) {
      PlotProblem& p = data.problems.emplace_back();
      const std::size_t k = data.problems.size();
      const std::size_t start = r.line_number();
      // Two values can open a pressure or a curve block. Nine values on the next line settle it as
      // pressure; otherwise the first value must not be a unit code and the second must be 1. So
      // "50 1" is pressure even when the file ends there, while "1 1" before a line of two values
      // is a curve block with one curve.
      if (r.width(0) == 1) {
        r.take(1, "the earth pressure line" + of_problem(k));
        p.pressure.emplace().none = true;
      } else if (r.width(0) == 2 &&
                 (r.width(1) == 9 || (!is_unit_code(r.value(0, 0)) && r.value(0, 1) == 1.0))) {
        read_pressure(r, p.pressure.emplace(), k);
      }
      if (r.width(0) == 2) read_curves(r, p.curves.emplace(), k);
      if (r.width(0) == 3) read_result(r, p.result.emplace(), k);
      if (!p.pressure && !p.curves && !p.result) {
        // No line was taken in this round, so the empty problem is removed, and the width in the
        // message is still that of the line at start.
        data.problems.pop_back();
        throw Stop{"Line " + count_text(start) + " has " + count_text(r.width(0)) +
                   " values and starts none of the blocks a problem writes."};
      }
    }
  } catch (const Stop& stop) {
    data.gaps.push_back(stop.why);
  }
  return data;
}

}  // namespace korven::view

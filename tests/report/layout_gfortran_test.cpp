// Differential test: the same values through the same layouts, written by
// gfortran and by the layout writer, must give the same text.

#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "report/layout.h"

namespace korven {
namespace {

namespace fs = std::filesystem;

// The most negative value needs its own form: Fortran reads the minus as an operator on a positive
// literal, and 9223372036854775808 does not fit in kind 8. It is written as -9223372036854775807
// less 1 instead.
std::string int64_literal(std::int64_t v) {
  if (v == std::numeric_limits<std::int64_t>::min()) return "(-9223372036854775807_8-1_8)";
  return std::to_string(v) + "_8";
}

std::string fortran_expr(const FieldValue& v) {
  switch (v.kind) {
    case FieldValue::Kind::Integer:
      return int64_literal(v.integer);
    case FieldValue::Kind::Real:
      // Reals travel as their 64 bits, so NaN, infinities, subnormals and the sign of zero arrive
      // unchanged, and no decimal conversion by the compiler can blur the comparison. -0.0 has
      // only the sign bit set and thus takes the special form of int64_literal.
      return "transfer(" + int64_literal(std::bit_cast<std::int64_t>(v.real)) + ", 1.0_8)";
    case FieldValue::Kind::Text: {
      std::string s = "'";
      // A quote inside a Fortran string is doubled: it's becomes 'it''s'.
      for (char c : v.text) s += c == '\'' ? std::string("''") : std::string(1, c);
      return s + "'";
    }
    case FieldValue::Kind::Logical:
      return v.logical ? ".true." : ".false.";
  }
  return "";
}

// An end mark closes a line, so a final one adds no empty line: A, LF, LF, B, LF gives A, an empty
// line and B. Text after the last mark still counts as a line.
std::vector<std::string> split_lines(const std::string& text, const std::string& end) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(end, start)) != std::string::npos; start = at + end.size()) {
    lines.push_back(text.substr(start, at - start));
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Builds the Fortran program and, in step, our own output with a label per line.
class Comparison {
 public:
  // Every value of the array through "'[',desc,']'".
  void sweep(const std::string& desc, const std::vector<FieldValue>& values, const char* array) {
    // The brackets make leading and trailing blanks visible in a mismatch. The layout ends up
    // inside a double-quoted Fortran string, so it must not contain a double quote.
    const std::string layout = "'[', " + desc + ", ']'";
    // The array must be declared with these same values in the same order, as the Fortran loop
    // walks the array while our side walks the vector.
    body_ << "  do i = 1, size(" << array << ")\n    write(*,\"(" << layout << ")\") " << array
          << "(i)\n  end do\n";
    const Layout ours(layout);
    for (std::size_t i = 0; i < values.size(); ++i) {
      add_ours(ours.format({&values[i], 1}), desc + " of value " + std::to_string(i + 1));
    }
  }

  void statement(const std::string& layout, const std::vector<FieldValue>& values) {
    body_ << "  write(*,\"(" << layout << ")\")";
    for (std::size_t i = 0; i < values.size(); ++i) {
      body_ << (i == 0 ? " &\n    " : ", &\n    ") << fortran_expr(values[i]);
    }
    body_ << "\n";
    add_ours(Layout(layout).format(values), layout);
  }

  // The list must not be empty, since the closing bracket is written after the last element.
  void declare(const char* name, const char* type, const std::vector<FieldValue>& values) {
    decls_ << "  " << type << ", parameter :: " << name << "(" << values.size() << ") = [ &\n";
    for (std::size_t i = 0; i < values.size(); ++i) {
      decls_ << "    " << fortran_expr(values[i]) << (i + 1 < values.size() ? ", &\n" : " ]\n");
    }
  }

  // Declarations are collected apart from the statements because Fortran wants them first,
  // whatever the order of the calls.
  std::string program() const {
    return "program diff\n  implicit none\n  integer :: i\n" + decls_.str() + body_.str() +
           "end program diff\n";
  }

  const std::vector<std::string>& lines() const { return lines_; }
  const std::vector<std::string>& labels() const { return labels_; }

 private:
  // One format call can give several lines. Each gets the label, so lines_ and labels_ keep the
  // same length and can share an index.
  void add_ours(const std::string& text, const std::string& label) {
    for (auto& line : split_lines(text, "\r\n")) {
      lines_.push_back(line);
      labels_.push_back(label);
    }
  }

  std::ostringstream decls_;
  std::ostringstream body_;
  std::vector<std::string> lines_;
  std::vector<std::string> labels_;
};

// These values reach rounding and width limits: 0.125 and 2.5 are exact binary ties at two and at
// no decimals, and -9.9996e-100 rounds to -1.000E-99 under 1PE10.3, which shortens the exponent to
// two digits.
std::vector<FieldValue> real_values() {
  const double inf = std::numeric_limits<double>::infinity();
  const double list[] = {0.0,
                         -0.0,
                         0.125,
                         0.375,
                         2.5,
                         3.5,
                         -2.5,
                         0.5,
                         -0.5,
                         0.04,
                         -0.04,
                         1e-5,
                         9.9995,
                         9.99995,
                         0.9995,
                         99.95,
                         123.456,
                         -1234.5678,
                         1.0 / 3.0,
                         -2.0 / 3.0,
                         0.05,
                         0.005,
                         250000.0,
                         1e10,
                         1e22,
                         1e100,
                         1e-100,
                         9.9995e99,
                         -9.9996e-100,
                         std::numeric_limits<double>::max(),
                         std::numeric_limits<double>::min(),
                         std::numeric_limits<double>::denorm_min(),
                         5e-310,
                         std::numeric_limits<double>::quiet_NaN(),
                         inf,
                         -inf,
                         12345.0,
                         1234.5,
                         0.1,
                         0.01,
                         1e-4,
                         6.02214076e23,
                         -7.5e-8,
                         99999.5,
                         0.000123456789,
                         0.95,
                         -0.05};
  return std::vector<FieldValue>(std::begin(list), std::end(list));
}

std::vector<FieldValue> integer_values() {
  const std::int64_t list[] = {0,
                               1,
                               -1,
                               7,
                               -7,
                               10,
                               -10,
                               999,
                               -999,
                               123456,
                               2147483647,
                               -2147483648LL,
                               std::numeric_limits<std::int64_t>::max(),
                               std::numeric_limits<std::int64_t>::min()};
  std::vector<FieldValue> out;
  for (std::int64_t v : list) out.emplace_back(static_cast<long long>(v));
  return out;
}

bool gfortran_available() {
  return std::system("command -v gfortran >/dev/null 2>&1") == 0;
}

// Each sweep or statement adds to the Fortran program and to our lines at once, so the order of
// these calls fixes the order of the output on both sides. The program is then compiled and run in
// a temporary directory, and the two outputs are compared line by line.
TEST(LayoutAgainstGfortran, SameTextForEveryDescriptor) {
  if (!gfortran_available()) {
    // Under CI the comparison must run: a missing compiler is a broken machine.
    const char* ci = std::getenv("CI");
    if (ci != nullptr && std::string_view(ci) == "true") {
      FAIL() << "gfortran is not on PATH (CI=true: bash scripts/deps.sh installs it)";
    }
    GTEST_SKIP() << "gfortran is not on PATH";
  }

  Comparison cmp;
  const auto reals = real_values();
  const auto integers = integer_values();
  cmp.declare("r", "real(8)", reals);
  cmp.declare("n", "integer(8)", integers);

  // Several widths are too small for some of the values: -1234.5678 needs eight characters with
  // two decimals and so fills F5.2 with asterisks.
  const char* real_descs[] = {"F5.2",    "F4.3",      "F5.3",    "F3.0",    "F10.0",    "F8.4",
                              "F12.3",   "F1.0",      "F2.0",    "F6.1",    "F25.15",   "F40.2",
                              "F3.1",    "F9.5",      "E10.3",   "E9.3",    "E8.3",     "E12.4",
                              "E15.7",   "E25.17",    "E12.3E3", "E10.2E1", "E11.4E4",  "E6.1",
                              "E3.1",    "E10.1",     "D12.3",   "D25.16",  "1PE10.3",  "1PE12.5",
                              "1PE13.5", "1P,E8.1",   "1PD12.3", "2PE12.3", "-1PE12.3", "1PE9.0",
                              "1PF12.3", "1PE11.3E3", "0PE12.4", "3PE14.5", "-2PE13.5", "1PE5.1"};
  for (const char* desc : real_descs) cmp.sweep(desc, reals, "r");

  // The number after the point is a minimum digit count: 7 under I5.3 is 007 after two blanks, and
  // 0 under I5.0 is all blanks.
  const char* integer_descs[] = {"I1", "I2", "I4", "I5.3", "I5.0", "I3.3", "I20", "I6.6", "I12"};
  for (const char* desc : integer_descs) cmp.sweep(desc, integers, "n");

  for (const char* desc : {"A", "A1", "A3", "A5", "A10"}) {
    for (const char* text : {"", "x", "abc", "abcdef", "with blank "}) {
      cmp.statement(std::string("'[',") + desc + ",']'", {text});
    }
  }
  for (const char* desc : {"L1", "L3"}) {
    for (bool b : {true, false}) cmp.statement(std::string("'[',") + desc + ",']'", {b});
  }

  // Whole layouts: reversion, colon, line ends, scale factor in force.
  const std::vector<FieldValue> row = {17,       1.2345e-3, -2.5e4,  0.0, 3.14159265,
                                       -1.0e-12, 987654.3,  -0.0005, 42.0};
  cmp.statement("2X,I4,2X,1P,E10.3,1P,7E12.3", row);
  std::vector<FieldValue> two_rows = row;
  two_rows.insert(two_rows.end(), row.begin(), row.end());
  // Eighteen values meet nine places, so the layout starts again from its beginning on a second
  // line.
  cmp.statement("2X,I4,2X,1P,E10.3,1P,7E12.3", two_rows);
  cmp.statement("5X,2I4,I3,1X,1P,6E10.3", {1, 20, 1, 2.9e7, -1.5, 0.0, 1e-3, 0.25, 12.0});
  // The scale factor stays in force for the F field, which shows 1.5 as 15.000.
  cmp.statement("1PE12.3,F8.3", {1234.5, 1.5});
  // There are five places for seven values: 6 and 7 go back to the group 2(I3,I4) on a new line,
  // without the I2.
  cmp.statement("I2,2(I3,I4)", {1, 2, 3, 4, 5, 6, 7});
  cmp.statement("E10.3,1P,2(E10.3)", {1234.56, 1234.56, 1234.56, 1234.56, 1234.56});
  // With no value left, the colon stops the output before ' B='; the next layout has no colon and
  // still writes it.
  cmp.statement("'A=',I3,:,' B=',I3", {1});
  cmp.statement("'A=',I3,' B=',I3", {1});
  cmp.statement("/,'X',I2", {3});
  cmp.statement("'X',2/,'Y'", {});
  cmp.statement("'X'//'Y',/", {});
  // Nine places take the values 1 to 9. The last three go back to the group starting with 'b',
  // giving b0c1c2 and then a lone b, because literals are written until a field finds no value.
  cmp.statement("I1,2('a',I1),2('b',I1,2('c',I1))", {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2});
  cmp.statement("'it''s',I2", {5});
  cmp.statement("3(I3,:,',')", {1, 2});
  cmp.statement("1P,E10.3,0P,E10.3,F8.2", {0.5, 0.5, 0.5});
  cmp.statement("6X,'NO OF WALL SECTIONS',32X,'= ',I2", {3});

  char dir_template[] = "/tmp/korven_gfortran_XXXXXX";
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  const fs::path dir = dir_template;
  {
    // The enclosing braces close the stream, so the whole source is on disk before the compiler
    // opens it.
    std::ofstream src(dir / "diff.f90");
    src << cmp.program();
  }
  // Built with append: GCC 12 warns falsely on chains of operator+ in release builds.
  std::string compile = "gfortran -O0 -o '";
  compile.append((dir / "diff").string()).append("' '").append((dir / "diff.f90").string());
  compile.append("' > '").append((dir / "gfortran.log").string()).append("' 2>&1");
  ASSERT_EQ(std::system(compile.c_str()), 0) << slurp(dir / "gfortran.log");
  std::string run = "'";
  run.append((dir / "diff").string()).append("' > '").append((dir / "out.txt").string());
  run.append("'");
  ASSERT_EQ(std::system(run.c_str()), 0);
  const auto theirs = split_lines(slurp(dir / "out.txt"), "\n");
  // Reached only after a successful run; otherwise the source and the log stay in the directory.
  fs::remove_all(dir);

  const auto& ours = cmp.lines();
  // Lines are paired by index, so a differing count must end the test before the loop below.
  ASSERT_EQ(theirs.size(), ours.size());
  int mismatches = 0;
  for (std::size_t i = 0; i < ours.size() && mismatches < 30; ++i) {
    if (ours[i] != theirs[i]) {
      ++mismatches;
      ADD_FAILURE() << cmp.labels()[i] << "\n  gfortran: [" << theirs[i] << "]\n  ours:     ["
                    << ours[i] << "]";
    }
  }
}

}  // namespace
}  // namespace korven

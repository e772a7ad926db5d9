// docs/input.md against the readers of the input data file: every field the
// guide names is read by a reader, every field a reader reads is in the guide,
// every record group's read-error name matches, and every example is listed.

// GCC 12 reports a false maybe-uninitialized inside <regex> when the tests are
// built with the sanitizers at -O1.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "support/run_fixture.h"

namespace korven {
namespace {

namespace fs = std::filesystem;
using testing::read_file;

const fs::path kSource = KORVEN_SOURCE_DIR;

// Reader sources of the input data file; the hand-off files and the
// run-control file have their own readers and are not part of the deck.
std::vector<fs::path> reader_sources() {
  std::vector<fs::path> files;
  for (const char* dir : {"src/input", "src/structure", "src/soil", "src/pressure", "src/engine"}) {
    for (const auto& e : fs::directory_iterator(kSource / dir)) {
      const std::string name = e.path().filename().string();
      if (e.path().extension() != ".cpp") continue;
      if (name == "free_reader.cpp" || name == "handoff.cpp" || name == "py_framework.cpp" ||
          name == "run_control.cpp")
        continue;
      files.push_back(e.path());
    }
  }
  return files;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Guide name of one argument of a read: the last member name, upper case, with
// the position of a literal index appended (d[0] is D1).
std::string field_name(std::string arg) {
  static const std::regex text_target(R"(text_target\(\s*([^,]+),.*\))");
  std::smatch m;
  if (std::regex_match(arg, m, text_target)) arg = m[1];
  arg = std::regex_replace(arg, std::regex(R"(\s+)"), "");
  std::string index;
  static const std::regex indexed(R"((.*)\[(\d+)\]$)");
  static const std::regex variable_index(R"((.*)\[[A-Za-z_]\w*\]$)");
  if (std::regex_match(arg, m, indexed)) {
    arg = m[1];
    index = std::to_string(std::stoi(m[2]) + 1);
  } else if (std::regex_match(arg, m, variable_index)) {
    arg = m[1];
  }
  const std::size_t dot = arg.find_last_of('.');
  std::string name = upper(dot == std::string::npos ? arg : arg.substr(dot + 1)) + index;
  // Where the code's name is not the guide's.
  static const std::map<std::string, std::string> alias = {{"KASE", "CASE"}};
  if (const auto a = alias.find(name); a != alias.end()) return a->second;
  // The bottom properties of a tapered section.
  if (std::regex_match(name, m, std::regex(R"(B([1-9][0-9]?))"))) return "P" + m[1].str() + "B";
  return name;
}

bool ignored(const std::string& arg) {
  return arg.find("skip_") != std::string::npos || arg == "ignored" ||
         arg.find("unused_") != std::string::npos;
}

std::set<std::string> reader_fields() {
  std::set<std::string> fields;
  static const std::regex call(R"(\bread\(\s*\{([^}]*)\}\s*\))");
  for (const fs::path& f : reader_sources()) {
    const std::string text = read_file(f);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), call);
         it != std::sregex_iterator(); ++it) {
      std::string list = (*it)[1];
      // Split on commas outside parentheses.
      int depth = 0;
      std::string arg;
      auto flush = [&] {
        arg = std::regex_replace(arg, std::regex(R"(^\s+|\s+$)"), "");
        if (!arg.empty() && !ignored(arg)) fields.insert(field_name(arg));
        arg.clear();
      };
      for (char c : list) {
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if (c == ',' && depth == 0) {
          flush();
        } else {
          arg += c;
        }
      }
      flush();
    }
    if (text.find("read_title(") != std::string::npos) fields.insert("TITLE");
  }
  return fields;
}

// Backticked names in the first column of the guide's field tables; a cell
// "`D1` … `D8`" names D1 to D8.
std::set<std::string> guide_fields(const std::string& guide) {
  std::set<std::string> fields;
  bool in_table = false;
  std::istringstream in(guide);
  static const std::regex name(R"(`([A-Z][A-Z0-9_]*)`)");
  static const std::regex range(R"(`([A-Z]+)(\d+)([A-Z]*)` … `[A-Z]+(\d+)[A-Z]*`)");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("| Field |", 0) == 0) {
      in_table = true;
      continue;
    }
    if (line.rfind("|", 0) != 0) {
      in_table = false;
      continue;
    }
    if (!in_table || line.rfind("|---", 0) == 0) continue;
    const std::string cell = line.substr(1, line.find('|', 1) - 1);
    std::smatch m;
    if (std::regex_search(cell, m, range)) {
      for (int k = std::stoi(m[2]); k <= std::stoi(m[4]); ++k)
        fields.insert(m[1].str() + std::to_string(k) + m[3].str());
    }
    for (auto it = std::sregex_iterator(cell.begin(), cell.end(), name);
         it != std::sregex_iterator(); ++it) {
      fields.insert((*it)[1]);
    }
  }
  return fields;
}

TEST(InputGuide, EveryFieldOfTheReadersIsInTheGuideAndTheReverse) {
  const std::set<std::string> code = reader_fields();
  const std::set<std::string> guide = guide_fields(read_file(kSource / "docs/input.md"));
  ASSERT_GT(code.size(), 100u);  // the source scan found the readers
  for (const std::string& f : code)
    EXPECT_TRUE(guide.count(f)) << f << " is read but not in the guide";
  for (const std::string& f : guide)
    EXPECT_TRUE(code.count(f)) << f << " is in the guide but not read";
}

TEST(InputGuide, RecordGroupNamesMatchTheReadErrorNames) {
  std::set<std::string> code;
  static const std::regex label(R"re(reading = "([^"]+)")re");
  for (const fs::path& f : reader_sources()) {
    const std::string text = read_file(f);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), label);
         it != std::sregex_iterator(); ++it) {
      code.insert(upper((*it)[1]));
    }
  }
  std::set<std::string> guide;
  const std::string text = read_file(kSource / "docs/input.md");
  static const std::regex named(R"(Read-error names?:\*\s+`([^`]+)`(?:,\s+`([^`]+)`)?)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), named);
       it != std::sregex_iterator(); ++it) {
    guide.insert((*it)[1]);
    if ((*it)[2].matched) guide.insert((*it)[2]);
  }
  ASSERT_GT(code.size(), 15u);
  EXPECT_EQ(guide, code);
}

// Section 6 prints examples/staged-tied-back-layered.dat with comments after
// the values: line for line, the values must be the example's.
TEST(InputGuide, TheCommentedDeckIsTheExample) {
  const std::string guide = read_file(kSource / "docs/input.md");
  const std::size_t section = guide.find("## 6. ");
  ASSERT_NE(section, std::string::npos);
  const std::size_t open = guide.find("```\n", section) + 4;
  const std::size_t close = guide.find("```", open);
  std::istringstream printed(guide.substr(open, close - open));
  std::istringstream example(read_file(kSource / "examples/staged-tied-back-layered.dat"));
  int line = 0;
  for (std::string deck_line; std::getline(example, deck_line);) {
    ++line;
    std::string guide_line;
    ASSERT_TRUE(std::getline(printed, guide_line)) << "the guide's deck ends at line " << line;
    // The example's values, then whatever comment the guide adds after them.
    std::istringstream values(deck_line);
    std::istringstream shown(guide_line);
    for (std::string v, g; values >> v;) {
      ASSERT_TRUE(shown >> g) << "line " << line;
      EXPECT_EQ(g, v) << "line " << line << ": " << guide_line;
    }
  }
  std::string rest;
  EXPECT_FALSE(std::getline(printed, rest)) << "the guide's deck is longer: " << rest;
}

TEST(InputGuide, EveryExampleIsCrossReferenced) {
  const std::string guide = read_file(kSource / "docs/input.md");
  int decks = 0;
  for (const auto& e : fs::recursive_directory_iterator(kSource / "examples")) {
    if (e.path().extension() != ".dat") continue;
    ++decks;
    const std::string name = fs::relative(e.path(), kSource).generic_string();
    EXPECT_NE(guide.find("`" + name + "`"), std::string::npos) << name << " is not in the guide";
  }
  EXPECT_GT(decks, 0);
}

}  // namespace
}  // namespace korven

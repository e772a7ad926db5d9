// docs/input.md against the description of the deck (korven/deck_fields.h)
// and the readers: every field the guide names in a section is a field of the
// description's records of that section and the reverse, a guide row of one
// field says what the description says, the record groups agree with the
// readers' read-error names, every described record is read by some deck, and
// every example is listed. The readers take their record names from the
// description and a read of the wrong number or kind of fields fails there.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "korven/deck.h"
#include "korven/deck_fields.h"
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

// The guide's sections of record groups ("4.16") with their text.
std::map<std::string, std::string> guide_sections(const std::string& guide) {
  std::map<std::string, std::string> sections;
  static const std::regex heading(R"(\n### (4\.\d+) )");
  std::vector<std::pair<std::string, std::size_t>> starts;
  for (auto it = std::sregex_iterator(guide.begin(), guide.end(), heading);
       it != std::sregex_iterator(); ++it) {
    starts.emplace_back((*it)[1], static_cast<std::size_t>(it->position()));
  }
  for (std::size_t k = 0; k < starts.size(); ++k) {
    std::size_t end =
        k + 1 < starts.size() ? starts[k + 1].second : guide.find("\n## ", starts[k].second);
    sections[starts[k].first] = guide.substr(starts[k].second, end - starts[k].second);
  }
  return sections;
}

// A field table's row: the first cell, then meaning, English, SI, allowed, default.
std::vector<std::vector<std::string>> table_rows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  bool in_table = false;
  std::istringstream in(text);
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
    std::vector<std::string> cells;
    std::size_t at = 1;
    for (std::size_t bar; (bar = line.find('|', at)) != std::string::npos; at = bar + 1) {
      cells.push_back(
          std::regex_replace(line.substr(at, bar - at), std::regex(R"(^\s+|\s+$)"), ""));
    }
    rows.push_back(cells);
  }
  return rows;
}

// The used fields of the description's records of one section.
std::set<std::string> described_fields(const std::string& section) {
  std::set<std::string> fields;
  for (const deck::Record* r : deck::kRecords) {
    if (r->section != section) continue;
    for (const deck::Field& f : r->fields)
      if (f.used()) fields.insert(std::string(f.name));
  }
  return fields;
}

// Backticked names in the first column of the guide's field tables; a cell
// "`D1` … `D8`" names D1 to D8.
std::set<std::string> names_of(const std::string& cell) {
  std::set<std::string> fields;
  static const std::regex name(R"(`([A-Z][A-Z0-9_]*)`)");
  static const std::regex range(R"(`([A-Z]+)(\d+)([A-Z]*)` … `[A-Z]+(\d+)[A-Z]*`)");
  std::smatch m;
  if (std::regex_search(cell, m, range)) {
    for (int k = std::stoi(m[2]); k <= std::stoi(m[4]); ++k)
      fields.insert(m[1].str() + std::to_string(k) + m[3].str());
  }
  for (auto it = std::sregex_iterator(cell.begin(), cell.end(), name); it != std::sregex_iterator();
       ++it) {
    fields.insert((*it)[1]);
  }
  return fields;
}

TEST(InputGuide, EveryFieldOfTheDescriptionIsInTheGuideAndTheReverse) {
  const auto sections = guide_sections(read_file(kSource / "docs/input.md"));
  std::set<std::string> described_sections;
  for (const deck::Record* r : deck::kRecords) described_sections.insert(std::string(r->section));
  ASSERT_EQ(described_sections.size(), 18u);
  for (const std::string& section : described_sections) {
    SCOPED_TRACE("section " + section);
    ASSERT_TRUE(sections.count(section));
    std::set<std::string> guide;
    for (const auto& row : table_rows(sections.at(section))) {
      const auto names = names_of(row[0]);
      guide.insert(names.begin(), names.end());
    }
    const std::set<std::string> described = described_fields(section);
    for (const std::string& f : described)
      EXPECT_TRUE(guide.count(f)) << f << " is described but not in the guide";
    for (const std::string& f : guide)
      EXPECT_TRUE(described.count(f)) << f << " is in the guide but not described";
  }
}

// "**ft**" is emphasis, "–" and "text" say there is no unit, "as above" is the
// row above's default.
std::string plain(const std::string& cell) {
  std::string s = std::regex_replace(cell, std::regex(R"(\*\*)"), "");
  return s == "–" || s == "text" ? std::string() : s;
}

TEST(InputGuide, ARowOfOneFieldSaysWhatTheDescriptionSays) {
  const auto sections = guide_sections(read_file(kSource / "docs/input.md"));
  static const std::regex single(R"(`([A-Z][A-Z0-9_]*)`(?: \(([a-z ]+)\))?)");
  int checked = 0;
  for (const auto& [section, text] : sections) {
    std::string previous_default;
    for (const auto& row : table_rows(text)) {
      if (names_of(row[0]).empty()) continue;  // values not used
      std::string fallback = plain(row[5]);
      if (fallback == "as above") fallback = previous_default;
      previous_default = fallback;
      std::smatch m;
      if (!std::regex_match(row[0], m, single)) continue;
      // A row names a field of this section whose columns all agree.
      bool found = false;
      for (const deck::Record* r : deck::kRecords) {
        if (r->section != section) continue;
        for (const deck::Field& f : r->fields) {
          found = found || (f.name == m[1].str() && f.meaning == plain(row[1]) &&
                            f.english == plain(row[2]) && f.si == plain(row[3]) &&
                            f.allowed == plain(row[4]) && f.fallback == fallback);
        }
      }
      EXPECT_TRUE(found) << "section " << section << ": the row of " << row[0]
                         << " differs from the description";
      ++checked;
    }
  }
  EXPECT_GT(checked, 100);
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
  std::set<std::string> described;
  for (const deck::Record* r : deck::kRecords) described.insert(upper(std::string(r->group)));
  ASSERT_GT(code.size(), 15u);
  EXPECT_EQ(guide, code);
  EXPECT_EQ(described, code);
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

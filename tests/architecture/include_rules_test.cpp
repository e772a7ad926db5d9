// The floors of the house: phases and bottom floors never reach up into the engine,
// and clients see the engine only through its public headers.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kRoot = KORVEN_SOURCE_DIR;

struct Include {
  fs::path file;
  int line = 0;
  std::string target;
  bool quoted = true;
};

bool is_source(const fs::path& p) {
  const auto ext = p.extension();
  return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".c" || ext == ".cc";
}

// "#include <x>" or "#include "x"" of a line, as (target, quoted); no regex, whose
// instantiation trips gcc's uninitialised-value warning in sanitised builds.
bool include_of(const std::string& text, std::string& target, bool& quoted) {
  std::size_t at = text.find_first_not_of(" \t");
  if (at == std::string::npos || text[at] != '#') return false;
  at = text.find_first_not_of(" \t", at + 1);
  if (at == std::string::npos || text.compare(at, 7, "include") != 0) return false;
  at = text.find_first_not_of(" \t", at + 7);
  if (at == std::string::npos || (text[at] != '"' && text[at] != '<')) return false;
  quoted = text[at] == '"';
  const std::size_t end = text.find(quoted ? '"' : '>', at + 1);
  if (end == std::string::npos) return false;
  target = text.substr(at + 1, end - at - 1);
  return true;
}

std::vector<Include> includes_under(const fs::path& dir) {
  std::vector<Include> found;
  if (!fs::exists(kRoot / dir)) return found;
  for (const auto& entry : fs::recursive_directory_iterator(kRoot / dir)) {
    if (!entry.is_regular_file() || !is_source(entry.path())) continue;
    std::ifstream in(entry.path());
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
      ++line;
      std::string target;
      bool quoted = true;
      if (include_of(text, target, quoted)) {
        found.push_back({fs::relative(entry.path(), kRoot), line, target, quoted});
      }
    }
  }
  return found;
}

std::string where(const Include& inc) {
  return inc.file.generic_string() + ":" + std::to_string(inc.line) + " includes " + inc.target;
}

bool starts_with(const std::string& s, const std::string& prefix) {
  return s.rfind(prefix, 0) == 0;
}

}  // namespace

std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& l : lines) all += "\n  " + l;
  return all;
}

TEST(IncludeRules, OnlyTheEngineIncludesTheEngine) {
  std::vector<std::string> offences;
  for (const auto& inc : includes_under("src")) {
    if (starts_with(inc.file.generic_string(), "src/engine/")) continue;
    if (starts_with(inc.target, "engine/")) offences.push_back(where(inc));
  }
  EXPECT_TRUE(offences.empty()) << joined(offences);
}

// The layout machinery and the model are the bottom floors: they use nothing above them.
TEST(IncludeRules, BottomFloorsUseNoPhase) {
  std::vector<std::string> offences;
  for (const std::string floor : {"src/report", "src/model"}) {
    for (const auto& inc : includes_under(floor)) {
      if (!inc.quoted) continue;
      const bool allowed = starts_with(inc.target, "report/") ||
                           starts_with(inc.target, "model/") || starts_with(inc.target, "korven/");
      if (!allowed) offences.push_back(where(inc));
    }
  }
  EXPECT_TRUE(offences.empty()) << joined(offences);
}

// A client (the design layer too, though built into the library) reaches the
// engine through include/korven/ alone; its own headers are
// files of its own folder.
TEST(IncludeRules, ClientsUseOnlyThePublicHeaders) {
  std::vector<std::string> offences;
  for (const std::string client :
       {"cli", "python", "wasm", "tests/host", "tests/consumer", "src/design", "src/deckgen"}) {
    for (const auto& inc : includes_under(client)) {
      if (starts_with(inc.target, "korven/")) continue;
      const fs::path own = kRoot / client / inc.target;
      const fs::path beside = kRoot / inc.file.parent_path() / inc.target;
      if (inc.quoted && (fs::exists(own) || fs::exists(beside))) continue;
      // A system or library header must not be an engine header reached another way.
      if (!inc.quoted && !fs::exists(kRoot / "src" / inc.target)) continue;
      offences.push_back(where(inc));
    }
  }
  EXPECT_TRUE(offences.empty()) << joined(offences);
}

// The rules above must see the files they judge, or they pass on nothing.
TEST(IncludeRules, TheScanSeesTheTree) {
  EXPECT_GT(includes_under("src").size(), 100u);
  EXPECT_GT(includes_under("cli").size(), 10u);
  EXPECT_GT(includes_under("python").size(), 2u);
}

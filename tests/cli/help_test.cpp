// The parser every subcommand shares, as a user meets it: option spellings, `--`,
// combined short flags, usage errors, and help that the README quotes.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/cli_process.h"
#include "support/run_fixture.h"

namespace korven {
namespace {

namespace fs = std::filesystem;
using testing::HostDir;
using testing::read_file;
using testing::run_cli;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The usage lines of a help page: "Usage: X" and the lines aligned under X.
std::vector<std::string> usage_lines(const std::string& help) {
  std::vector<std::string> usage;
  for (const std::string& line : lines_of(help)) {
    if (!usage.empty() && line.rfind("        ", 0) == 0) {
      // A usage line folded at 80 columns goes on, aligned under its command.
      usage.back().append(" ").append(line, line.find_first_not_of(' '));
    } else if (line.rfind("Usage: ", 0) == 0 || (!usage.empty() && line.rfind("       ", 0) == 0)) {
      usage.push_back(line.substr(7));
    } else if (!usage.empty()) {
      break;
    }
  }
  return usage;
}

// The labels of a help page's options ("-o, --out DIR"), sorted.
std::vector<std::string> help_options(const std::string& help) {
  std::vector<std::string> options;
  bool in_options = false;
  for (const std::string& line : lines_of(help)) {
    if (line == "Options:") {
      in_options = true;
    } else if (in_options && line.rfind("  -", 0) == 0) {
      const std::string label = line.substr(2, line.find("  ", 2) - 2);
      options.push_back(label);
    } else if (in_options && line.rfind("    ", 0) != 0) {
      in_options = false;
    }
  }
  std::sort(options.begin(), options.end());
  return options;
}

// The README's command-line section.
std::string readme_cli_section() {
  const std::string readme = read_file(KORVEN_SOURCE_DIR "/README.md");
  const auto start = readme.find("## The command-line tool\n");
  const auto end = readme.find("\n## ", start + 1);
  EXPECT_NE(start, std::string::npos);
  return readme.substr(start, end - start);
}

// The first cells of the table headed "| Option of `korven COMMAND` |", backticks removed.
std::vector<std::string> readme_options(const std::string& section, const std::string& command) {
  std::vector<std::string> options;
  bool in_table = false;
  for (const std::string& line : lines_of(section)) {
    if (line.rfind("| Option of `korven " + command + "` |", 0) == 0) {
      in_table = true;
    } else if (in_table && line.rfind("|---", 0) == 0) {
      continue;
    } else if (in_table && line.rfind("| ", 0) == 0) {
      std::string cell = line.substr(2, line.find(" |", 2) - 2);
      cell.erase(std::remove(cell.begin(), cell.end(), '`'), cell.end());
      options.push_back(cell);
    } else {
      in_table = false;
    }
  }
  std::sort(options.begin(), options.end());
  return options;
}

// The rule: the README's usage block is the usage of `korven --help`, line for line,
// and each command's option table lists exactly the options of its help page.
TEST(CliHelp, ReadmeAgreesWithTheGeneratedHelp) {
  HostDir host("cli_help_readme");
  const auto top = run_cli(host, "--help");
  ASSERT_EQ(top.status, 0) << top.err;
  const std::string section = readme_cli_section();
  std::vector<std::string> readme_usage;
  bool in_usage = false;
  for (const std::string& line : lines_of(section)) {
    const bool folded =
        in_usage && line.rfind("     ", 0) == 0 && line.find_first_not_of(' ') < line.size();
    if (line.rfind("    korven ", 0) == 0) {
      readme_usage.push_back(line.substr(4));
    } else if (folded) {
      readme_usage.back().append(" ").append(line, line.find_first_not_of(' '));
    }
    in_usage = line.rfind("    korven ", 0) == 0 || folded;
  }
  EXPECT_EQ(readme_usage, usage_lines(top.out));
  EXPECT_EQ(usage_lines(top.out).size(), 5u) << top.out;
  EXPECT_EQ(help_options(top.out), (std::vector<std::string>{"-V, --version", "-h, --help"}));

  for (const std::string command : {"run", "view", "design", "studio"}) {
    SCOPED_TRACE(command);
    const auto help = run_cli(host, command + " --help");
    ASSERT_EQ(help.status, 0) << help.err;
    EXPECT_EQ(help.err, "");
    // The command's page starts with its own line of the top page's usage.
    const std::vector<std::string> usage = usage_lines(help.out);
    ASSERT_EQ(usage.size(), 1u);
    EXPECT_NE(std::find(readme_usage.begin(), readme_usage.end(), usage[0]), readme_usage.end());
    const std::vector<std::string> options = help_options(help.out);
    EXPECT_GE(options.size(), 2u) << help.out;
    EXPECT_EQ(readme_options(section, command), options);
    // Every option of the page is in its usage line.
    for (const std::string& o : options) {
      if (o == "-h, --help") continue;
      std::string name = o.substr(o.find("--") == std::string::npos ? 0 : o.find("--"));
      EXPECT_NE(usage[0].find("[" + name + "]"), std::string::npos) << name;
    }
  }
  // The statuses a run combines, in the ranking of the exit-status header.
  const auto flat = [](std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
  };
  const auto run_help = run_cli(host, "run --help");
  EXPECT_NE(flat(run_help.out).find("in the order 64, 73, 66, 3, 1, 2, 0."), std::string::npos)
      << run_help.out;
  EXPECT_NE(flat(section).find("in the order 64, 73, 66, 3, 1, 2, 0"), std::string::npos);
}

const std::string kProblem =
    "CLI wall\n1 1 1 1 0 0 0 0 1 0 0 0 0 0 0\n4 12.0 5.0 0.001 0.0 12.0 48.0 0 0 0 0\n"
    "3 4 0.0 0.0\n0.0 4.0 1\n0 0 0 0\n'PLATE'\n12 0 0 0 0 0 0 0\n"
    "0 0 0 1000 0 0 0 0 29000000 0 0 0\n0 0 0 0 0 0 0 0 0\n'NONE'\n0 0\n1\n1 0 0 1000.0 0 "
    "0\n0\n0\n";

std::string quoted(const HostDir& host, const std::string& name) {
  std::string path = host.path(name).string();
  path.insert(path.begin(), '\'');
  return path.append(1, '\'');
}

TEST(CliHelp, OptionSpellingsThatEveryCommandTakes) {
  HostDir host("cli_help_spellings");
  host.write("wall.dat", kProblem);
  host.write("-dash.dat", kProblem);
  struct Case {
    std::string args;
    std::string written;  // a file the call must write
    bool quiet;           // the engine's console lines must be left out
  };
  const Case cases[] = {
      {"run " + quoted(host, "wall.dat") + " --out=" + quoted(host, "eq"), "eq/wall.out", false},
      {"run --out " + quoted(host, "sp") + " " + quoted(host, "wall.dat"), "sp/wall.out", false},
      {"run -o" + quoted(host, "glued") + " " + quoted(host, "wall.dat"), "glued/wall.out", false},
      {"run -qj2 " + quoted(host, "wall.dat") + " --out " + quoted(host, "qj"), "qj/wall.out",
       true},
      {"run -qj 1 --out " + quoted(host, "dd") + " -- " + quoted(host, "-dash.dat"), "dd/-dash.out",
       true},
      {"run --quiet --html --summary=" + quoted(host, "s.json") + " " + quoted(host, "wall.dat"),
       "s.json", true},
      {"view --output=" + quoted(host, "eq.html") + " " + quoted(host, "eq/wall.plt"), "eq.html",
       true},
      {"view " + quoted(host, "sp/wall.plt") + " -o " + quoted(host, "o.html") +
           " --report=" + quoted(host, "sp/wall.out"),
       "o.html", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const auto o = run_cli(host, c.args);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_TRUE(fs::exists(host.path(c.written)));
    if (c.quiet) {
      EXPECT_EQ(o.err.find("READ"), std::string::npos) << o.err;
    }
  }
  EXPECT_NE(read_file(host.path("wall.html")).find("<!DOCTYPE html>"), std::string::npos);
  EXPECT_NE(read_file(host.path("o.html")).find("\"report\":\"wall.out\""), std::string::npos);
}

TEST(CliHelp, UsageErrorsExit64AndSayWhereHelpIs) {
  HostDir host("cli_help_usage");
  host.write("wall.dat", kProblem);
  const std::string wall = quoted(host, "wall.dat");
  struct Case {
    std::string args;
    std::string help;  // the help the message points to
  };
  const Case cases[] = {
      {"run", "korven run --help"},
      {"run " + wall + " --jobs=0", "korven run --help"},
      {"run " + wall + " -j 1025", "korven run --help"},
      {"run " + wall + " --jobs=two", "korven run --help"},
      {"run " + wall + " --out=", "korven run --help"},
      {"run " + wall + " --summary=", "korven run --help"},
      {"run " + wall + " --summary", "korven run --help"},
      {"run " + wall + " --frobnicate", "korven run --help"},
      {"run " + wall + " -x", "korven run --help"},
      {"view", "korven view --help"},
      {"view a.plt b.plt", "korven view --help"},
      {"view a.plt --output", "korven view --help"},
      {"--frobnicate", "korven --help"},
      {"frobnicate", "korven --help"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const auto o = run_cli(host, c.args);
    EXPECT_EQ(o.status, 64);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err.rfind("korven: ", 0), 0u) << o.err;
    EXPECT_NE(o.err.find("Try '" + c.help + "'."), std::string::npos) << o.err;
  }
  EXPECT_FALSE(fs::exists(host.path("wall.out")));
}

}  // namespace
}  // namespace korven

/*
 * Builds the tool's help text in a fixed 80-column layout, replacing the parser library's own
 * formatter. Formatter assembles a page from usage lines, a description, tables of commands and
 * options, and a footer. Everything rests on wrapped(), which breaks text into lines, and on
 * columns(), which uses it to set descriptions beside labels. The label and usage helpers read
 * names and value texts from the parser, so options must be fully defined before help is
 * requested.
 */
#include "help.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <sstream>

namespace korven::cli {

namespace {

constexpr std::size_t kWidth = 80;

// "-o, --out DIR" or "INPUT...".
std::string option_label(const CLI::Option& o) {
  if (o.get_positional()) {
    const std::string name = o.get_name(true, false) + (o.get_expected_max() > 1 ? "..." : "");
    return o.get_required() ? name : "[" + name + "]";
  }
  std::string names;
  for (const std::string& s : o.get_snames()) names += (names.empty() ? "-" : ", -") + s;
  for (const std::string& l : o.get_lnames()) names += (names.empty() ? "--" : ", --") + l;
  // Only an option given an option_text shows a value, so a flag without one prints just its
  // names.
  const std::string& value = o.get_option_text();
  return value.empty() ? names : names + " " + value;
}

// The options in the order they were defined, help last.
std::vector<const CLI::Option*> options_of(const CLI::App& app, bool positional) {
  std::vector<const CLI::Option*> list = app.get_options(
      [positional](const CLI::Option* o) { return o->get_positional() == positional; });
  // A stable partition moves the help option to the end without disturbing the order of the
  // others.
  std::stable_partition(list.begin(), list.end(),
                        [&app](const CLI::Option* o) { return o != app.get_help_ptr(); });
  return list;
}

}  // namespace

std::string columns(const std::vector<std::pair<std::string, std::string>>& rows) {
  std::size_t column = 0;
  for (const auto& row : rows) column = std::max(column, row.first.size());
  // Two columns of indent before the label and at least two blanks after it. With labels DECK and
  // --json the longest is 6, so help starts after 10 characters and DECK is followed by 4 blanks.
  column += 4;
  std::string out;
  for (const auto& [label, help] : rows) {
    std::string line = "  " + label;
    line.append(column - line.size(), ' ');
    std::string text = wrapped(help, column);
    // wrapped() indents its first line too; that indent is cut off because the label already fills
    // the space.
    out += line + text.substr(column);
  }
  return out;
}

namespace {

std::string section(const std::string& heading, const std::vector<const CLI::Option*>& opts) {
  if (opts.empty()) return "";
  std::vector<std::pair<std::string, std::string>> rows;
  for (const CLI::Option* o : opts) rows.emplace_back(option_label(*o), o->get_description());
  return "\n" + heading + ":\n" + columns(rows);
}

// A usage line broken before an option where it would pass 80 columns, the rest
// aligned under the command's first argument.
std::string folded_usage(const std::string& prefix, const std::string& usage) {
  const std::size_t first_bracket = usage.find(" [");
  if (first_bracket == std::string::npos) return prefix + usage + "\n";
  // The second space ends the two words of the command. For "korven design DECK" it is at 13, so
  // after the 7 characters of "Usage: " the indent is 7 + 14 = 21, right under DECK.
  const std::size_t command_end = usage.find(' ', usage.find(' ') + 1);
  const std::string indent(prefix.size() + (command_end == std::string::npos ? 0 : command_end + 1),
                           ' ');
  std::string out = prefix + usage.substr(0, first_bracket);
  std::size_t column = out.size();
  std::size_t at = first_bracket;
  while (at != std::string::npos) {
    const std::size_t next = usage.find(" [", at + 1);
    const std::string piece =
        usage.substr(at, next == std::string::npos ? std::string::npos : next - at);
    // A line of exactly 80 is kept. On a break the piece loses its leading blank, since the indent
    // replaces it, hence the 1 taken off the column.
    if (column + piece.size() > kWidth) {
      out += "\n" + indent + piece.substr(1);
      column = indent.size() + piece.size() - 1;
    } else {
      out += piece;
      column += piece.size();
    }
    at = next;
  }
  return out + "\n";
}

class Formatter final : public CLI::FormatterBase {
 public:
  std::string make_help(const CLI::App* app, std::string, CLI::AppFormatMode) const override {
    std::ostringstream out;
    // Option groups are also subcommands to the library, but without a name; they are not commands
    // and are filtered out.
    const std::vector<const CLI::App*> commands =
        app->get_subcommands([](const CLI::App* c) { return !c->get_name().empty(); });
    // The top level shows a usage line for each command, the later ones aligned under the first; a
    // subcommand shows only its own.
    if (app->get_parent() == nullptr) {
      std::string prefix = "Usage: ";
      for (const CLI::App* c : commands) {
        out << folded_usage(prefix, usage_line(*c));
        prefix = "       ";
      }
      out << prefix << app->get_name() << " --help | --version\n";
    } else {
      out << folded_usage("Usage: ", usage_line(*app));
    }
    if (!app->get_description().empty()) out << '\n' << wrapped(app->get_description(), 0);
    if (!commands.empty()) {
      std::vector<std::pair<std::string, std::string>> rows;
      for (const CLI::App* c : commands) rows.emplace_back(c->get_name(), c->get_description());
      out << "\nCommands:\n" << columns(rows);
    }
    out << section("Arguments", options_of(*app, true));
    out << section("Options", options_of(*app, false));
    // Not wrapped here, so whoever sets the footer must lay it out and end it with a newline.
    if (!app->get_footer().empty()) out << '\n' << app->get_footer();
    return out.str();
  }
};

}  // namespace

std::shared_ptr<CLI::FormatterBase> help_formatter() {
  return std::make_shared<Formatter>();
}

// Walks up through the parents, putting each name in front, so `design` becomes "korven design".
// Positionals follow, then the options in brackets by one name each, long if there is one:
// -j,--jobs with value N appears as [--jobs N]. Help is left out.
std::string usage_line(const CLI::App& command) {
  std::string line;
  for (const CLI::App* a = &command; a != nullptr; a = a->get_parent()) {
    line = a->get_name() + (line.empty() ? "" : " " + line);
  }
  for (const CLI::Option* o : options_of(command, true)) line += " " + option_label(*o);
  for (const CLI::Option* o : options_of(command, false)) {
    if (o == command.get_help_ptr()) continue;
    const std::vector<std::string>& longs = o->get_lnames();
    std::string name = longs.empty() ? "-" + o->get_snames().front() : "--" + longs.front();
    if (!o->get_option_text().empty()) name += " " + o->get_option_text();
    line += " [" + name + "]";
  }
  return line;
}

std::string exit_status_help(const std::vector<std::pair<ExitStatus, std::string>>& meanings,
                             bool ranked) {
  std::vector<std::pair<std::string, std::string>> rows;
  for (const auto& [status, meaning] : meanings)
    rows.emplace_back(std::to_string(code(status)), meaning);
  // The codes are already text here, so they are compared as numbers; as text "10" would come
  // before "2".
  std::sort(rows.begin(), rows.end(),
            [](const auto& a, const auto& b) { return std::stoi(a.first) < std::stoi(b.first); });
  std::string out = "Exit status:\n" + columns(rows);
  if (ranked) {
    std::string order;
    // Goes through the severity ranking and not `meanings`, so the order is that of the ranking,
    // limited to the statuses this command lists.
    for (const ExitStatus s : kExitSeverity) {
      const bool listed = std::any_of(meanings.begin(), meanings.end(),
                                      [s](const auto& m) { return m.first == s; });
      if (listed) order += (order.empty() ? "" : ", ") + std::to_string(code(s));
    }
    out +=
        "\n" +
        wrapped("With several inputs the status is the most severe of their runs, in the order " +
                    order + ".",
                0);
  }
  return out;
}

// Each newline in the text ends a paragraph, and runs of blanks inside one shrink to a single
// blank. Blank lines are kept, without the indent. The width includes the indent, and a word too
// long for it is not split but stands on a line of its own.
std::string wrapped(const std::string& text, std::size_t indent) {
  std::string out;
  std::istringstream paragraphs(text);
  std::string paragraph;
  while (std::getline(paragraphs, paragraph)) {
    std::istringstream words(paragraph);
    std::string word;
    std::string line(indent, ' ');
    bool empty = true;
    while (words >> word) {
      // The 1 is the blank before the word: after 74 characters a word of 5 still fits, 74 + 1 + 5
      // = 80, and one of 6 starts a new line.
      if (!empty && line.size() + 1 + word.size() > kWidth) {
        out += line + '\n';
        line.assign(indent, ' ');
        empty = true;
      }
      line += (empty ? "" : " ") + word;
      empty = false;
    }
    out += (empty ? std::string() : line) + '\n';
  }
  return out;
}

}  // namespace korven::cli

#pragma once
// Help pages generated from the parsers' definitions, in one layout for every
// command: usage lines as the README shows them, the description, the arguments and
// options with their help, and the command's notes.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "korven/exit_status.h"

namespace CLI {
class App;
class FormatterBase;
}  // namespace CLI

namespace korven::cli {

std::shared_ptr<CLI::FormatterBase> help_formatter();

// "korven run INPUT... [--out DIR] ...": a command's arguments and options.
std::string usage_line(const CLI::App& command);

// A command's exit statuses with their meanings, and when `ranked` the order in
// which they combine, most severe first.
std::string exit_status_help(const std::vector<std::pair<ExitStatus, std::string>>& meanings,
                             bool ranked);

// Rows of a label and its help, the help wrapped in a column beside the labels.
std::string columns(const std::vector<std::pair<std::string, std::string>>& rows);

// `text` broken into lines of at most 80 characters, each after `indent` blanks.
std::string wrapped(const std::string& text, std::size_t indent);

}  // namespace korven::cli

// korven: retaining-wall analyses from the command line.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "command.h"
#include "help.h"
#include "korven/exit_status.h"
#include "korven/version.h"

namespace {

using korven::ExitStatus;

int run(int argc, char** argv) {
  CLI::App korven("Analyses flexible retaining walls on nonlinear soil springs.", "korven");
  korven.formatter(korven::cli::help_formatter());
  korven.set_help_flag("-h,--help", "print this help and exit");
  korven.set_version_flag("-V,--version", std::string("korven ") + korven::kVersion,
                          "print the version and exit");
  korven.require_subcommand(1);
  korven.footer("'korven COMMAND --help' tells what a command writes and its exit statuses.\n");
  std::vector<korven::cli::Command> commands;
  for (const korven::cli::AddCommand add : korven::cli::kCommands) commands.push_back(add(korven));

  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    std::cerr << korven.help();
    return code(ExitStatus::Usage);
  }
  if (args[0] == "help") args[0] = "--help";
  if (args[0].size() > 1 && args[0][0] == '-' && korven.get_option_no_throw(args[0]) == nullptr) {
    std::cerr << "korven: unknown option '" << args[0] << "'\nTry 'korven --help'.\n";
    return code(ExitStatus::Usage);
  }
  if (args[0].empty() || args[0][0] != '-') {
    bool known = false;
    for (const korven::cli::Command& c : commands) known = known || c.app->get_name() == args[0];
    if (!known) {
      std::cerr << "korven: unknown command '" << args[0] << "'\nTry 'korven --help'.\n";
      return code(ExitStatus::Usage);
    }
  }
  std::reverse(args.begin(), args.end());  // CLI11 takes the arguments last first
  try {
    korven.parse(args);
  } catch (const CLI::Success& done) {  // --help or --version
    return korven.exit(done, std::cout, std::cerr);
  } catch (const CLI::ParseError& e) {
    std::string help = "korven";
    for (const korven::cli::Command& c : commands) {
      if (c.app->parsed()) help += " " + c.app->get_name();
    }
    std::cerr << "korven: " << e.what() << "\nTry '" << help << " --help'.\n";
    return code(ExitStatus::Usage);
  }
  for (const korven::cli::Command& c : commands) {
    if (c.app->parsed()) return code(c.run());
  }
  return code(ExitStatus::Usage);
}

}  // namespace

int main(int argc, char** argv) {
  return run(argc, argv);
}

#pragma once
// The subcommands of `korven`. Each lives in a file of its own that registers its
// options on the parser and hands back what it does; a new subcommand is that file
// and one line in kCommands.

#include <functional>

#include "korven/exit_status.h"

namespace CLI {
class App;
}

namespace korven::cli {

struct Command {
  CLI::App* app = nullptr;  // the subcommand's parser, owned by the parent
  // Runs the command once its arguments are parsed; its exit status.
  std::function<ExitStatus()> run;
};

Command add_run_command(CLI::App& korven);
Command add_view_command(CLI::App& korven);
Command add_design_command(CLI::App& korven);
Command add_studio_command(CLI::App& korven);

using AddCommand = Command (*)(CLI::App&);
inline constexpr AddCommand kCommands[] = {add_run_command, add_view_command, add_design_command,
                                           add_studio_command};

}  // namespace korven::cli

#pragma once
// `korven view` and the page that `korven run --html` writes.

#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "korven/exit_status.h"

namespace korven::view {

// Exit statuses of `korven view` beyond 0 and the usage status 64.
constexpr int kExitIncomplete =
    code(ExitStatus::Incomplete);  // page written; it lists what the file lacks
constexpr int kExitUnreadable = code(ExitStatus::NoInput);     // the plot data file cannot be read
constexpr int kExitCantCreate = code(ExitStatus::CantCreate);  // the page cannot be written

// `korven view RUN.plt [-o RUN.html] [--report RUN.out]`; args[0] is "view".
int view_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Writes the page of a run's plot data file, taking facts from `report` when it
// exists. Returns one of the statuses above, or 0.
int write_page(const std::filesystem::path& plot, const std::filesystem::path& report,
               const std::filesystem::path& html, std::ostream& err);

void print_view_help(std::ostream& out);

}  // namespace korven::view

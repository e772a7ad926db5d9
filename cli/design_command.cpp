// `korven design`: the design checks of one deck, printed and written beside it.

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "atomic_files.h"
#include "command.h"
#include "design_summary.h"
#include "help.h"
#include "korven/design.h"
#include "platform.h"

namespace fs = std::filesystem;

namespace korven::cli {

namespace {

// Filled by the parser through references to these fields, and read by run_design() only after
// parsing.
struct DesignSettings {
  std::string deck, request;
  bool json = false;
  int jobs = 0;  // 0: the machine's cores
};

// Inputs are read and checked first, then the output files are reserved, and only then do the
// analyses run. An early return after `files` exists drops the transaction, which removes its
// temporaries.
ExitStatus run_design(const DesignSettings& s) {
  std::string why;
  const fs::path deck_path = s.deck;
  const std::optional<std::string> text = read_file_whole(deck_path, why);
  if (!text) {
    std::cerr << "korven: cannot read input data file '" << s.deck << "': " << why << '\n';
    return ExitStatus::NoInput;
  }
  // Without --request the checks run with the defaults of DesignRequest.
  DesignRequest request;
  if (!s.request.empty()) {
    const std::optional<std::string> json = read_file_whole(s.request, why);
    if (!json) {
      std::cerr << "korven: cannot read design request '" << s.request << "': " << why << '\n';
      return ExitStatus::NoInput;
    }
    if (!parse_design_request(*json, request, why)) {
      std::cerr << "korven: design request '" << s.request << "': " << why << '\n';
      return ExitStatus::Usage;
    }
  }
  request.jobs =
      s.jobs > 0 ? s.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));

  // replace_extension() changes the path it is called on, so each name starts from a fresh copy:
  // wall.dat gives wall.design.txt and wall.design.json.
  const fs::path text_path = fs::path(deck_path).replace_extension(".design.txt");
  const fs::path json_path = fs::path(deck_path).replace_extension(".design.json");
  FileTransaction files;
  // Added before the analyses, so an output that cannot be created is reported without waiting for
  // them. The order here fixes the indices used by write() below: 0 is the text, 1 the JSON.
  if (!files.add(text_path) || !files.add(json_path)) {
    std::cerr << "korven: " << files.error() << '\n';
    return ExitStatus::CantCreate;
  }
  const Design d = design(*text, request);
  const std::string name = deck_path.filename().string();
  const std::string summary = design_text(d, name);
  // Both forms are needed whatever --json says, since both files are written; the flag only picks
  // the one to print.
  const std::string json = design_json(d, name);
  if (!files.write(0, summary) || !files.write(1, json) || !files.commit()) {
    std::cerr << "korven: " << files.error() << '\n';
    return ExitStatus::CantCreate;
  }
  std::cout << (s.json ? json : summary);
  // Tested after the commit, so a refused deck also leaves its summaries, which carry the engine's
  // error.
  if (d.refused) {
    std::cerr << "korven: " << s.deck << ": " << d.error << '\n';
    return ExitStatus::InputError;
  }
  // One incomplete combination is enough for this status; its finding is already in the printed
  // summary.
  for (const Combination& c : d.combinations)
    if (!c.completed) return ExitStatus::NotConverged;
  return ExitStatus::Ok;
}

// The footer is printed as it stands, so it is wrapped here. A deck is checked alone, so the
// severity order for several inputs is left out.
std::string design_notes() {
  return wrapped(
             "Runs the deck as it is (characteristic), the Eurocode 7 design approach 1 "
             "combinations DA1-1 and DA1-2, a search for the critical embedment and one for "
             "the strength-reduction factor of safety, and writes the summary as NAME.design.txt "
             "and NAME.design.json beside DECK, each replaced whole. docs/design.md gives the "
             "request's and the summary's schemas.\n",
             0) +
         "\n" +
         exit_status_help(
             {{ExitStatus::Ok, "every combination completed"},
              {ExitStatus::InputError, "the engine refused the deck; its error is printed"},
              {ExitStatus::NotConverged,
               "a combination did not complete (reported in the summary as a finding)"},
              {ExitStatus::Usage, "wrong usage, or a request that is not one"},
              {ExitStatus::NoInput, "the deck or the request cannot be read"},
              {ExitStatus::CantCreate, "the summary files cannot be written"}},
             false);
}

}  // namespace

Command add_design_command(CLI::App& korven) {
  // Shared because the parser writes to these fields and the returned callback reads them, both
  // after this function has returned.
  auto settings = std::make_shared<DesignSettings>();
  CLI::App* app = korven.add_subcommand(
      "design",
      "Design checks of the input data file DECK: envelopes of its stages, DA1 combinations, "
      "critical embedment, strength-reduction factor and use of sections and supports.");
  app->add_option("DECK", settings->deck, "the input data file")->required();
  app->add_option("--request", settings->request,
                  "read the design request (variable surcharges, sections, supports) from FILE")
      ->option_text("FILE");
  app->add_flag("--json", settings->json, "print the summary as JSON instead of the table");
  app->add_option("-j,--jobs", settings->jobs,
                  "run up to N analyses at once (default: the machine's cores)")
      ->option_text("N")
      ->check(CLI::PositiveNumber);
  // The positive check above refuses an explicit 0, so jobs stays 0 only when the option is not
  // given.
  app->footer(design_notes());
  return {app, [settings] { return run_design(*settings); }};
}

}  // namespace korven::cli

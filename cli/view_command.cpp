// `korven view`: the page of charts of a plot data file.

#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "atomic_files.h"
#include "command.h"
#include "help.h"
#include "platform.h"
#include "view/page.h"

namespace fs = std::filesystem;

namespace korven::cli {

namespace {

struct ViewSettings {
  std::string plot, html, report;  // html and report empty: beside the plot
};

// The page of `plot`, with facts from `report` when it exists, replacing `html` whole.
ExitStatus write_page(const fs::path& plot, const fs::path& report, const fs::path& html) {
  std::string why;
  // The plot is read whole into memory before the page path is touched, so an unreadable plot
  // leaves an older page as it was.
  std::optional<std::string> plot_text = read_file_whole(plot, why);
  if (!plot_text) {
    std::cerr << "korven: cannot read plot data file '" << plot.string() << "': " << why << '\n';
    return ExitStatus::NoInput;
  }
  std::error_code ec;
  // The existence test comes first because equivalent reports an error when a file is missing. It
  // compares the files themselves, not the spelling of the paths, so a link to the plot is caught
  // too. For a PLOT named run.html the default page path is run.html itself and ends here.
  if (fs::exists(html, ec) && fs::equivalent(html, plot, ec)) {
    std::cerr << "korven: refusing to write the page over the plot data file '" << plot.string()
              << "'\n";
    return ExitStatus::Usage;
  }
  view::PageSource source;
  source.plot_name = plot.filename().string();
  source.plot_text = std::move(*plot_text);
  // The error_code overload makes a missing report a plain false instead of an exception, and the
  // page is then built without its facts.
  if (fs::is_regular_file(report, ec)) {
    source.report_text = read_file_whole(report, why);
    if (source.report_text) source.report_name = report.filename().string();
  }
  const view::Page page = view::build_page(source);
  std::string error;
  if (!write_file_whole(html, page.html, error)) {
    std::cerr << "korven: " << error << '\n';
    return ExitStatus::CantCreate;
  }
  // The page is already on disk here, so Incomplete still means a page was written. The notices go
  // to stderr, which keeps stdout to the one line with the page path.
  for (const std::string& m : page.missing) std::cerr << "korven: " << m << '\n';
  std::cout << "page: " << html.string() << '\n';
  return page.missing.empty() ? ExitStatus::Ok : ExitStatus::Incomplete;
}

ExitStatus view(const ViewSettings& s) {
  const fs::path plot = s.plot;
  // replace_extension changes the path it is called on, hence the temporary copy. It replaces the
  // last extension only: wall.v2.plt gives wall.v2.html, and a bare name gains the extension.
  const fs::path html =
      s.html.empty() ? fs::path(plot).replace_extension(".html") : fs::path(s.html);
  const fs::path report =
      s.report.empty() ? fs::path(plot).replace_extension(".out") : fs::path(s.report);
  return write_page(plot, report, html);
}

std::string view_notes() {
  return wrapped(
             "Titles, outcomes in words, iterations, the excavation level and the water tables "
             "come from the output report REPORT, by default PLOT with the extension .out when "
             "it exists. The page is replaced whole or not at all.\n",
             0) +
         "\n" +
         exit_status_help(
             {{ExitStatus::Ok, "page written"},
              {ExitStatus::Usage, "wrong usage"},
              {ExitStatus::Incomplete,
               "page written, but the plot data file is incomplete; the page says what is "
               "missing"},
              {ExitStatus::NoInput, "the plot data file cannot be read"},
              {ExitStatus::CantCreate, "the page cannot be written"}},
             false);
}

}  // namespace

Command add_view_command(CLI::App& korven) {
  // CLI11 fills these members during parsing, after this function has returned. The options refer
  // to them by address, so the settings live on the heap and the returned lambda holds a share
  // that keeps them alive until the command runs.
  auto settings = std::make_shared<ViewSettings>();
  CLI::App* view_app = korven.add_subcommand(
      "view",
      "Draws the plot data file PLOT as one self-contained HTML page (charts and data "
      "inlined; it needs no network).");
  view_app->add_option("PLOT", settings->plot, "the plot data file of a run")->required();
  view_app
      ->add_option("-o,--output", settings->html,
                   "write the page to HTML (default: PLOT with the extension .html)")
      ->option_text("HTML");
  view_app
      ->add_option("--report", settings->report,
                   "take the facts the plot data file lacks from REPORT (default: PLOT with the "
                   "extension .out)")
      ->option_text("REPORT");
  view_app->footer(view_notes());
  return {view_app, [settings] { return view(*settings); }};
}

}  // namespace korven::cli

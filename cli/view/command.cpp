/*
 * Implements the view command: view_command turns the arguments into three paths, and write_page
 * reads the files, has build_page make the page and writes it. Messages go to the error stream and
 * the path of a written page to the output stream. The plot data file must be readable, while the
 * report is optional and its absence changes what the page shows, not whether it is written.
 */
#include "view/command.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "view/page.h"

namespace fs = std::filesystem;

namespace korven::view {

namespace {

constexpr int kExitUsage = 64;

std::optional<std::string> read_text(const fs::path& p, std::string& why) {
  std::error_code ec;
  if (fs::is_directory(p, ec)) {
    why = "is a directory";
    return std::nullopt;
  }
  // Binary mode keeps the bytes as they are in the file, line ends included.
  std::ifstream in(p, std::ios::binary);
  if (!in) {
    why = std::strerror(errno);
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // The input stream is tested, not `text`: inserting an empty file sets the fail bit of `text`,
  // yet an empty file is a valid read that returns an empty string.
  if (in.bad()) {
    why = "read error";
    return std::nullopt;
  }
  return std::move(text).str();
}

}  // namespace

void print_view_help(std::ostream& out) {
  out << "Usage: korven view PLOT [-o HTML] [--report REPORT]\n"
         "\n"
         "Draws the plot data file PLOT as one self-contained HTML page (charts and data\n"
         "inlined; it needs no network) and writes it to HTML, by default PLOT with the\n"
         "extension .html. Titles, outcomes in words, iterations, the excavation level and\n"
         "the water tables come from the output report REPORT, by default PLOT with the\n"
         "extension .out when it exists.\n"
         "\n"
         "Exit status:\n"
         "  0   page written\n"
         "  64  wrong usage\n"
         "  65  page written, but the plot data file is incomplete; the page says what is missing\n"
         "  66  the plot data file cannot be read\n"
         "  73  the page cannot be written\n";
}

int write_page(const fs::path& plot, const fs::path& report, const fs::path& html,
               std::ostream& err) {
  std::string why;
  std::optional<std::string> plot_text = read_text(plot, why);
  if (!plot_text) {
    err << "korven: cannot read plot data file '" << plot.string() << "': " << why << '\n';
    return kExitUnreadable;
  }
  std::error_code ec;
  // Must come before the output is opened, because opening truncates it. Existence is tested first
  // since equivalent() reports an error for a missing file. A plot file named run.html without -o
  // ends here, as the default output is then the same file.
  if (fs::exists(html, ec) && fs::equivalent(html, plot, ec)) {
    err << "korven: refusing to write the page over the plot data file '" << plot.string() << "'\n";
    return kExitUsage;
  }
  PageSource source;
  source.plot_name = plot.filename().string();
  source.plot_text = std::move(*plot_text);
  // A report that is missing or cannot be read leaves report_text empty, and build_page then adds
  // a note instead of failing.
  if (!report.empty() && fs::is_regular_file(report, ec)) {
    source.report_text = read_text(report, why);
    if (source.report_text) source.report_name = report.filename().string();
  }
  const Page page = build_page(source);
  std::ofstream out(html, std::ios::binary | std::ios::trunc);
  out << page.html;
  // Closing flushes the buffer, so a write that fails late, as on a full disk, is seen by the test
  // below.
  out.close();
  if (!out) {
    err << "korven: cannot write '" << html.string() << "': " << std::strerror(errno) << '\n';
    return kExitCantCreate;
  }
  for (const std::string& m : page.missing) err << "korven: " << m << '\n';
  return page.missing.empty() ? 0 : kExitIncomplete;
}

int view_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::optional<fs::path> plot, html, report;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      print_view_help(out);
      return 0;
    }
    // The next argument is taken as the file name even if it starts with a dash; a repeated option
    // overrides the earlier one.
    if (a == "-o" || a == "--output" || a == "--report") {
      if (i + 1 >= args.size()) {
        err << "korven: " << a << " needs a file name\n";
        return kExitUsage;
      }
      (a == "--report" ? report : html) = args[++i];
    } else if (!a.empty() && a[0] == '-') {
      err << "korven: unknown option '" << a << "'\nTry 'korven view --help'.\n";
      return kExitUsage;
    } else if (plot) {
      err << "korven: only one plot data file may be given\n";
      return kExitUsage;
    } else {
      plot = a;
    }
  }
  if (!plot) {
    err << "korven: view needs a plot data file\nTry 'korven view --help'.\n";
    return kExitUsage;
  }
  // For run.plt the defaults are run.html and run.out, in the folder of the plot data file.
  if (!html) html = fs::path(*plot).replace_extension(".html");
  if (!report) report = fs::path(*plot).replace_extension(".out");
  const int status = write_page(*plot, *report, *html, err);
  if (status == 0 || status == kExitIncomplete) out << "page: " << html->string() << '\n';
  return status;
}

}  // namespace korven::view

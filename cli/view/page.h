#pragma once
// Builds the self-contained HTML page of a run: from the structured results of
// an analysis, or, for files written by a host, from its plot data file and,
// when there is one, its output report.

#include <optional>
#include <string>
#include <vector>

#include "korven/analysis.h"

namespace korven::view {

struct PageSource {
  std::string plot_name;  // shown on the page; a file name, not a path
  std::string plot_text;
  std::optional<std::string> report_name, report_text;
};

struct Page {
  std::string html;
  std::vector<std::string> missing;  // what the page says could not be drawn
};

Page build_page(const PageSource& source);

struct RunPageSource {
  std::string input_name;  // shown on the page; a file name, not a path
  std::optional<std::string> report_name;
  const Analysis& analysis;  // run with its structured results
};

Page build_page(const RunPageSource& source);

}  // namespace korven::view

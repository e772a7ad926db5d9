#pragma once
// The frame that opens every problem's part of the output report.

#include <string>
#include <string_view>

#include "korven/run.h"
#include "report/channel.h"

namespace korven {

struct PathParts {
  std::string drive;      // at most 3 characters
  std::string directory;  // with its trailing separator
  std::string name;
  std::string extension;  // with its dot, at most 5 characters
};

// Splits by the platform's rules: drive letters and both separators on Windows,
// '/' elsewhere.
PathParts split_path(std::string_view path);
PathParts split_windows_path(std::string_view path);
PathParts split_posix_path(std::string_view path);

// Text from outside (a deck, a path) as the report shows it: control
// characters (a NUL byte, a line break) as \xHH, so that every report line
// stays one plain line.
std::string printable(std::string_view text);

void write_banner(OutChannel& report, std::string_view version);
void write_file_lines(OutChannel& report, std::string_view input_path, std::string_view report_path,
                      std::string_view plot_path);
void write_date_block(OutChannel& report, const DateTime& now);

// Titles are 80 characters; headings print their first 70.
void write_problem_heading(OutChannel& out, int stage_count, int problem_counter,
                           std::string_view current_title, std::string_view first_title);

// One empty line, then a line of 20 blanks.
void write_section_separator(OutChannel& report);
// Two empty lines and END OF ANALYSIS.
void write_closing_lines(OutChannel& out);

}  // namespace korven

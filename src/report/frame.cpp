/*
 * Builds the fixed parts of the output report: banner, file names, date, problem headings and
 * closing lines. Each writer hands its values to a layout parsed once at its call site, and the
 * layout decides columns and line ends. Paths are first split into drive, directory, name and
 * extension, and the parts then pass through printable() before they are written.
 */
#include "report/frame.h"

#include <array>

#include "report/layout.h"

namespace korven {

namespace {

std::string cut(std::string_view s, std::size_t width) {
  return std::string(s.substr(0, width));
}

// The dot is looked for only after the last separator, so a dot in a directory name does not start
// an extension. The last dot counts: "run.v2.dat" gives the name "run.v2" and the extension
// ".dat". Without a dot the extension stays empty, and without a separator the directory does.
PathParts split_after_drive(std::string_view rest, std::string drive, std::string_view seps) {
  PathParts p;
  p.drive = std::move(drive);
  const auto slash = rest.find_last_of(seps);
  std::string_view file = rest;
  if (slash != std::string_view::npos) {
    p.directory = cut(rest.substr(0, slash + 1), 256);
    file = rest.substr(slash + 1);
  }
  const auto dot = file.find_last_of('.');
  if (dot != std::string_view::npos) {
    p.name = cut(file.substr(0, dot), 256);
    // The five characters include the dot, so ".backup" is kept as ".back".
    p.extension = cut(file.substr(dot), 5);
  } else {
    p.name = cut(file, 256);
  }
  return p;
}

}  // namespace

PathParts split_windows_path(std::string_view path) {
  // The drive is taken off before the split, so "C:wall.dat" gives the drive "C:", an empty
  // directory and the name "wall".
  if (path.size() >= 2 && path[1] == ':') {
    return split_after_drive(path.substr(2), std::string(path.substr(0, 2)), "\\/");
  }
  return split_after_drive(path, "", "\\/");
}

PathParts split_posix_path(std::string_view path) {
  return split_after_drive(path, "", "/");
}

std::string printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : text) {
    // Plain char may be signed, and a byte from 0x80 up would then compare as below 0x20 and be
    // escaped. As unsigned, such bytes pass through unchanged, while a line feed becomes \x0A.
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x20 || byte == 0x7F) {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += ch;
    }
  }
  return out;
}

PathParts split_path(std::string_view path) {
#if defined(_WIN32)
  return split_windows_path(path);
#else
  return split_posix_path(path);
#endif
}

void write_banner(OutChannel& report, std::string_view version) {
  const std::string v = cut(version, 12);
  write(report,
        KORVEN_LAYOUT("5X,73('='),/,/,20X,'  KORVEN for Windows, Version ',A12,/,/,"
                      "20X,'   A Program for the Analysis of ',/,"
                      "20X,'   Flexible Retaining Walls ',/,/,5X,73('='),/,/"),
        v);
}

void write_file_lines(OutChannel& report, std::string_view input_path, std::string_view report_path,
                      std::string_view plot_path) {
  const PathParts in = split_path(input_path);
  const PathParts out = split_path(report_path);
  const PathParts plot = split_path(plot_path);
  // Drive and directory come from the input path alone; of the other two paths just name and
  // extension are printed. The last slash ends the fourth line and the write then ends one more,
  // which leaves an empty line below the block.
  write(report,
        KORVEN_LAYOUT("5X,'Path to file locations      : ',A,A,/,"
                      "5X,'Name of input data file     : ',A,A,/,"
                      "5X,'Name of output file         : ',A,A,/,"
                      "5X,'Name of plot output file    : ',A,A,/"),
        printable(in.drive), printable(in.directory), printable(in.name), printable(in.extension),
        printable(out.name), printable(out.extension), printable(plot.name),
        printable(plot.extension));
}

void write_date_block(OutChannel& report, const DateTime& now) {
  static constexpr std::array<const char*, 12> kMonths = {
      "January", "February", "March",     "April",   "May",      "June",
      "July",    "August",   "September", "October", "November", "December"};
  // A month outside 1 to 12 is shown as January, which keeps the index inside the table.
  const int m = (now.month >= 1 && now.month <= 12) ? now.month - 1 : 0;
  write(report,
        KORVEN_LAYOUT("5X,73('-'),/,26X,'Time and Date of Analysis',/,5X,73('-'),/,/,"
                      "15X,'Date:  ',A,1X,I2.2,', ',I4,5X,'Time:  ',I2.2,':',I2.2,':',I2.2"),
        kMonths[static_cast<std::size_t>(m)], now.day, now.year, now.hour, now.minute, now.second);
}

void write_problem_heading(OutChannel& out, int stage_count, int problem_counter,
                           std::string_view current_title, std::string_view first_title) {
  // The stage count is tested first, so a run with several stages numbers every heading, the first
  // included. With a single stage, problem 1 prints its own title and later problems print the
  // first title marked as long term.
  if (stage_count > 1) {
    write(out, KORVEN_LAYOUT("/,6X,'Stage No :',I2,2X,A70"), problem_counter, first_title);
  } else if (problem_counter == 1) {
    write(out, KORVEN_LAYOUT("/,6X,A70"), current_title);
  } else {
    write(out, KORVEN_LAYOUT("/,6X,'Long Term :',2X,A70"), first_title);
  }
}

void write_section_separator(OutChannel& report) {
  write(report, KORVEN_LAYOUT("/,20X"));
}

void write_closing_lines(OutChannel& out) {
  write(out, KORVEN_LAYOUT("/,/,'     END OF ANALYSIS',29X"));
}

}  // namespace korven

/*
 * Scans the report once, line by line, and collects facts for each problem. A frame line opens a
 * new entry, and the lines after it are matched by their wording to fill that entry; text before
 * the first frame is ignored. Two flags carry state from line to line: one waits for the heading
 * after a date line, the other admits the iteration count and the outcome only once the RESULTS
 * line has passed. Headings are handled before the fact patterns, and a line that matches nothing
 * is skipped.
 */
#include "view/report_facts.h"

#include <cstdlib>
#include <string>

#include "korven/text.h"

namespace korven::view {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\t'))
    s.remove_suffix(1);
  return s;
}

bool contains(std::string_view line, std::string_view what) {
  return line.find(what) != std::string_view::npos;
}

// The number after the '=' or ':' of an echo line such as
// "FREE HEIGHT OF WALL                    =  8.000E+00 FT".
std::optional<double> value_after(std::string_view line, char mark) {
  const std::size_t at = line.find(mark);
  if (at == std::string_view::npos) return std::nullopt;
  // strtod needs a terminated string, which a view into the report is not. It stops at the first
  // character that cannot belong to the number, so "8.000E+00 FT" gives 8 and the unit is ignored.
  const std::string rest(trim(line.substr(at + 1)));
  char* end = nullptr;
  const double v = std::strtod(rest.c_str(), &end);
  if (end == rest.c_str()) return std::nullopt;
  return v;
}

}  // namespace

ReportFacts read_report_facts(std::string_view report) {
  ReportFacts facts;
  // Points into the problems vector, whose growth can move its elements, so it is set anew with
  // each added problem.
  ProblemFacts* p = nullptr;
  bool heading_next = false;
  std::string heading_bytes;  // as the report holds it, to know it again
  bool after_results = false;
  while (!report.empty()) {
    const std::size_t eol = report.find('\n');
    const std::string_view raw = report.substr(0, eol);
    report = eol == std::string_view::npos ? std::string_view{} : report.substr(eol + 1);
    const std::string_view line = trim(raw);
    // Every problem starts with its frame; the heading follows the date line.
    if (contains(line, "Time and Date of Analysis")) {
      p = &facts.problems.emplace_back();
      after_results = false;
      continue;
    }
    if (p == nullptr) continue;
    if (line.rfind("Date:", 0) == 0) {
      heading_next = true;
      continue;
    }
    if (heading_next && !line.empty()) {
      heading_bytes = std::string(line);
      p->heading = latin1_to_utf8(line);
      heading_next = false;
      continue;
    }
    if (!heading_bytes.empty() && line == heading_bytes) {
      continue;  // the heading again before the results; a title may read like anything
    }
    if (line == "END OF ANALYSIS") {
      facts.end_of_analysis = true;
    } else if (line.rfind("GENERATE SOIL RESISTANCE (P-Y) CURVES INTERNALLY", 0) == 0) {
      // Without a readable number the flag keeps its earlier value, unlike the depths below, which
      // become empty.
      if (auto v = value_after(line, '=')) p->generated_curves = *v > 0.0;
    } else if (line.rfind("FREE HEIGHT OF WALL", 0) == 0) {
      p->excavation_depth = value_after(line, '=');
    } else if (line.rfind("DEPTH TO THE WATER TABLE AT BACKFILL", 0) == 0) {
      p->water_backfill = value_after(line, '=');
    } else if (line.rfind("DEPTH TO THE WATER TABLE AT EXCAVATION", 0) == 0) {
      p->water_excavation = value_after(line, '=');
    } else if (line == "RESULTS") {
      after_results = true;
    } else if (after_results && line.rfind("NUMBER OF ITERATIONS :", 0) == 0) {
      if (auto v = value_after(line, ':')) p->iterations = static_cast<int>(*v);
    } else if (after_results && line.rfind("*****", 0) == 0 && p->outcome == Outcome::Unknown) {
      p->outcome_line = latin1_to_utf8(trim(line.substr(line.find_first_not_of("* "))));
      while (!p->outcome_line.empty() &&
             (p->outcome_line.back() == '*' || p->outcome_line.back() == ' ')) {
        // Removes the closing stars and blanks from the end, so "ANALYSIS COMPLETED *****" becomes
        // "ANALYSIS COMPLETED".
        p->outcome_line.pop_back();
      }
      if (contains(line, "ANALYSIS COMPLETED")) {
        p->outcome = Outcome::Completed;
      } else if (contains(line, "MAX ALLOWABLE DEFLECTION EXCEEDED")) {
        p->outcome = Outcome::DeflectionExceeded;
        const std::size_t at = line.find("AT ***");
        if (at != std::string_view::npos) {
          // The mark "AT ***" is six characters long, so the copy starts right behind it: from "AT
          // *** 12" it holds " 12", which atoi reads as 12.
          const std::string count(line.substr(at + 6));
          p->stations_exceeded = std::atoi(count.c_str());
        }
      } else if (contains(line, "MAXIMUM NUMBER OF ITERATIONS")) {
        p->outcome = Outcome::NotClosed;
      } else {
        // Any value but Unknown closes this branch, so the first starred line after RESULTS
        // decides the outcome, even one with unfamiliar wording.
        p->outcome = Outcome::Other;
      }
    } else if (line.rfind("ERROR", 0) == 0 || line == "TOO MUCH DATA FOR AVAILABLE STORAGE") {
      // Errors count before and after RESULTS alike and are kept in report order.
      p->errors.push_back(latin1_to_utf8(line));
    }
  }
  return facts;
}

}  // namespace korven::view

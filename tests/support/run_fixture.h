/*
 * Sets up one engine run per HostDir in a scratch directory and hands back what the run left on
 * disk. Call prepare() first, then run(), then the readers: before a run the outputs are empty, so
 * report() gives an empty string and report_lines() an empty vector. The object holds only the
 * directory path, and the files vanish with it, so copy out results while it lives.
 */
#pragma once
// A host in a temporary directory: writes NAMES.dat, the input data file and
// empty output files, runs the engine with a fixed clock and reads the results.

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "korven/run.h"

namespace korven::testing {

inline std::string read_file(const std::filesystem::path& p) {
  // Binary mode keeps the CRLF pairs that split_lines looks for. A file that can't be opened
  // yields an empty string, not an error.
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

#ifdef KORVEN_SOURCE_DIR
// Every bundled example deck, in name order.
inline std::vector<std::filesystem::path> example_inputs() {
  std::vector<std::filesystem::path> inputs;
  for (const auto& e :
       std::filesystem::recursive_directory_iterator(KORVEN_SOURCE_DIR "/examples")) {
    if (e.path().extension() == ".dat") inputs.push_back(e.path());
  }
  // Directory iteration order is unspecified, so the sort makes the order repeatable.
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}
#endif

// Lines of a CRLF text, without their line ends.
inline std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find("\r\n", start);
    // Text after the last CRLF still counts as a line: "a\r\n\r\nb" gives "a", "" and "b", while
    // "a\r\n" gives only "a". A lone LF doesn't split.
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

class HostDir {
 public:
  explicit HostDir(const std::string& name) {
    // The process id separates parallel test processes and the object's address separates hosts
    // alive together, so names may repeat.
    dir_ = std::filesystem::temp_directory_path() /
           ("korven_" + name + "_" + std::to_string(::getpid()) + "_" +
            std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  ~HostDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor, which
    // would end the test program.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  HostDir(const HostDir&) = delete;
  HostDir& operator=(const HostDir&) = delete;

  const std::filesystem::path& dir() const { return dir_; }
  std::filesystem::path path(const std::string& name) const { return dir_ / name; }

  void write(const std::string& name, const std::string& text) const {
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // run() starts.
    std::ofstream(path(name), std::ios::binary) << text;
  }

  // The usual host files: input.dat with `input`, empty outputs, NAMES.dat.
  void prepare(const std::string& input, const std::string& version = "1.0") const {
    write("input.dat", input);
    for (const char* f : {"report.out", "plot.plt", "monitor.mon", "py.tmp", "ep.tmp"})
      write(f, "");
    // Entries carry no labels, so their order matters: four header lines, then six full paths.
    std::string names = version + "\r\nreserved\r\nreserved\r\n0\r\n";
    for (const char* f :
         {"input.dat", "report.out", "plot.plt", "monitor.mon", "py.tmp", "ep.tmp"}) {
      names += path(f).string() + "\r\n";
    }
    write("NAMES.dat", names);
  }

  RunResult run(std::ostream* err = nullptr) const {
    RunOptions o;
    o.clock = [] { return DateTime{2024, 3, 5, 9, 7, 3}; };
    // Takes the error text when the caller passes no stream; it must outlive the run call below.
    std::ostringstream sink;
    o.error_stream = err ? err : &sink;
    return korven::run(path("NAMES.dat"), o);
  }

  std::string report() const { return read_file(path("report.out")); }
  std::vector<std::string> report_lines() const { return split_lines(report()); }
  std::vector<std::string> monitor_lines() const {
    return split_lines(read_file(path("monitor.mon")));
  }
  std::string plot() const { return read_file(path("plot.plt")); }

 private:
  std::filesystem::path dir_;
};

// Index of the first line equal to `line` at or after `from`, or -1.
inline int find_line(const std::vector<std::string>& lines, const std::string& line,
                     std::size_t from = 0) {
  for (std::size_t i = from; i < lines.size(); ++i) {
    if (lines[i] == line) return static_cast<int>(i);
  }
  return -1;
}

inline int count_lines(const std::vector<std::string>& lines, const std::string& line) {
  int n = 0;
  for (const auto& l : lines) n += (l == line) ? 1 : 0;
  return n;
}

}  // namespace korven::testing

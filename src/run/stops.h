#pragma once
// The two ways a run ends early.

#include <exception>
#include <optional>
#include <string>

namespace korven {

// An error in the input, already reported: the run goes on to END OF ANALYSIS.
// A quiet stop (a negative iteration limit asks for the echo only) is no error.
class AnalysisStop : public std::exception {
 public:
  explicit AnalysisStop(bool is_error = true) : is_error_(is_error) {}
  bool is_error() const { return is_error_; }
  const char* what() const noexcept override { return "analysis stopped on an input error"; }

 private:
  bool is_error_;
};

// A condition the run cannot continue from: the run ends without END OF
// ANALYSIS, and through the C entry point the process ends with the code.
class RunStop : public std::exception {
 public:
  explicit RunStop(std::optional<std::string> code) : code_(std::move(code)) {}
  const std::optional<std::string>& code() const { return code_; }
  const char* what() const noexcept override { return "run stop"; }

 private:
  std::optional<std::string> code_;
};

}  // namespace korven

#pragma once
// An output channel: a text file written line by line with CRLF line ends.
// A line stays open until end_line(), so several writes can build one line.

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

namespace korven {

class OutChannel {
 public:
  OutChannel() = default;
  ~OutChannel();
  OutChannel(const OutChannel&) = delete;
  OutChannel& operator=(const OutChannel&) = delete;
  OutChannel(OutChannel&& other) noexcept;
  OutChannel& operator=(OutChannel&& other) noexcept;

  // Opens an existing file and empties it; never creates one. Returns false
  // (with errno set by the system) when the file is missing or unwritable.
  bool open_existing(const std::string& path);
  // Whether open_existing would succeed, without emptying the file.
  static bool can_open_existing(const std::string& path);
  // Keeps everything in memory; text() returns it. Used by tests and hand-offs.
  void open_memory();
  // Open, but drops everything written: a text nobody asked for costs nothing.
  void open_discarding();
  // Flushes, ends an open line and closes the file. Closing a closed channel does nothing.
  void close();

  bool is_open() const { return file_ != nullptr || memory_ || discarding_; }
  bool discarding() const { return discarding_; }

  // The line under construction.
  std::string& line() { return line_; }
  void append(std::string_view s) { line_ += s; }
  void append(std::size_t count, char c) { line_.append(count, c); }
  bool line_open() const { return line_open_; }
  void mark_line_open() { line_open_ = true; }
  // Ends the current line (an empty one when nothing was appended).
  void end_line();

  // Everything written so far (memory channels, or a file channel before flushing).
  const std::string& text() const { return done_; }
  // Hands over everything written so far and empties the channel's store.
  std::string release_text() { return std::move(done_); }
  void flush();

  // The last error message written, kept even by a discarding channel, so that a
  // run whose report nobody asked for can still say why it stopped.
  void keep_error(std::string text) { error_ = std::move(text); }
  const std::string& last_error() const { return error_; }

 private:
  std::FILE* file_ = nullptr;
  bool memory_ = false;
  bool discarding_ = false;
  bool line_open_ = false;
  std::string line_;
  std::string done_;
  std::string error_;
};

}  // namespace korven

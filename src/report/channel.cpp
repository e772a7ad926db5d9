/*
 * Collects text in two stages: the open line grows in line_, and end_line moves it with its line
 * end into done_. A file channel writes done_ out once it is large enough, on flush and on close;
 * a memory channel keeps it, and a discarding one drops each line. Every open call closes the
 * channel first, so one object can be reused.
 */
#include "report/channel.h"

#include <filesystem>
#include <utility>

namespace korven {

namespace {
constexpr std::size_t kFlushThreshold = 1 << 16;
}

OutChannel::~OutChannel() {
  close();
}

OutChannel::OutChannel(OutChannel&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)),
      memory_(std::exchange(other.memory_, false)),
      discarding_(std::exchange(other.discarding_, false)),
      line_open_(std::exchange(other.line_open_, false)),
      line_(std::move(other.line_)),
      done_(std::move(other.done_)),
      error_(std::move(other.error_)) {}

OutChannel& OutChannel::operator=(OutChannel&& other) noexcept {
  if (this != &other) {
    // Pending text of the old file must be written before its handle is replaced.
    close();
    file_ = std::exchange(other.file_, nullptr);
    memory_ = std::exchange(other.memory_, false);
    discarding_ = std::exchange(other.discarding_, false);
    line_open_ = std::exchange(other.line_open_, false);
    line_ = std::move(other.line_);
    done_ = std::move(other.done_);
    error_ = std::move(other.error_);
  }
  return *this;
}

bool OutChannel::can_open_existing(const std::string& path) {
  // "r+" fails on a missing file, so the engine never creates one.
  std::FILE* f = std::fopen(path.c_str(), "r+b");
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

bool OutChannel::open_existing(const std::string& path) {
  close();
  // The probe must come first, because "wb" would create a missing file.
  if (!can_open_existing(path)) return false;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  file_ = f;
  done_.clear();
  line_.clear();
  line_open_ = false;
  return true;
}

void OutChannel::open_memory() {
  close();
  // Set after close(), which resets both mode flags.
  memory_ = true;
  done_.clear();
  line_.clear();
  line_open_ = false;
}

void OutChannel::open_discarding() {
  close();
  discarding_ = true;
  done_.clear();
  line_.clear();
  line_open_ = false;
}

void OutChannel::end_line() {
  if (discarding_) {
    line_.clear();
    line_open_ = false;
    return;
  }
  done_ += line_;
  done_ += "\r\n";
  line_.clear();
  line_open_ = false;
  // Only whole lines reach the file, so a flush leaves an open line in line_.
  if (file_ != nullptr && done_.size() >= kFlushThreshold) flush();
}

void OutChannel::flush() {
  if (file_ == nullptr) return;
  if (!done_.empty()) {
    std::fwrite(done_.data(), 1, done_.size(), file_);
    done_.clear();
  }
  std::fflush(file_);
}

void OutChannel::close() {
  // An opened line without text still gets its line end. done_ outlives the close of a memory
  // channel.
  if (line_open_ || !line_.empty()) end_line();
  if (file_ != nullptr) {
    flush();
    std::fclose(file_);
    file_ = nullptr;
  }
  memory_ = false;
  discarding_ = false;
}

}  // namespace korven

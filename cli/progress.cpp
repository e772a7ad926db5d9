/*
 * Draws the bar over itself with a carriage return and no newline; `drawn_` lets clear() write
 * nothing when no bar is showing.
 */
#include "progress.h"

#include <ostream>
#include <string>

namespace korven::cli {

namespace {
constexpr int kBarWidth = 30;
}

ProgressBar::ProgressBar(std::ostream& out, int total, bool enabled)
    : out_(out), total_(total), enabled_(enabled && total > 0) {}

void ProgressBar::show(int done) {
  if (!enabled_) return;
  // Rounds down: 7 of 20 fills 10 places. The constructor's test keeps total_ from being zero
  // here.
  const int filled = done * kBarWidth / total_;
  std::string bar = "\r[";
  bar.append(static_cast<std::size_t>(filled), '#');
  bar.append(static_cast<std::size_t>(kBarWidth - filled), '.');
  bar += "] " + std::to_string(done) + "/" + std::to_string(total_);
  out_ << bar << std::flush;
  drawn_ = true;
}

void ProgressBar::clear() {
  if (!drawn_) return;
  // Back to the start of the line and erase it.
  out_ << "\r\x1b[2K" << std::flush;
  drawn_ = false;
}

}  // namespace korven::cli

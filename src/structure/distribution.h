#pragma once
// How a value given for a station range is spread over the stations: linear
// between the two ends, with half values at both end stations, so that a
// station shared by two adjacent ranges gets the average of both.

#include <array>
#include <cstddef>

#include "model/stations.h"

namespace korven {

template <std::size_t K>
using RangeValues = std::array<double, K>;

template <std::size_t K>
using RangeTargets = std::array<StationArray<double>*, K>;

// Adds the values of a range FROM..TO to the targets. Returns false, and adds
// nothing, when TO lies above FROM.
template <std::size_t K>
bool distribute_range(const RangeTargets<K>& targets, int from, int to,
                      const RangeValues<K>& at_from, const RangeValues<K>& at_to) {
  const int length = to - from;
  if (length < 0) return false;
  if (length == 0) {
    for (std::size_t k = 0; k < K; ++k) (*targets[k])[from] += at_from[k];
    return true;
  }
  for (std::size_t k = 0; k < K; ++k) {
    StationArray<double>& target = *targets[k];
    auto value = [&](int s) { return at_from[k] + (at_to[k] - at_from[k]) * (s - from) / length; };
    for (int s = from; s <= to; ++s) target[s] += value(s);
    target[from] += -0.5 * value(from);
    target[to] += -0.5 * value(to);
  }
  return true;
}

// The records of one group in input order. A record with code 1 stands alone;
// one with code 2 opens a range that the next record closes at its TO with its
// values, and a closing record with code 2 opens the next range there.
template <std::size_t K>
class RangeChain {
 public:
  explicit RangeChain(const RangeTargets<K>& targets) : targets_(targets) {}

  // Returns false when a range's TO lies above its FROM.
  bool add(int code, int from, int to, const RangeValues<K>& values) {
    bool in_order = true;
    if (open_) {
      in_order = distribute_range(targets_, start_, to, start_values_, values);
      open_ = false;
      if (code == 2) open_at(to, values);
    } else if (code == 2) {
      open_at(from, values);
    } else {
      in_order = distribute_range(targets_, from, to, values, values);
    }
    return in_order;
  }

  // A code-2 record still waits for the record that ends its range.
  bool open() const { return open_; }

 private:
  void open_at(int station, const RangeValues<K>& values) {
    open_ = true;
    start_ = station;
    start_values_ = values;
  }

  RangeTargets<K> targets_;
  bool open_ = false;
  int start_ = 0;
  RangeValues<K> start_values_{};
};

}  // namespace korven

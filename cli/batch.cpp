/*
 * Runs a job over many inputs and prints their lines in input order, whatever order they finish
 * in. Workers take indices from an atomic counter and store each result under the mutex, while the
 * calling thread waits on the condition variable, prints and draws the bar.
 */
#include "batch.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <thread>

#include "progress.h"

namespace korven::cli {

ExitStatus worst_status(const std::vector<InputRun>& runs) {
  ExitStatus worst = ExitStatus::Ok;
  for (const InputRun& r : runs) worst = worse(worst, r.status);
  return worst;
}

// hardware_concurrency() may return 0 when the count is unknown, hence the floor of 1.
int default_jobs() {
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

std::vector<InputRun> run_batch(const std::vector<std::filesystem::path>& inputs,
                                const InputJob& job, const BatchSettings& settings,
                                std::ostream& out, std::ostream& err) {
  const std::size_t count = inputs.size();
  std::vector<InputRun> runs(count);
  std::vector<char> finished(count, 0);
  std::mutex mutex;
  std::condition_variable changed;
  std::atomic<std::size_t> next{0};

  // The job runs outside the lock; only storing its result is serialised. finished[i] is set after
  // runs[i] under the same lock, so a set flag means a complete run.
  const auto worker = [&] {
    for (std::size_t i = next++; i < count; i = next++) {
      InputRun r = job(inputs[i]);
      const std::lock_guard lock(mutex);
      runs[i] = std::move(r);
      finished[i] = 1;
      changed.notify_one();
    }
  };
  // No more threads than inputs: 8 jobs for 3 inputs give 3 threads.
  const auto threads_wanted = static_cast<std::size_t>(
      std::clamp<long long>(settings.jobs, 1, static_cast<long long>(count)));
  // With one job everything runs on the calling thread; with more, the
  // calling thread only prints.
  std::vector<std::thread> threads;
  if (threads_wanted > 1) {
    for (std::size_t t = 0; t < threads_wanted; ++t) threads.emplace_back(worker);
  }

  ProgressBar bar(err, static_cast<int>(count), settings.progress);
  std::size_t printed = 0;
  std::size_t done = 0;
  // Prints the unbroken run of finished inputs from `printed` on. If input 2 finishes first, only
  // the bar moves; once 0 and 1 are done, 2 follows them. The lock is released during output so
  // that workers can store results meanwhile; the reference stays valid because `runs` is never
  // resized.
  const auto print_ready = [&](std::unique_lock<std::mutex>& lock) {
    while (printed < count && finished[printed]) {
      const InputRun& r = runs[printed++];
      lock.unlock();
      bar.clear();
      out << r.out << std::flush;
      err << r.err << std::flush;
      lock.lock();
    }
    done = static_cast<std::size_t>(std::count(finished.begin(), finished.end(), 1));
    lock.unlock();
    bar.show(static_cast<int>(done));
    lock.lock();
  };

  if (threads.empty()) {
    for (std::size_t i = 0; i < count; ++i) {
      runs[i] = job(inputs[i]);
      finished[i] = 1;
      std::unique_lock lock(mutex);
      print_ready(lock);
    }
  } else {
    std::unique_lock lock(mutex);
    while (printed < count) {
      // Comparing with `done` also catches a run that finished while print_ready() had the lock
      // released, when its notification found nobody waiting.
      changed.wait(lock, [&] {
        const auto now = static_cast<std::size_t>(std::count(finished.begin(), finished.end(), 1));
        return now != done || (printed < count && finished[printed]);
      });
      print_ready(lock);
    }
    lock.unlock();
    // The workers refer to locals of this function, so they must end before it returns.
    for (std::thread& t : threads) t.join();
  }
  bar.clear();
  return runs;
}

}  // namespace korven::cli

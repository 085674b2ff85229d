// Checking a whole range of cases on every core.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace brisol::testing {

// Calls check(first, last) for consecutive slices of [0, total) on every
// core; check returns a description of each mismatch it finds. Returns the
// first few, and stops handing out slices once they are found. Slices are
// handed out in turn, so that a range whose cases cost more in some parts
// than in others keeps every thread busy.
template <typename Check>
std::vector<std::string> mismatches_over(std::uint64_t total, const Check& check) {
  constexpr std::uint64_t kChunk = std::uint64_t{1} << 20;
  constexpr std::size_t kShown = 5;
  std::atomic<std::uint64_t> next{0};
  std::atomic<std::size_t> found{0};
  std::mutex shown_mutex;
  std::vector<std::string> shown;
  const auto work = [&] {
    for (std::uint64_t first = next.fetch_add(kChunk); first < total && found.load() < kShown;
         first = next.fetch_add(kChunk)) {
      for (const std::string& text : check(first, std::min(total, first + kChunk))) {
        found.fetch_add(1);
        const std::lock_guard<std::mutex> lock(shown_mutex);
        if (shown.size() < kShown) shown.push_back(text);
      }
    }
  };
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < std::max(2u, std::thread::hardware_concurrency()); ++t) {
    threads.emplace_back(work);
  }
  for (std::thread& thread : threads) thread.join();
  return shown;
}

}  // namespace brisol::testing

// Every one of the 2^32 binary32 bit patterns through the "F13.5" editor,
// compared with the oracle's text, on all cores.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "records/real_field.h"
#include "tests/support/oracles.h"

namespace brisol::testing {
namespace {

TEST(RealFieldExhaustive, EveryBinary32ValueInF13Point5MatchesTheOracle) {
  constexpr std::uint64_t kPatterns = std::uint64_t{1} << 32;
  constexpr std::uint64_t kChunk = std::uint64_t{1} << 20;
  constexpr std::int32_t kWidth = 13;
  constexpr std::int32_t kDecimals = 5;
  constexpr std::size_t kShown = 5;

  std::atomic<std::uint64_t> next{0};
  std::atomic<std::uint64_t> mismatch_count{0};
  std::mutex shown_mutex;
  std::vector<std::string> shown;

  const auto work = [&] {
    char actual[kWidth];
    char expected[kWidth];
    // Chunks are handed out in turn: the cost per value differs a lot
    // between exponents, so fixed slices would leave threads idle.
    for (std::uint64_t start = next.fetch_add(kChunk); start < kPatterns;
         start = next.fetch_add(kChunk)) {
      for (std::uint64_t pattern = start; pattern < start + kChunk; ++pattern) {
        const auto bits = static_cast<std::uint32_t>(pattern);
        const auto value = std::bit_cast<float>(bits);
        records::write_real_field(actual, kWidth, kDecimals, value);
        real_field_text_into(expected, value, kWidth, kDecimals);
        if (std::memcmp(actual, expected, kWidth) != 0 &&
            mismatch_count.fetch_add(1) < kShown) {
          std::ostringstream text;
          text << "bits 0x" << std::hex << bits << " (" << std::hexfloat << value << "): \""
               << std::string(actual, kWidth) << "\", oracle \""
               << std::string(expected, kWidth) << "\"";
          const std::lock_guard<std::mutex> lock(shown_mutex);
          shown.push_back(text.str());
        }
      }
      if (mismatch_count.load() >= kShown) {
        return;  // enough to go on; stop early
      }
    }
  };

  const unsigned thread_count = std::max(2u, std::thread::hardware_concurrency());
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < thread_count; ++t) {
    threads.emplace_back(work);
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  for (const std::string& text : shown) {
    ADD_FAILURE() << text;
  }
  EXPECT_EQ(mismatch_count.load(), 0u);
}

}  // namespace
}  // namespace brisol::testing

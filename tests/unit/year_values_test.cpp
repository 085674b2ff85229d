// FRACYR and ELAPYR bit for bit against the exact-rational oracle over whole
// ranges of inputs, and against the machine's own 64-bit-significand
// arithmetic where it has one.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cfenv>
#include <cfloat>
#include <cstdint>
#include <functional>
#include <limits>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "driver/year_values.h"
#include "host/os.h"
#include "tests/support/oracles.h"

namespace brisol::testing {
namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kJdbase = 2415021;

std::uint32_t bits_of(float f) { return std::bit_cast<std::uint32_t>(f); }

// A small random generator seeded per index, so that every index gives the
// same inputs on every run, whichever thread takes it (splitmix64).
struct IndexRandom {
  using result_type = std::uint64_t;
  std::uint64_t state;
  static constexpr result_type min() { return 0; }
  static constexpr result_type max() { return UINT64_MAX; }
  result_type operator()() {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
  }
};

// Mismatches found by several threads: the count and the first few texts.
class Mismatches {
 public:
  void add(const std::string& text) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (texts_.size() < 5) {
      texts_.push_back(text);
    }
    ++count_;
  }
  void report() const {
    for (const std::string& text : texts_) {
      ADD_FAILURE() << text;
    }
    EXPECT_EQ(count_, 0u) << "mismatches in all";
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> texts_;
  std::uint64_t count_ = 0;
};

// Runs body(i) for every i in [0, count) on all cores, in chunks handed out
// in turn so that no thread is left with the slow end of a range.
void for_each_index_in_parallel(std::uint64_t count,
                                const std::function<void(std::uint64_t)>& body) {
  constexpr std::uint64_t kChunk = 1 << 16;
  std::atomic<std::uint64_t> next{0};
  const unsigned thread_count = std::max(2u, std::thread::hardware_concurrency());
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < thread_count; ++t) {
    threads.emplace_back([&] {
      for (std::uint64_t start = next.fetch_add(kChunk); start < count;
           start = next.fetch_add(kChunk)) {
        const std::uint64_t end = std::min(count, start + kChunk);
        for (std::uint64_t i = start; i < end; ++i) {
          body(i);
        }
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
}

void check_fractional_year(std::int32_t month, std::int32_t year, Mismatches& mismatches) {
  const float actual = fractional_year(month, year);
  const float expected = exact_fractional_year(month, year);
  if (bits_of(actual) != bits_of(expected)) {
    std::ostringstream text;
    text << "FRACYR month " << month << " year " << year << ": " << std::hexfloat << actual
         << ", exact " << expected;
    mismatches.add(text.str());
  }
}

void check_elapsed_years(std::int32_t jdmid, std::int32_t jdbase, Mismatches& mismatches) {
  const float actual = elapsed_years(jdmid, jdbase);
  const float expected = exact_elapsed_years(jdmid, jdbase);
  if (bits_of(actual) != bits_of(expected)) {
    std::ostringstream text;
    text << "ELAPYR jdmid " << jdmid << " jdbase " << jdbase << ": " << std::hexfloat << actual
         << ", exact " << expected;
    mismatches.add(text.str());
  }
}

TEST(YearValues, GiveTheWorkedValues) {
  // FRACYR for MONTH 1, YEAR 2000: 1200.5 / 12 = 100.041666... -> 100.04166412353516.
  EXPECT_EQ(bits_of(fractional_year(1, 2000)), bits_of(0x1.902aaap+6f));
  // ELAPYR for it: 36538 / 365.25 = 100.035592... -> 100.03559112548828.
  EXPECT_EQ(bits_of(elapsed_years(2451559, kJdbase)), bits_of(0x1.902472p+6f));
  // MONTH 1, YEAR 1900: 0.5 / 12 -> 0.0416666679; 14 / 365.25 -> 0.0383299105.
  EXPECT_EQ(bits_of(fractional_year(1, 1900)), bits_of(0x1.555556p-5f));
  EXPECT_EQ(bits_of(elapsed_years(2415035, kJdbase)), bits_of(0x1.39ffa6p-5f));
  // MONTH 2, YEAR 1950: 601.5 / 12 = 50.125 exactly.
  EXPECT_EQ(bits_of(fractional_year(2, 1950)), bits_of(50.125f));
  // MONTH 0, YEAR 0: -22800.5 / 12 -> -1900.0416259765625;
  // (1721044 - 2415021) / 365.25 -> -1900.0054931640625.
  EXPECT_EQ(bits_of(fractional_year(0, 0)), bits_of(-0x1.db02aap+10f));
  EXPECT_EQ(bits_of(elapsed_years(1721044, kJdbase)), bits_of(-0x1.db005ap+10f));
  // No elapsed time is +0, not -0.
  EXPECT_EQ(bits_of(elapsed_years(kJdbase, kJdbase)), 0u);
  EXPECT_EQ(bits_of(elapsed_years(kMin, kMin)), 0u);
}

// The values come from the machine's binary64 arithmetic rounding to
// nearest, which the start of a run sets through the system layer whatever
// rounding the program was started with.
TEST(YearValues, MatchTheExactValuesOnceTheFloatingPointModeIsSetFromAnyRounding) {
  for (const int rounding : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    ASSERT_EQ(std::fesetround(rounding), 0);
    host::native_os().set_floating_point_mode();
    Mismatches mismatches;
    std::uniform_int_distribution<std::int32_t> any(kMin, kMax);
    IndexRandom random{static_cast<std::uint64_t>(rounding)};
    for (int i = 0; i < 20000; ++i) {
      check_fractional_year(any(random), any(random), mismatches);
      check_elapsed_years(any(random), i % 2 == 0 ? kJdbase : any(random), mismatches);
    }
    std::fesetround(FE_TONEAREST);
    mismatches.report();
  }
}

TEST(YearValues, FractionalYearMatchesTheExactValueForEveryMonthAndYearOfAWideGrid) {
  constexpr std::int32_t kFirstMonth = -1000, kLastMonth = 1000;
  constexpr std::int32_t kFirstYear = -10000, kLastYear = 10000;
  constexpr std::uint64_t kMonths = kLastMonth - kFirstMonth + 1;
  constexpr std::uint64_t kYears = kLastYear - kFirstYear + 1;
  Mismatches mismatches;
  for_each_index_in_parallel(kMonths * kYears, [&mismatches](std::uint64_t i) {
    check_fractional_year(kFirstMonth + static_cast<std::int32_t>(i % kMonths),
                          kFirstYear + static_cast<std::int32_t>(i / kMonths), mismatches);
  });
  mismatches.report();
}

TEST(YearValues, FractionalYearMatchesTheExactValueForAnythingANineColumnFieldHolds) {
  // What a 9-column field can hold, and the ends of the 32-bit range that
  // the function accepts as well.
  const std::vector<std::int32_t> edges = {kMin, kMin + 1, -99999999, -99999998, -1, 0, 1,
                                           12, 13, 1900, 2022, 999999998, 999999999, kMax};
  Mismatches mismatches;
  for (const std::int32_t month : edges) {
    for (const std::int32_t year : edges) {
      check_fractional_year(month, year, mismatches);
    }
  }
  constexpr std::uint64_t kCount = 8'000'000;
  for_each_index_in_parallel(kCount, [&mismatches](std::uint64_t i) {
    IndexRandom random{i};
    std::uniform_int_distribution<std::int32_t> field(-99999999, 999999999);
    check_fractional_year(field(random), field(random), mismatches);
  });
  mismatches.report();
}

TEST(YearValues, ElapsedYearsMatchesTheExactValueOverAWideRangeAndAllOf32Bits) {
  Mismatches mismatches;
  // Every day number within 2^24 days of 1 January 1900.
  constexpr std::int64_t kReach = std::int64_t{1} << 24;
  for_each_index_in_parallel(2 * kReach + 1, [&mismatches](std::uint64_t i) {
    check_elapsed_years(static_cast<std::int32_t>(kJdbase - kReach + static_cast<std::int64_t>(i)),
                        kJdbase, mismatches);
  });
  const std::vector<std::int32_t> edges = {kMin, kMin + 1, -1, 0, 1, kJdbase, kMax - 1, kMax};
  for (const std::int32_t jdmid : edges) {
    for (const std::int32_t jdbase : edges) {
      check_elapsed_years(jdmid, jdbase, mismatches);
    }
  }
  constexpr std::uint64_t kCount = 8'000'000;
  for_each_index_in_parallel(kCount, [&mismatches](std::uint64_t i) {
    IndexRandom random{i};
    std::uniform_int_distribution<std::int32_t> any(kMin, kMax);
    const std::int32_t jdmid = any(random);
    check_elapsed_years(jdmid, i % 2 == 0 ? kJdbase : any(random), mismatches);
  });
  mismatches.report();
}

// On an x87 machine long double is the 64-bit-significand format: the
// values must be what its division followed by a store to binary32 gives.
TEST(YearValues, AgreeWithTheMachinesExtendedArithmeticWhereItHasOne) {
  if constexpr (LDBL_MANT_DIG != 64) {
    GTEST_SKIP() << "long double has no 64-bit significand here";
  } else {
    Mismatches mismatches;
    constexpr std::uint64_t kCount = 4'000'000;
    for_each_index_in_parallel(kCount, [&mismatches](std::uint64_t i) {
      IndexRandom random{i ^ 0x5eedu};
      std::uniform_int_distribution<std::int32_t> any(kMin, kMax);
      std::uniform_int_distribution<std::int32_t> field(-99999999, 999999999);
      const std::int32_t month = i % 2 == 0 ? field(random) : any(random);
      const std::int32_t year = i % 2 == 0 ? field(random) : any(random);
      const std::int64_t n = 24 * (std::int64_t{year} - 1900) + 2 * std::int64_t{month} - 1;
      const auto t = static_cast<float>(static_cast<long double>(n) / 2.0L);
      const auto fracyr = static_cast<float>(static_cast<long double>(t) / 12.0L);
      if (bits_of(fractional_year(month, year)) != bits_of(fracyr)) {
        mismatches.add("FRACYR month " + std::to_string(month) + " year " + std::to_string(year));
      }
      const std::int32_t jdmid = any(random);
      const auto elapyr = static_cast<float>(
          static_cast<long double>(std::int64_t{jdmid} - kJdbase) / 365.25L);
      if (bits_of(elapsed_years(jdmid, kJdbase)) != bits_of(elapyr)) {
        mismatches.add("ELAPYR jdmid " + std::to_string(jdmid));
      }
    });
    mismatches.report();
  }
}

}  // namespace
}  // namespace brisol::testing

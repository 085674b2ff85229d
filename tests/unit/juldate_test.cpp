// JULDATE against std::chrono's calendar over every real date of years 1 to
// 2999, and against the formula in 128-bit arithmetic over the whole 32-bit
// input space.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "driver/juldate.h"
#include "tests/support/oracles.h"

namespace brisol::testing {
namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

std::int32_t juldate(std::int32_t day, std::int32_t month, std::int32_t year) {
  std::int32_t result = 12345;
  JULDATE(day, month, year, result);
  return result;
}

// The exact formula value, or -2147483648 when it leaves the 32-bit range.
std::int32_t expected_result(std::int32_t day, std::int32_t month, std::int32_t year) {
  const auto exact = exact_julian_formula(day, month, year);
  return exact < kMin || exact > kMax ? kMin : static_cast<std::int32_t>(exact);
}

TEST(Juldate, MatchesTheCalendarOnEveryDayOfTheYears1To2999) {
  int mismatches = 0;
  for (int year = 1; year <= 2999; ++year) {
    for (unsigned month = 1; month <= 12; ++month) {
      const unsigned last =
          static_cast<unsigned>(std::chrono::year_month_day_last{
              std::chrono::year{year}, std::chrono::month_day_last{std::chrono::month{month}}}
                                    .day());
      for (unsigned day = 1; day <= last; ++day) {
        const std::int64_t expected = calendar_julian_day(year, month, day);
        const std::int32_t actual = juldate(static_cast<std::int32_t>(day),
                                            static_cast<std::int32_t>(month), year);
        if (actual != expected && ++mismatches <= 5) {
          ADD_FAILURE() << year << "-" << month << "-" << day << ": JULDATE " << actual
                        << ", calendar " << expected;
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(Juldate, MatchesTheExactFormulaOverThe32BitRange) {
  std::vector<std::int32_t> edges = {kMin, kMin + 1, -99999999, -5850000, -1, 0, 1, 12, 13,
                                     5850000, 999999999, kMax - 1, kMax};
  int mismatches = 0;
  const auto check = [&mismatches](std::int32_t day, std::int32_t month, std::int32_t year) {
    const std::int32_t expected = expected_result(day, month, year);
    const std::int32_t actual = juldate(day, month, year);
    if (actual != expected && ++mismatches <= 5) {
      ADD_FAILURE() << "day " << day << " month " << month << " year " << year << ": JULDATE "
                    << actual << ", formula " << expected;
    }
  };
  for (const std::int32_t day : edges) {
    for (const std::int32_t month : edges) {
      for (const std::int32_t year : edges) {
        check(day, month, year);
      }
    }
  }
  std::mt19937_64 random(20240515);
  std::uniform_int_distribution<std::int32_t> any(kMin, kMax);
  for (int i = 0; i < 1'000'000; ++i) {
    check(any(random), any(random), any(random));
  }
  // Triples whose results straddle both ends of the 32-bit range, where a
  // 32-bit intermediate or a missing range check would show.
  std::uniform_int_distribution<std::int32_t> near_the_ends(-5'900'000, 5'900'000);
  std::uniform_int_distribution<std::int32_t> modest(-100'000, 100'000);
  for (int i = 0; i < 1'000'000; ++i) {
    check(i % 2 == 0 ? modest(random) : any(random) / 64, modest(random), near_the_ends(random));
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(Juldate, GivesTheWorkedValues) {
  struct Case {
    std::int32_t day, month, year, result;
  };
  const Case cases[] = {
      {1, 1, 1900, 2415021},         {15, 1, 1900, 2415035},
      {1, 1, 2000, 2451545},         {15, 1, 2000, 2451559},
      {15, 12, 1999, 2451528},       {15, 1, 2022, 2459595},
      {0, 1, 1900, 2415020},         {15, 13, 1999, 2451559},
      {15, 0, 2000, 2451529},        {15, 1, 0, 1721074},
      {15, 3, -1, 1720768},          {15, 1, 5850000, 2138389699},
      {15, 1, 999999999, kMin},      {15, 999999999, 2000, kMin},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(juldate(c.day, c.month, c.year), c.result)
        << "day " << c.day << " month " << c.month << " year " << c.year;
  }
}

}  // namespace
}  // namespace brisol::testing

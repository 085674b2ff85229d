#pragma once

#include <cstdint>
#include <limits>

namespace brisol {

// The Julian day number of day/month/year, proleptic Gregorian with a year 0:
// 1 January 1900 is 2415021. Any values go through the same formula, with
// every quotient truncated toward zero; a result outside the 32-bit range is
// -2147483648.
//
// Every intermediate is a 64-bit integer, wide enough for any 32-bit day,
// month and year (367 × year alone can leave the 32-bit range while the sum
// stays inside it: 15 January of year 5850000 is 2138389699). Every quotient
// truncates toward zero: year -1, month 3 has (year + (month - 9) / 7) / 100
// = (-1 + 0) / 100 = 0, not -1.
//
// Defined here, as a formula without effects: where a caller passes
// constants, as the driver does for the base date, the compiler can work the
// result out once.
inline void JULDATE(const std::int32_t& day, const std::int32_t& month, const std::int32_t& year,
                    std::int32_t& result) {
  const std::int64_t d = day;
  const std::int64_t m = month;
  const std::int64_t y = year;
  const std::int64_t a = (275 * m) / 9;
  const std::int64_t b = (7 * (y + (m + 9) / 12)) / 4;
  const std::int64_t c = (y + (m - 9) / 7) / 100;
  const std::int64_t e = (3 * (c + 1)) / 4;
  const std::int64_t j = a + (367 * y - b) - e + d + 1721029;
  // j is in the 32-bit range exactly when it survives the narrowing.
  const auto narrowed = static_cast<std::int32_t>(j);
  result = narrowed == j ? narrowed : std::numeric_limits<std::int32_t>::min();
}

}  // namespace brisol

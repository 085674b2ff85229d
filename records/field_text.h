// Small pieces shared by the field editors: blanking a field and writing the
// decimal digits of a number into it from the right.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "common/decimal_digits.h"
// An editor that a write statement calls with its field's width as a
// constant is part of its caller (BRISOL_USUAL_PATH), so that the compiler
// fits it to that width.
#include "common/usual_and_rare_paths.h"

namespace brisol::records::detail {

// Sets the `width` characters at `field` to `c`. A field of up to 16
// columns takes two overlapping stores of the widest piece that fits (9
// columns: 8 from the first and 8 from the second column), rather than a
// call; a wider one calls memset.
inline void fill(char* field, std::int32_t width, char c) {
  const auto n = static_cast<std::size_t>(width < 0 ? 0 : width);
  const auto byte = static_cast<unsigned char>(c);
  if (n >= 8) {
    if (n > 16) {
      std::memset(field, c, n);
      return;
    }
    const std::uint64_t eight = 0x0101010101010101u * byte;
    std::memcpy(field, &eight, 8);
    std::memcpy(field + n - 8, &eight, 8);
  } else if (n >= 4) {
    const std::uint32_t four = 0x01010101u * byte;
    std::memcpy(field, &four, 4);
    std::memcpy(field + n - 4, &four, 4);
  } else if (n >= 1) {
    field[0] = c;
    field[n / 2] = c;
    field[n - 1] = c;
  }
}

inline constexpr std::uint64_t kPowersOfTen[20] = {1u,
                                                   10u,
                                                   100u,
                                                   1'000u,
                                                   10'000u,
                                                   100'000u,
                                                   1'000'000u,
                                                   10'000'000u,
                                                   100'000'000u,
                                                   1'000'000'000u,
                                                   10'000'000'000u,
                                                   100'000'000'000u,
                                                   1'000'000'000'000u,
                                                   10'000'000'000'000u,
                                                   100'000'000'000'000u,
                                                   1'000'000'000'000'000u,
                                                   10'000'000'000'000'000u,
                                                   100'000'000'000'000'000u,
                                                   1'000'000'000'000'000'000u,
                                                   10'000'000'000'000'000'000u};

// The number of decimal digits of v, 1 for 0. log10(2) is close to
// 1233 / 4096, so bit_width(v) × 1233 / 4096 is the number of digits or one
// less, and one comparison with a power of ten tells which:
// 99 has 7 bits, 7 × 1233 / 4096 = 2, and 99 < 10^2, so 2 digits.
// Setting the lowest bit changes no digit count (10^k - 1 is odd already)
// and gives 0 its one digit.
inline std::int32_t decimal_length(std::uint64_t v) {
  v |= 1;
  const auto t = static_cast<std::int32_t>((std::bit_width(v) * 1233) >> 12);
  return t + (v < kPowersOfTen[t] ? 0 : 1);
}

// Two digits of `pair` (below 100) at `at`, a leading zero kept.
BRISOL_USUAL_PATH void put_pair(std::uint32_t pair, char* at) {
  std::memcpy(at, kDigitPairs + static_cast<std::size_t>(pair) * 2, 2);
}

// The leftmost pair of a number: `pair` (below 100) at `at` from
// kBlankLedPairs, then for a negative number "-" just before its first
// digit, which is one column on for a single digit: -7 is " 7" and "-" over
// the blank, -42 is "42" and "-" before `at`.
BRISOL_USUAL_PATH void put_leading_pair(std::uint32_t pair, char* at, bool negative) {
  std::memcpy(at, kBlankLedPairs + static_cast<std::size_t>(pair) * 2, 2);
  if (negative) at[pair < 10 ? 0 : -1] = '-';
}

// Writes v (below 10^8) so that its last digit lands just before `end`,
// "-" before the first when `negative`, over columns that are blank
// already. It writes whole pairs of columns, as many as v has pairs of
// digits counted from the right (1 to 4), found by comparisons rather than
// a count of digits; the leftmost pair comes from kBlankLedPairs, so an odd
// number of digits costs no extra step, its blank falling on a column that
// is blank anyway: 1900 is "19" "00", 2451559 is " 2" "45" "15" "59", 7 is
// " 7" and 0 is " 0". So the caller must leave room for an even number of
// columns and the sign: 9 before `end` for any v, or 2 × the pairs of the
// largest v it passes and one more.
BRISOL_USUAL_PATH void put_blank_led_digits(std::uint32_t v, char* end, bool negative) {
  if (v < 10'000) {
    if (v < 100) {
      put_leading_pair(v, end - 2, negative);
      return;
    }
    const std::uint32_t high = v / 100;
    put_pair(v - high * 100, end - 2);
    put_leading_pair(high, end - 4, negative);
    return;
  }
  const std::uint32_t high = v / 10'000;
  const std::uint32_t low = v - high * 10'000;
  const std::uint32_t low_high = low / 100;
  put_pair(low_high, end - 4);
  put_pair(low - low_high * 100, end - 2);
  if (high < 100) {
    put_leading_pair(high, end - 6, negative);
    return;
  }
  const std::uint32_t high_high = high / 100;
  put_pair(high - high_high * 100, end - 6);
  put_leading_pair(high_high, end - 8, negative);
}

}  // namespace brisol::records::detail

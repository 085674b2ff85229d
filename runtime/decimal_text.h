// Decimal text of an integer into a caller's buffer, without allocation.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/decimal_digits.h"

namespace brisol::runtime {

// Enough room for any 64-bit value with its sign.
inline constexpr std::size_t kMaxDecimalLength = 20;

// Writes `value` as decimal text, "-" before a negative one, and returns the
// number of characters: -1 gives "-1" (2).
inline std::size_t format_decimal(std::int64_t value, char (&out)[kMaxDecimalLength]) {
  char scratch[kMaxDecimalLength];
  char* const end = scratch + kMaxDecimalLength;
  char* first = put_digits(magnitude_of(value), end);
  if (value < 0) *--first = '-';
  std::size_t length = 0;
  for (char* c = first; c != end; ++c) out[length++] = *c;
  return length;
}

}  // namespace brisol::runtime

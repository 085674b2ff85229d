// Decimal text of an integer into a caller's buffer, without allocation.
#pragma once

#include <cstddef>
#include <cstdint>

namespace brisol::runtime {

// Enough room for any 64-bit value with its sign.
inline constexpr std::size_t kMaxDecimalLength = 20;

namespace detail {

// Writes the digits of `magnitude` so that the last one lands just before
// `end`; returns where the first one went. 0 gives "0".
inline char* write_digits_backwards(std::uint64_t magnitude, char* end) {
  do {
    *--end = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  return end;
}

inline std::uint64_t magnitude_of(std::int64_t value) {
  return value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
}

}  // namespace detail

// Writes `value` as decimal text, "-" before a negative one, and returns the
// number of characters: -1 gives "-1" (2).
inline std::size_t format_decimal(std::int64_t value, char (&out)[kMaxDecimalLength]) {
  char scratch[kMaxDecimalLength];
  char* const end = scratch + kMaxDecimalLength;
  char* first = detail::write_digits_backwards(detail::magnitude_of(value), end);
  if (value < 0) *--first = '-';
  std::size_t length = 0;
  for (char* c = first; c != end; ++c) out[length++] = *c;
  return length;
}

}  // namespace brisol::runtime

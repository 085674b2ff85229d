#include "records/real_field.h"

#include <cstring>

namespace brisol::records::detail {
namespace {

// The decimal digits of m × 2^e for e beyond kWidestShift (a value of at
// least 2^63, so 19 digits or more), right to left before `end`. The number
// is held as four 32-bit limbs, most significant first (m × 2^e < 2^128 for
// every binary32 value), and divided by 10^9 limb by limb: a remainder below
// 10^9 < 2^30 beside a 32-bit limb stays below 2^62, so each step is an
// exact 64-bit division. Only fields of 21 columns or more come here.
char* put_wide_digits(std::uint32_t m, int e, char* end) {
  std::uint32_t limbs[4] = {0, 0, 0, 0};
  // m × 2^e: the 24 bits of m land across at most two limbs.
  const int limb = e / 32;
  const int shift = e % 32;
  const std::uint64_t placed = std::uint64_t{m} << shift;
  limbs[3 - limb] = static_cast<std::uint32_t>(placed);
  if (limb < 3) limbs[2 - limb] = static_cast<std::uint32_t>(placed >> 32);
  constexpr std::uint32_t kBillion = 1'000'000'000;
  for (;;) {
    std::uint64_t remainder = 0;
    bool rest = false;
    for (std::uint32_t& l : limbs) {
      const std::uint64_t current = (remainder << 32) | l;
      l = static_cast<std::uint32_t>(current / kBillion);
      remainder = current % kBillion;
      rest = rest || l != 0;
    }
    if (!rest) return put_digits(remainder, end);
    // Nine digits, leading zeros included, for this piece of the middle.
    for (int i = 0; i < 9; ++i) {
      *--end = static_cast<char>('0' + static_cast<int>(remainder % 10));
      remainder /= 10;
    }
  }
}

}  // namespace

// A magnitude of at least 2^64 (e > kWidestShift): its 20 digits or more
// are made in a work area first, then placed like any other text.
void write_wide_integer(char* field, std::int32_t width, std::int32_t decimals, std::uint32_t m,
                        int e, bool negative) {
  // A field too narrow for 20 digits is decided before any is made.
  if (20 + 1 + decimals + (negative ? 1 : 0) > width) {
    fill(field, width, '*');
    return;
  }
  // The 39 integer digits of the largest binary32 value at most.
  char digits[39];
  char* const end = digits + sizeof digits;
  const char* const first = put_wide_digits(m, e, end);
  const auto count = static_cast<std::int32_t>(end - first);
  const std::int32_t length = count + 1 + decimals + (negative ? 1 : 0);
  if (length > width) {
    fill(field, width, '*');
    return;
  }
  fill(field, width - decimals - 1 - count, ' ');
  char* text = field + width - decimals - 1 - count;
  std::memcpy(text, first, static_cast<std::size_t>(count));
  text[count] = '.';
  fill(text + count + 1, decimals, '0');
  if (negative) text[-1] = '-';
}

}  // namespace brisol::records::detail

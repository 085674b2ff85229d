#include "records/real_field.h"

#include <bit>
#include <cstring>

namespace brisol::records {
namespace detail {
namespace {

__extension__ typedef unsigned __int128 UInt128;

constexpr std::uint64_t kPowersOfTen[kMaxRealDecimals + 1] = {
    1, 10, 100, 1'000, 10'000, 100'000, 1'000'000, 10'000'000, 100'000'000, 1'000'000'000};

// The widest text of a field: the 39 integer digits of the largest binary32
// value, the point and the decimals.
constexpr int kLongestText = 39 + 1 + kMaxRealDecimals;

void fill(char* field, std::int32_t width, char c) {
  std::memset(field, c, static_cast<std::size_t>(width));
}

// A magnitude rounded to a fixed number of decimals: whole + fraction / 10^d.
struct FixedPoint {
  UInt128 whole;
  std::uint64_t fraction;
};

// m × 2^e rounded to `decimals` decimals, to nearest, with a remainder of
// exactly one half dropped. For e < 0 the value in units of the last decimal
// place is m × 10^d / 2^-e; m < 2^24 and 10^d < 2^30 keep the dividend below
// 2^54. The remainder of the division must be more than half of 2^-e to round
// up: 0.015625 = 2^-6 gives 1562.5 hundred-thousandths, remainder exactly
// one half, so 0.01562.
FixedPoint round_to_decimals(std::uint32_t m, int e, std::int32_t decimals) {
  if (e >= 0) {
    return {UInt128{m} << e, 0};  // an integer: all decimals are 0
  }
  const int k = -e;
  if (k > 54) {
    return {0, 0};  // the dividend is below half of 2^k
  }
  const std::uint64_t scaled = std::uint64_t{m} * kPowersOfTen[decimals];
  std::uint64_t units = scaled >> k;
  const std::uint64_t remainder = scaled & ((std::uint64_t{1} << k) - 1);
  if (remainder > (std::uint64_t{1} << (k - 1))) {
    ++units;
  }
  return {units / kPowersOfTen[decimals], units % kPowersOfTen[decimals]};
}

// Writes the decimal digits of v (v > 0) right to left, ending before `end`;
// returns the position of the first digit.
char* put_digits(UInt128 v, char* end) {
  while (v > UINT64_MAX) {
    *--end = static_cast<char>('0' + static_cast<int>(v % 10));
    v /= 10;
  }
  auto small = static_cast<std::uint64_t>(v);
  while (small != 0) {
    *--end = static_cast<char>('0' + static_cast<int>(small % 10));
    small /= 10;
  }
  return end;
}

}  // namespace
}  // namespace detail

// Example: -1900.0416259765625 in 13 columns with 5 decimals rounds to
// 1900.04163 (the remainder .59765625 of a last place is more than half),
// is negative with non-zero digits, and prints as "  -1900.04163".
void write_real_field(char* field, std::int32_t width, std::int32_t decimals, float value) {
  if (width <= 0) {
    return;
  }
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t biased_exponent = (bits >> 23) & 0xFFu;
  const std::uint32_t fraction_bits = bits & 0x007FFFFFu;
  const bool sign_bit = (bits >> 31) != 0;
  if (biased_exponent == 0xFFu) {
    detail::fill(field, width, fraction_bits != 0 ? '?' : (sign_bit ? '-' : '+'));
    return;
  }
  if (decimals < 0 || decimals > kMaxRealDecimals) {
    detail::fill(field, width, '*');
    return;
  }
  // |value| = m × 2^e exactly; subnormals have no hidden bit.
  const std::uint32_t m = biased_exponent != 0 ? (fraction_bits | 0x00800000u) : fraction_bits;
  const int e = biased_exponent != 0 ? static_cast<int>(biased_exponent) - 150 : -149;
  const bool negative = sign_bit && m != 0;  // -0 prints as 0

  const detail::FixedPoint rounded = detail::round_to_decimals(m, e, decimals);
  const bool sign = negative && (rounded.whole != 0 || rounded.fraction != 0);
  // An integer part beyond 64 bits has at least 20 digits.
  if (rounded.whole > UINT64_MAX && 20 + 1 + decimals + (sign ? 1 : 0) > width) {
    detail::fill(field, width, '*');
    return;
  }

  // The text, built right to left: decimals, point, integer digits.
  char text[detail::kLongestText + 1];
  char* const end = text + sizeof text;
  char* begin = end;
  std::uint64_t fraction = rounded.fraction;
  for (std::int32_t i = 0; i < decimals; ++i) {
    *--begin = static_cast<char>('0' + static_cast<int>(fraction % 10));
    fraction /= 10;
  }
  *--begin = '.';
  if (rounded.whole != 0) {
    begin = detail::put_digits(rounded.whole, begin);
  } else if (width - (end - begin) >= (negative ? 2 : 1)) {
    // "0" before the point when a column is free for it, beside the one
    // kept for a sign.
    *--begin = '0';
  }
  const auto length = static_cast<std::int32_t>(end - begin);
  if (length + (sign ? 1 : 0) > width) {
    detail::fill(field, width, '*');
    return;
  }
  const std::int32_t text_start = width - length;
  detail::fill(field, text_start, ' ');
  std::memcpy(field + text_start, begin, static_cast<std::size_t>(length));
  if (sign) {
    field[text_start - 1] = '-';
  }
}

}  // namespace brisol::records

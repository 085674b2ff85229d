#include "records/real_field.h"

#include <bit>
#include <cstring>

namespace brisol::records {
namespace detail {
namespace {

constexpr std::uint64_t kPowersOfTen[kMaxRealDecimals + 1] = {
    1, 10, 100, 1'000, 10'000, 100'000, 1'000'000, 10'000'000, 100'000'000, 1'000'000'000};

// The widest text of a field: the 39 integer digits of the largest binary32
// value, the point and the decimals.
constexpr int kLongestText = 39 + 1 + kMaxRealDecimals;

// The largest exponent for which m × 2^e (m below 2^24) still fits 64 bits.
constexpr int kWidestShift = 64 - 24;

void fill(char* field, std::int32_t width, char c) {
  std::memset(field, c, static_cast<std::size_t>(width));
}

// Writes the decimal digits of v (v > 0) right to left, ending before `end`;
// returns the position of the first digit. A division by the constant 10 is
// a multiplication by its reciprocal in every compiler.
char* put_digits(std::uint64_t v, char* end) {
  while (v != 0) {
    *--end = static_cast<char>('0' + static_cast<int>(v % 10));
    v /= 10;
  }
  return end;
}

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

// m × 2^e (e < 0) in units of the last of `decimals` decimals, rounded to
// nearest with a remainder of exactly one half dropped. The value in those
// units is m × 10^d / 2^k with k = -e, and m < 2^24 with 10^d < 2^30 keeps
// the dividend below 2^54: a 64-bit shift gives the quotient and the bits
// shifted out are the exact remainder, which must be more than half of 2^k
// to round up. 0.015625 = 2^-6 gives 1562.5 hundred-thousandths, remainder
// exactly one half, so 1562. Beyond k = 54 the dividend is below half a unit.
std::uint64_t rounded_units(std::uint32_t m, int e, std::int32_t decimals) {
  const int k = -e;
  if (k > 54) return 0;
  const std::uint64_t scaled = std::uint64_t{m} * kPowersOfTen[decimals];
  const std::uint64_t units = scaled >> k;
  const std::uint64_t remainder = scaled & ((std::uint64_t{1} << k) - 1);
  return units + (remainder > (std::uint64_t{1} << (k - 1)) ? 1 : 0);
}

}  // namespace
}  // namespace detail

// Example: -1900.0416259765625 in 13 columns with 5 decimals is 190004162.59765625
// hundred-thousandths, which rounds to 190004163 (the remainder .59765625 of
// a last place is more than half); it is negative with non-zero digits and
// prints as "  -1900.04163".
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

  // The text, built right to left: decimals, point, integer digits. An
  // integer (e >= 0) has only zeros as decimals; otherwise the rounded units
  // give the decimals first and then the integer part, in one pass of digits.
  char text[detail::kLongestText + 1];
  char* const end = text + sizeof text;
  char* begin = end;
  bool any_digit = false;  // a printed digit other than 0
  if (e >= 0) {
    any_digit = m != 0;
    std::memset(end - decimals, '0', static_cast<std::size_t>(decimals));
    begin = end - decimals;
    *--begin = '.';
    if (e <= detail::kWidestShift) {
      begin = detail::put_digits(std::uint64_t{m} << e, begin);
    } else {
      // At least 20 integer digits; a field too narrow for them is decided
      // before any is made.
      if (20 + 1 + decimals + (negative ? 1 : 0) > width) {
        detail::fill(field, width, '*');
        return;
      }
      begin = detail::put_wide_digits(m, e, begin);
    }
  } else {
    std::uint64_t units = detail::rounded_units(m, e, decimals);
    any_digit = units != 0;
    for (std::int32_t i = 0; i < decimals; ++i) {
      *--begin = static_cast<char>('0' + static_cast<int>(units % 10));
      units /= 10;
    }
    *--begin = '.';
    begin = detail::put_digits(units, begin);
  }
  if (*begin == '.' && width - (end - begin) >= (negative ? 2 : 1)) {
    // "0" before the point when a column is free for it, beside the one
    // kept for a sign.
    *--begin = '0';
  }
  const bool sign = negative && any_digit;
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

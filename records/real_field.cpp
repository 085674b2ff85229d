#include "records/real_field.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace brisol::records::detail {
namespace {

// The largest exponent for which m × 2^e (m below 2^24) still fits 64 bits.
constexpr int kWidestShift = 64 - 24;

// m × 2^e (e < 0) in units of the last of `decimals` decimals, rounded as
// rounded_units_of does. Beyond k = -e = 54 the dividend is below half a
// unit.
std::uint64_t rounded_units(std::uint32_t m, int e, std::int32_t decimals) {
  const int k = -e;
  if (k > 54) return 0;
  return rounded_units_of(m, k, kPowersOfTen[decimals]);
}

// The digits of an integer part, in 32-bit steps where it fits 32 bits: the
// same digits, each step cheaper.
char* put_integer_digits(std::uint64_t v, char* end) {
  return v <= 0xFFFFFFFFu ? put_digits(static_cast<std::uint32_t>(v), end) : put_digits(v, end);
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

}  // namespace

// The text goes straight into the field, right to left: the decimals, the
// point, the integer digits, a "0" or a sign. Its length is known before
// any of it is written, from the number of digits of the rounded value, so a
// text that does not fit never touches the field's columns but as asterisks.
// Example: -1900.0416259765625 in 13 columns with 5 decimals is
// 190004162.59765625 hundred-thousandths, which rounds to 190004163 (the
// remainder .59765625 of a last place is more than half); 9 digits, 4 of
// them before the point, a sign: "  -1900.04163".
void write_any_real_field(char* field, std::int32_t width, std::int32_t decimals, float value) {
  if (width <= 0) {
    return;
  }
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t biased_exponent = (bits >> 23) & 0xFFu;
  const std::uint32_t fraction_bits = bits & 0x007FFFFFu;
  const bool sign_bit = (bits >> 31) != 0;
  if (biased_exponent == 0xFFu) {
    fill(field, width, fraction_bits != 0 ? '?' : (sign_bit ? '-' : '+'));
    return;
  }
  if (decimals < 0 || decimals > kMaxRealDecimals) {
    fill(field, width, '*');
    return;
  }
  // |value| = m × 2^e exactly; subnormals have no hidden bit.
  const std::uint32_t m = biased_exponent != 0 ? (fraction_bits | 0x00800000u) : fraction_bits;
  const int e = biased_exponent != 0 ? static_cast<int>(biased_exponent) - 150 : -149;
  const bool negative = sign_bit && m != 0;  // -0 prints as 0
  if (e > kWidestShift) {
    write_wide_integer(field, width, decimals, m, e, negative);
    return;
  }

  // An integer (e >= 0) has only zeros as decimals, which the units show as
  // well: m × 2^e × 10^d. Otherwise the rounded units give the decimals and
  // then the integer part.
  // The rounded value in units of the last decimal is split once into its
  // integer part and its fraction (below 10^d): the digits of the units are
  // the digits of the integer part followed by the d digits of the
  // fraction, zeros in front. 1900.04163 is 190004163 units: 1900 and 04163.
  std::uint64_t units = 0;
  std::uint64_t integer_part = 0;
  std::uint32_t fraction = 0;
  std::int32_t integer_digits = 0;
  if (e >= 0) {
    units = std::uint64_t{m} << e;  // the integer part alone
    integer_part = units;
    integer_digits = decimal_length(units);
  } else {
    units = rounded_units(m, e, decimals);
    integer_part = units / kPowersOfTen[decimals];
    fraction = static_cast<std::uint32_t>(units - integer_part * kPowersOfTen[decimals]);
    // Below 10^d there is no integer part (and 0 has no digit at all).
    if (integer_part != 0) integer_digits = decimal_length(integer_part);
  }
  const bool sign = negative && units != 0;
  const std::int32_t bare_length = integer_digits + 1 + decimals;
  // "0" before the point when a column is free for it, beside the one kept
  // for a sign.
  const bool leading_zero = integer_digits == 0 && width - bare_length >= (negative ? 2 : 1);
  const std::int32_t length = bare_length + (leading_zero ? 1 : 0) + (sign ? 1 : 0);
  if (length > width) {
    fill(field, width, '*');
    return;
  }

  fill(field, width, ' ');
  char* text = field + width;
  if (e >= 0) {
    text -= decimals;
    fill(text, decimals, '0');
  } else {
    text = put_fraction_digits(fraction, decimals, text);
  }
  *--text = '.';
  if (integer_digits != 0) {
    text = put_integer_digits(integer_part, text);
  } else if (leading_zero) {
    *--text = '0';
  }
  if (sign) text[-1] = '-';
}

}  // namespace brisol::records::detail

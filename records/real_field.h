// Real fields: "F13.5".
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "records/field_text.h"

namespace brisol::records {

// The widest decimals that write_real_field handles.
inline constexpr std::int32_t kMaxRealDecimals = 9;

// Writes the exact binary32 value `value` into the `width` characters of
// `field` with `decimals` decimals (at most kMaxRealDecimals), right-aligned.
// The value is rounded to nearest and a remainder of exactly one half is
// dropped: 0.015625 gives 0.01562. A magnitude below 1 gets a "0" before the
// point when a column is free for it (two for a negative value, one being
// kept for the sign); "-" stands before a negative value unless every printed
// digit is 0, and -0 prints as 0; a text too wide for the field becomes
// asterisks, and so does a `decimals` outside 0..kMaxRealDecimals. A
// not-a-number fills the field with "?", infinities with "+" or "-".
// Writes exactly `width` characters and nothing else; allocates nothing.
//
// Defined here, inline: where a caller gives the width and the decimals as
// constants, as the write statement does for the program's fields, the
// compiler fits the editor to them. kOnBlanks: the caller has blanked the
// field's columns, as the usual way would; the field's text is the same
// either way.
template <bool kOnBlanks = false>
BRISOL_USUAL_PATH void write_real_field(char* field, std::int32_t width, std::int32_t decimals,
                                        float value);

namespace detail {

// m / 2^k (m at least 1, 1 <= k <= 54) in units of `scale` (10^d, d
// decimals), rounded to nearest with a remainder of exactly one half
// dropped. The value in those units is x = m × 10^d / 2^k, and m < 2^24
// with 10^d < 2^30 keeps the dividend below 2^54. (scaled - 1) >> (k - 1)
// is the number of halves of a unit in x, rounded up, less one; adding one
// and halving gives the whole units, and one more only when more than a
// half is left: x = n has 2n halves, halved n; n < x <= n + 1/2 has 2n + 1,
// halved n; beyond that 2n + 2, halved n + 1. 0.015625 = 2^23 / 2^29 is
// 1562.5 hundred-thousandths, exactly 3125 halves: (3124 + 1) >> 1 = 1562.
inline std::uint64_t rounded_units_of(std::uint32_t m, int k, std::uint64_t scale) {
  const std::uint64_t scaled = std::uint64_t{m} * scale;
  return (((scaled - 1) >> (k - 1)) + 1) >> 1;
}

// Writes the `count` digits of the fraction v (below 10^count, at most 9
// digits, so 32 bits hold it) before `end`, zeros in front where v has
// fewer, two at a time; returns where the first one went.
inline char* put_fraction_digits(std::uint32_t v, std::int32_t count, char* end) {
  for (; count >= 2; count -= 2) {
    const auto pair = static_cast<std::size_t>(v % 100) * 2;
    v /= 100;
    end -= 2;
    std::memcpy(end, kDigitPairs + pair, 2);
  }
  if (count == 1) *--end = static_cast<char>('0' + static_cast<int>(v % 10));
  return end;
}

// Every field and value that the short way of write_real_field leaves,
// written by the rules stated there; also the whole of a field whose width
// or decimals keep it from the short way.
void write_any_real_field(char* field, std::int32_t width, std::int32_t decimals, float value);

}  // namespace detail

// Most values take a short way, with the same text as the general one in
// real_field.cpp. Where the field has
// room for 5 integer digits, a sign, the point and at most 5 decimals (F13.5
// has), every normal value from 2^-3d up to below 2^15 fits: its units are
// below 2^15 × 10^5 < 2^32, its integer part has at most 5 digits, and it is
// at least (10/8)^d units, so at least one after rounding, and a negative
// value shows its "-"; a magnitude below 1 always gets its "0", the field
// having more than two columns to spare. Its biased exponent is 127 - 3d to
// 141, so m = the 24 bits with the hidden one and k = 150 - biased exponent
// is 9 to 23 + 3d. The field is blanked, the decimals go to its last
// columns, the point before them, and the integer part by pairs before the
// point, " 0" for none (a blank over a blank column): 100.04166412353516 is
// m = 13112661, k = 17, 10004166.41... units rounding to 10004166, so 100
// and 04166: "    100.04166".
template <bool kOnBlanks>
BRISOL_USUAL_PATH void write_real_field(char* field, std::int32_t width, std::int32_t decimals,
                                        float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t biased_exponent = (bits >> 23) & 0xFFu;
  const std::uint32_t fraction_bits = bits & 0x007FFFFFu;
  const bool sign_bit = (bits >> 31) != 0;
  if (decimals >= 0 && decimals <= 5 && width >= decimals + 7 &&
      biased_exponent - (127u - 3u * static_cast<std::uint32_t>(decimals)) <=
          141u - (127u - 3u * static_cast<std::uint32_t>(decimals))) {
    const std::uint64_t scale = detail::kPowersOfTen[decimals];
    const auto units = static_cast<std::uint32_t>(detail::rounded_units_of(
        fraction_bits | 0x00800000u, 150 - static_cast<int>(biased_exponent), scale));
    const std::uint32_t integer_part = units / static_cast<std::uint32_t>(scale);
    const std::uint32_t fraction = units - integer_part * static_cast<std::uint32_t>(scale);
    if constexpr (!kOnBlanks) detail::fill(field, width, ' ');
    char* const point = detail::put_fraction_digits(fraction, decimals, field + width) - 1;
    *point = '.';
    detail::put_blank_led_digits(integer_part, point, sign_bit);
    return;
  }
  detail::write_any_real_field(field, width, decimals, value);
}

}  // namespace brisol::records

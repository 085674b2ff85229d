#include "driver/year_values.h"

#include <bit>
#include <cstdlib>

namespace brisol {
namespace detail {
namespace {

__extension__ typedef unsigned __int128 UInt128;

// A binary number bits × 2^exponent whose significand `bits` has exactly the
// precision asked for (its top bit set), or zero when bits is 0.
struct Rounded {
  std::uint64_t bits;
  int exponent;
};

int bit_width(UInt128 v) {
  const auto high = static_cast<std::uint64_t>(v >> 64);
  return static_cast<int>(high != 0 ? 64 + std::bit_width(high)
                                     : std::bit_width(static_cast<std::uint64_t>(v)));
}

// num / den × 2^exponent (num, den > 0, both below 2^64) rounded to a
// `precision`-bit significand (at most 64), to nearest, ties to even.
// The quotient is scaled so that it has precision bits before the point and
// the exact remainder of that division decides: more than half a unit rounds
// up, exactly half rounds to the even neighbour, less rounds down. Since the
// remainder is exact, a value just above half never passes for a tie.
// Example: 1200.5 / 12 to 24 bits: 100.041666... = 13112661.33... × 2^-17,
// remainder one third, so 13112661 × 2^-17 = 100.04166412353516.
Rounded round_quotient_to_significand(UInt128 num, UInt128 den, int exponent, int precision) {
  // Shift so that num·2^s / den lies in [2^(precision-1), 2^(precision+1)),
  // then one step more if the quotient came out short of precision bits.
  int s = precision - 1 - (bit_width(num) - bit_width(den));
  for (;;) {
    const UInt128 n = s >= 0 ? num << s : num;
    const UInt128 d = s >= 0 ? den : den << -s;
    UInt128 q = n / d;
    const UInt128 r = n % d;
    if (bit_width(q) < precision) {
      ++s;
      continue;
    }
    const UInt128 twice_r = 2 * r;
    if (twice_r > d || (twice_r == d && (q & 1) != 0)) {
      ++q;
      if (bit_width(q) > precision) {  // carried into a new binary place
        q >>= 1;
        --s;
      }
    }
    return {static_cast<std::uint64_t>(q), exponent - s};
  }
}

// A 64-bit-significand number rounded to binary32's 24 bits.
Rounded to_24_bits(Rounded extended) {
  return round_quotient_to_significand(extended.bits, 1, extended.exponent, 24);
}

// The binary32 value ±bits × 2^exponent, bits a 24-bit significand of a
// normal number.
float binary32_from(bool negative, Rounded r) {
  const int biased = r.exponent + 23 + 127;
  if (biased < 1 || biased > 254) {
    std::abort();  // cannot arise from 32-bit inputs
  }
  const std::uint32_t bits = (negative ? 0x80000000u : 0u) |
                             (static_cast<std::uint32_t>(biased) << 23) |
                             (static_cast<std::uint32_t>(r.bits) & 0x007FFFFFu);
  return std::bit_cast<float>(bits);
}

std::uint64_t magnitude(std::int64_t v) {
  return v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

}  // namespace
}  // namespace detail

// In both quantities the first rounding, to 64 bits, never changes the
// binary32 result: a quotient by 3 or by 1461 of an integer scaled to 24 bits
// stays at least 1/1461 of half a binary32 unit away from a binary32
// midpoint unless it is on it, far more than half a 64-bit unit. The two
// steps are kept as the rule states them all the same.

// t = 12 (year - 1900) + (2 month - 1) / 2 = n / 2 with n = 24 (year - 1900)
// + 2 month - 1, an odd integer (so t is never 0) of at most 37 bits.
// MONTH 1, YEAR 2000: t = 1200.5 (exact in binary32), t / 12 rounds to
// 100.04166412353516.
float fractional_year(std::int32_t month, std::int32_t year) {
  const std::int64_t n = 24 * (std::int64_t{year} - 1900) + 2 * std::int64_t{month} - 1;
  const detail::Rounded t = detail::round_quotient_to_significand(detail::magnitude(n), 2, 0, 24);
  const detail::Rounded extended = detail::round_quotient_to_significand(t.bits, 12, t.exponent, 64);
  return detail::binary32_from(n < 0, detail::to_24_bits(extended));
}

// diff / 365.25 = 4 diff / 1461; the difference of two 32-bit day numbers is
// exact. MONTH 1, YEAR 2000: 36538 / 365.25 rounds to 100.03559112548828.
float elapsed_years(std::int32_t jdmid, std::int32_t jdbase) {
  const std::int64_t diff = std::int64_t{jdmid} - std::int64_t{jdbase};
  if (diff == 0) {
    return 0.0f;
  }
  const detail::Rounded extended =
      detail::round_quotient_to_significand(4 * detail::UInt128{detail::magnitude(diff)}, 1461, 0, 64);
  return detail::binary32_from(diff < 0, detail::to_24_bits(extended));
}

}  // namespace brisol

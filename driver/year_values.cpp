#include "driver/year_values.h"

#include <bit>
#include <cstdlib>

namespace brisol {
namespace detail {
namespace {

// Both year values are quotients of integers, rounded twice: to a 64-bit
// significand and then to binary32's 24 bits. The first rounding never
// changes the second here. Scale the quotient so that it has 24 bits before
// the point; its fractional part is then r / 3 or r / 1461 for an integer
// remainder r, and both divisors are odd, so that part is never one half and
// stays at least 1/6 (1/2922 for 1461) of a 24-bit unit away from it. The
// 64-bit rounding moves the value by at most 2^-41 of a 24-bit unit, far too
// little to reach or cross that half. So the 24-bit quotient rounded to
// nearest from the exact remainder is the value of both steps, and it is
// never a tie.

// A binary32 significand q (2^23 <= q < 2^24) and its exponent: q × 2^exponent.
struct Significand {
  std::uint32_t q;
  int exponent;
};

// The binary32 value ±q × 2^exponent of a normal number.
float binary32_from(bool negative, Significand s) {
  const int biased = s.exponent + 23 + 127;
  if (biased < 1 || biased > 254) {
    std::abort();  // cannot arise from 32-bit inputs
  }
  const std::uint32_t bits = (negative ? 0x80000000u : 0u) |
                             (static_cast<std::uint32_t>(biased) << 23) | (s.q & 0x007FFFFFu);
  return std::bit_cast<float>(bits);
}

// The integer v (0 < v < 2^40) rounded to a 24-bit significand, to nearest,
// ties to even: the bits below the top 24 decide, more than half of their
// place rounds up, exactly half rounds to the even neighbour. 2^24 + 3 is
// 2^23 + 1 units of 2 and exactly half a unit; the odd 2^23 + 1 rounds up
// to 2^23 + 2, which is 2^24 + 4.
Significand integer_to_24_bits(std::uint64_t v) {
  const auto width = static_cast<int>(std::bit_width(v));
  if (width <= 24) {
    return {static_cast<std::uint32_t>(v << (24 - width)), width - 24};
  }
  const int shift = width - 24;
  auto q = static_cast<std::uint32_t>(v >> shift);
  const std::uint64_t remainder = v & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  if (remainder > half || (remainder == half && (q & 1) != 0)) {
    ++q;
    if (q == (std::uint32_t{1} << 24)) {  // carried into a new binary place
      return {q >> 1, shift + 1};
    }
  }
  return {q, shift};
}

std::uint64_t magnitude(std::int64_t v) {
  return v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
}

}  // namespace
}  // namespace detail

// t = 12 (year - 1900) + (2 month - 1) / 2 = n / 2 with n = 24 (year - 1900)
// + 2 month - 1, an odd integer (so t is never 0) of at most 37 bits. t in
// binary32 is T × 2^(x - 1) with T the 24-bit rounding of n; then
// t / 12 = T / 3 × 2^(x - 3). With T below 3 × 2^22, 4T / 3 has 24 bits
// before the point, else 2T / 3; either dividend is below 2^26, so the
// quotient and the remainder (0, 1 or 2) come from one 32-bit division. A
// remainder of 2 (two thirds) rounds up, 0 and 1 down. No carry is possible:
// 2T / 3 < 2^24 × 2/3, and 4T / 3 rounds to 2^24 only from 4T = 3 × 2^24 - 1,
// which is odd.
// MONTH 1, YEAR 2000: n = 2401, exact; T = 2401 × 2^12, 4T / 3 = 13112661
// remainder 1, so FRACYR = 13112661 × 2^-17 = 100.04166412353516.
float fractional_year(std::int32_t month, std::int32_t year) {
  const std::int64_t n = 24 * (std::int64_t{year} - 1900) + 2 * std::int64_t{month} - 1;
  const detail::Significand t = detail::integer_to_24_bits(detail::magnitude(n));
  const int shift = t.q < (std::uint32_t{3} << 22) ? 2 : 1;
  const std::uint32_t dividend = t.q << shift;
  std::uint32_t q = dividend / 3;
  if (dividend - 3 * q == 2) ++q;
  return detail::binary32_from(n < 0, {q, t.exponent - 3 - shift});
}

// diff / 365.25 = 4 diff / 1461; the difference d of two 32-bit day numbers
// is exact and below 2^32. Scaled to D = d × 2^s with 2^23 × 1461 <= D <
// 2^24 × 1461 (below 2^35), D / 1461 has 24 bits before the point; the
// 64-bit division gives the quotient and the exact remainder r, and r > 730
// (more than half of 1461) rounds up. That can carry to 2^24.
// MONTH 1, YEAR 2000: d = 36538, D = 36538 × 2^19, D / 1461 = 13111865
// remainder 179, so 13111865 × 2^-17 = 100.03559112548828.
float elapsed_years(std::int32_t jdmid, std::int32_t jdbase) {
  const std::int64_t diff = std::int64_t{jdmid} - std::int64_t{jdbase};
  if (diff == 0) {
    return 0.0f;
  }
  constexpr std::uint64_t kDaysPerFourYears = 1461;
  const std::uint64_t d = detail::magnitude(diff);
  // First to [2^33, 2^34), then once more when the quotient would be short
  // of 24 bits.
  int s = 34 - static_cast<int>(std::bit_width(d));
  std::uint64_t dividend = d << s;
  if (dividend < (kDaysPerFourYears << 23)) {
    dividend <<= 1;
    ++s;
  }
  std::uint64_t q = dividend / kDaysPerFourYears;
  const std::uint64_t r = dividend - q * kDaysPerFourYears;
  int exponent = 2 - s;
  if (2 * r > kDaysPerFourYears) {
    ++q;
    if (q == (std::uint64_t{1} << 24)) {
      q >>= 1;
      ++exponent;
    }
  }
  return detail::binary32_from(diff < 0, {static_cast<std::uint32_t>(q), exponent});
}

}  // namespace brisol

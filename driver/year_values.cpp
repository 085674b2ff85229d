#include "driver/year_values.h"

#include <cfloat>
#include <cstdint>
#include <limits>

namespace brisol {
namespace {

static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559,
              "the year values are worked out in binary32 and binary64");

// Both year values are quotients rounded twice: to a 64-bit significand and
// then to binary32's 24 bits. The first rounding never changes the second
// here, and neither does a rounding to binary64's 53 bits in its place, so
// one binary64 division, rounded to binary32, gives the value.
//
// Scale the exact quotient so that it has 24 bits before the point; its
// fractional part is then r / 3 or r / 1461 for an integer remainder r (see
// each value below), and both divisors are odd, so that part is never one
// half and stays at least 1/6 (1/2922 for 1461) of a 24-bit unit away from
// it. A rounding to 53 bits moves the quotient by at most 2^-29 of a 24-bit
// unit (2^-40 for 64 bits, and both together by less than 2^-28), far too
// little to reach or cross that half, so the 24-bit rounding to nearest of
// either is the 24-bit rounding of the exact quotient, never a tie. That
// holds wherever the machine keeps the binary64 quotient in a wider
// register before the rounding to binary32 (a 64-bit-significand one does
// the very steps above). The arithmetic rounds to nearest: the start of the
// run sets it so.

// `value` as binary32 holds it. A machine that keeps floats in wider
// registers (FLT_EVAL_METHOD not 0, as x87 does) may skip the rounding of a
// conversion there, but rounds to 24 bits when it stores the value; where
// every float operation rounds to binary32 already, the value is returned
// as it is.
float rounded_to_binary32(float value) {
#if FLT_EVAL_METHOD == 0
  return value;
#else
  volatile float stored = value;
  return stored;
#endif
}

}  // namespace

// t = 12 (year - 1900) + (2 month - 1) / 2 = n / 2 with n = 24 (year - 1900)
// + 2 month - 1, an odd integer of at most 37 bits, so t is never 0. The
// conversion of n to binary32 is its rounding to 24 bits, and halving it is
// exact: that is t = T × 2^(x - 1) rounded once, as the value of the month
// must be. Then t / 12 = T / 3 × 2^(x - 3), and with T below 3 × 2^22,
// 4T / 3 has 24 bits before the point, else 2T / 3: a fractional part of
// r / 3 either way.
// MONTH 1, YEAR 2000: n = 2401, exact; t = 1200.5, and t / 12 =
// 100.041666... rounds to 13112661 × 2^-17 = 100.04166412353516.
float fractional_year(std::int32_t month, std::int32_t year) {
  const std::int64_t n = 24 * (std::int64_t{year} - 1900) + 2 * std::int64_t{month} - 1;
  const float t = rounded_to_binary32(static_cast<float>(n)) * 0.5f;
  return static_cast<float>(static_cast<double>(t) / 12.0);
}

// diff / 365.25 = 4 diff / 1461; the difference d of two 32-bit day numbers
// is below 2^32 in magnitude, exact in binary64, and so is 365.25. The
// quotient lies between 2^-9 and 2^24 in magnitude, so its scaling to 24
// bits before the point multiplies the dividend 4 d by a whole power of two:
// a fractional part of r / 1461.
// MONTH 1, YEAR 2000: d = 36538, and d / 365.25 = 100.0355920... rounds to
// 13111865 × 2^-17 = 100.03559112548828. The same day numbers give 0.
float elapsed_years(std::int32_t jdmid, std::int32_t jdbase) {
  const std::int64_t diff = std::int64_t{jdmid} - std::int64_t{jdbase};
  return static_cast<float>(static_cast<double>(diff) / 365.25);
}

}  // namespace brisol

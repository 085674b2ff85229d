// Oracles for the numbers of a result record. Nothing here uses the code under
// test: day numbers come from std::chrono's calendar or from the formula in
// 128-bit integers, the year values from exact comparisons of rationals with
// binary32 candidates, and the decimal fields from long division digit by
// digit and plain string work.
#include "tests/support/oracles.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace brisol::testing {
namespace {

constexpr std::int64_t kJulianDayOf1970January1 = 2440588;

// ---------------------------------------------------------------------------
// Exact comparisons between a positive rational and binary fractions.

// A non-negative binary fraction: sig × 2^exp.
struct Dyadic {
  UInt128 sig;
  int exp;
};

// A positive rational num / den × 2^exp.
struct Rational {
  UInt128 num;
  UInt128 den;
  int exp;
};

// v × 2^shift; the oracle refuses to lose a bit rather than answer wrongly.
UInt128 shifted_left(UInt128 v, int shift) {
  if (shift < 0 || shift > 127 || (shift > 0 && (v >> (128 - shift)) != 0)) {
    throw std::overflow_error("oracle: value does not fit 128 bits");
  }
  return v << shift;
}

UInt128 multiplied(UInt128 a, UInt128 b) {
  if (a != 0 && (a * b) / a != b) {
    throw std::overflow_error("oracle: product does not fit 128 bits");
  }
  return a * b;
}

Dyadic sum(Dyadic a, Dyadic b) {
  const int low = std::min(a.exp, b.exp);
  return {shifted_left(a.sig, a.exp - low) + shifted_left(b.sig, b.exp - low), low};
}

// a - b for a >= b.
Dyadic difference(Dyadic a, Dyadic b) {
  const int low = std::min(a.exp, b.exp);
  return {shifted_left(a.sig, a.exp - low) - shifted_left(b.sig, b.exp - low), low};
}

// -1, 0 or +1 as r is below, equal to or above d: cross-multiplied,
// r.num × 2^r.exp / r.den against d.sig × 2^d.exp.
int compare(const Rational& r, const Dyadic& d) {
  const int low = std::min(r.exp, d.exp);
  const UInt128 lhs = shifted_left(r.num, r.exp - low);
  const UInt128 rhs = shifted_left(multiplied(d.sig, r.den), d.exp - low);
  return lhs < rhs ? -1 : (lhs > rhs ? 1 : 0);
}

// The exact value of a positive finite binary32 number, taken apart with
// frexp rather than from its bits.
Dyadic dyadic_of(float f) {
  int exponent = 0;
  const float fraction = std::frexp(f, &exponent);  // f = fraction × 2^exponent
  return {static_cast<std::uint32_t>(std::ldexp(fraction, 24)), exponent - 24};
}

bool has_even_significand(float f) { return dyadic_of(f).sig % 2 == 0; }

// The neighbouring binary32 values lo <= r < hi: a guess from double
// arithmetic, then exact steps to the right pair.
struct Neighbours {
  float lo;
  float hi;
};

Neighbours neighbours_of(const Rational& r) {
  const double guess =
      std::ldexp(static_cast<double>(r.num) / static_cast<double>(r.den), r.exp);
  float lo = static_cast<float>(guess);
  if (!(lo > 0.0f) || std::isinf(lo)) {
    throw std::domain_error("oracle: value outside the normal binary32 range");
  }
  while (compare(r, dyadic_of(lo)) < 0) {
    lo = std::nextafter(lo, 0.0f);
  }
  for (;;) {
    const float hi = std::nextafter(lo, std::numeric_limits<float>::infinity());
    if (compare(r, dyadic_of(hi)) < 0) {
      return {lo, hi};
    }
    lo = hi;
  }
}

// r rounded to binary32, to nearest, ties to even.
float nearest_binary32(const Rational& r) {
  const auto [lo, hi] = neighbours_of(r);
  const Dyadic mid = sum({dyadic_of(lo).sig, dyadic_of(lo).exp - 1},
                         {dyadic_of(hi).sig, dyadic_of(hi).exp - 1});
  const int side = compare(r, mid);
  if (side != 0) {
    return side < 0 ? lo : hi;
  }
  return has_even_significand(lo) ? lo : hi;
}

// r rounded to a 64-bit significand, and that rounded to binary32 (both to
// nearest, ties to even). The first rounding matters only when it lands on
// the midpoint of the two binary32 neighbours: that happens exactly when r
// lies within half a 64-bit unit of the midpoint (the midpoint has a 25-bit
// significand, so it wins a tie of the first rounding), and the midpoint
// then goes to the even neighbour. Elsewhere the result is the neighbour on
// r's side of the midpoint.
float binary32_through_64_bit_significand(const Rational& r) {
  const auto [lo, hi] = neighbours_of(r);
  const Dyadic step = difference(dyadic_of(hi), dyadic_of(lo));  // one binary32 unit
  const Dyadic mid = sum(dyadic_of(lo), {step.sig, step.exp - 1});
  const Dyadic half_unit_of_64_bits = {step.sig, step.exp - 41};  // 2^-40 units, halved
  if (compare(r, difference(mid, half_unit_of_64_bits)) >= 0 &&
      compare(r, sum(mid, half_unit_of_64_bits)) <= 0) {
    return has_even_significand(lo) ? lo : hi;
  }
  return compare(r, mid) < 0 ? lo : hi;
}

UInt128 magnitude(Int128 v) { return v < 0 ? UInt128{0} - static_cast<UInt128>(v) : static_cast<UInt128>(v); }

// ---------------------------------------------------------------------------
// Decimal text.

// The decimal digits of v without leading zeros ("" for 0), written at `out`;
// returns their count. At most 39 digits.
int decimal_digits(UInt128 v, char* out) {
  if (v == 0) {
    return 0;
  }
  if (v <= UINT64_MAX) {
    const auto result = std::to_chars(out, out + 20, static_cast<std::uint64_t>(v));
    return static_cast<int>(result.ptr - out);
  }
  constexpr std::uint64_t kTen19 = 10'000'000'000'000'000'000ULL;
  // Three fixed-width pieces of 1, 19 and 19 digits, then the leading zeros
  // cut off.
  const auto low = static_cast<std::uint64_t>(v % kTen19);
  const UInt128 rest = v / kTen19;
  const auto middle = static_cast<std::uint64_t>(rest % kTen19);
  const auto top = static_cast<std::uint64_t>(rest / kTen19);
  char padded[39];
  std::memset(padded, '0', sizeof padded);
  const auto put_right_aligned = [&padded](std::uint64_t piece, int end) {
    char text[20];
    const auto result = std::to_chars(text, text + sizeof text, piece);
    const auto length = static_cast<int>(result.ptr - text);
    std::memcpy(padded + end - length, text, static_cast<std::size_t>(length));
  };
  put_right_aligned(top, 1);
  put_right_aligned(middle, 20);
  put_right_aligned(low, 39);
  int first = 0;
  while (first < 39 && padded[first] == '0') {
    ++first;
  }
  std::memcpy(out, padded + first, static_cast<std::size_t>(39 - first));
  return 39 - first;
}

}  // namespace

// ---------------------------------------------------------------------------
// Day numbers.

std::int64_t calendar_julian_day(int year, unsigned month, unsigned day) {
  const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{month},
                                         std::chrono::day{day}};
  if (!date.ok()) {
    throw std::invalid_argument("calendar_julian_day: not a calendar date");
  }
  return std::chrono::sys_days{date}.time_since_epoch().count() + kJulianDayOf1970January1;
}

Int128 exact_julian_formula(std::int64_t day, std::int64_t month, std::int64_t year) {
  const Int128 d = day;
  const Int128 m = month;
  const Int128 y = year;
  // C++ division truncates toward zero, as the formula wants.
  const Int128 a = (275 * m) / 9;
  const Int128 b = (7 * (y + (m + 9) / 12)) / 4;
  const Int128 c = (y + (m - 9) / 7) / 100;
  const Int128 e = (3 * (c + 1)) / 4;
  return a + (367 * y - b) - e + d + 1721029;
}

// ---------------------------------------------------------------------------
// Year values.

float exact_fractional_year(std::int32_t month, std::int32_t year) {
  // t = 12 (year - 1900) + (2 month - 1) / 2 = n / 2 with n odd.
  const Int128 n = 24 * (Int128{year} - 1900) + 2 * Int128{month} - 1;
  const float t = nearest_binary32({magnitude(n), 2, 0});
  const Dyadic exact_t = dyadic_of(t);
  const float years = binary32_through_64_bit_significand({exact_t.sig, 12, exact_t.exp});
  return n < 0 ? -years : years;
}

float exact_elapsed_years(std::int32_t jdmid, std::int32_t jdbase) {
  // diff / 365.25 = 4 diff / 1461.
  const Int128 diff = Int128{jdmid} - Int128{jdbase};
  if (diff == 0) {
    return 0.0f;
  }
  const float years = binary32_through_64_bit_significand({4 * magnitude(diff), 1461, 0});
  return diff < 0 ? -years : years;
}

// ---------------------------------------------------------------------------
// Fields.

std::string integer_field_text(std::int64_t value, int width) {
  char text[24];
  const auto result = std::to_chars(text, text + sizeof text, value);
  const auto length = static_cast<int>(result.ptr - text);
  if (length > width) {
    return std::string(static_cast<std::size_t>(width), '*');
  }
  return std::string(static_cast<std::size_t>(width - length), ' ') +
         std::string(text, static_cast<std::size_t>(length));
}

void real_field_text_into(char* out, float value, int width, int decimals) {
  if (width < 1 || width > 64 || decimals < 0 || decimals > 30) {
    throw std::invalid_argument("real_field_text_into: width 1..64, decimals 0..30");
  }
  const auto fill = [out, width](char c) { std::memset(out, c, static_cast<std::size_t>(width)); };
  if (std::isnan(value)) {
    return fill('?');
  }
  if (std::isinf(value)) {
    return fill(value > 0.0f ? '+' : '-');
  }
  const bool negative = value < 0.0f;  // -0 is not negative

  // digits[1..] receives the integer digits and then the decimals; digits[0]
  // is room for a carry out of the first digit.
  char digits[1 + 39 + 30];
  int integer_count = 0;
  if (value != 0.0f) {
    int exponent = 0;
    const float fraction = std::frexp(std::fabs(value), &exponent);
    const UInt128 m = static_cast<std::uint32_t>(std::ldexp(fraction, 24));
    const int power = exponent - 24;  // |value| = m × 2^power
    if (power >= 0) {
      integer_count = decimal_digits(m << power, digits + 1);
      std::memset(digits + 1 + integer_count, '0', static_cast<std::size_t>(decimals));
    } else {
      // Long division of m by 2^k, one decimal at a time; the remainder
      // stays below both 2^k and m × 10^i, so it never overflows.
      const int k = -power;
      const UInt128 whole = k >= 128 ? 0 : m >> k;
      UInt128 remainder = m - (k >= 128 ? 0 : whole << k);
      integer_count = decimal_digits(whole, digits + 1);
      for (int i = 0; i < decimals; ++i) {
        remainder *= 10;
        const UInt128 digit = k >= 128 ? 0 : remainder >> k;
        if (digit != 0) {
          remainder -= digit << k;
        }
        digits[1 + integer_count + i] = static_cast<char>('0' + static_cast<int>(digit));
      }
      // Round up only when what is left is more than half of the last place.
      const bool more_than_half = k <= 128 && remainder > (UInt128{1} << (k - 1));
      if (more_than_half) {
        int i = integer_count + decimals;
        while (i >= 1 && digits[i] == '9') {
          digits[i--] = '0';
        }
        if (i >= 1) {
          ++digits[i];
        } else if (integer_count + decimals == 0) {
          digits[1] = '1';  // nothing kept: the increase makes the integer 1
          integer_count = 1;
        } else {
          // All nines: a carry out of the first digit.
          std::memmove(digits + 2, digits + 1, static_cast<std::size_t>(integer_count + decimals));
          digits[1] = '1';
          ++integer_count;
        }
      }
    }
  } else {
    std::memset(digits + 1, '0', static_cast<std::size_t>(decimals));
  }
  const int digit_count = integer_count + decimals;
  const bool any_non_zero =
      std::any_of(digits + 1, digits + 1 + digit_count, [](char c) { return c != '0'; });

  // body: [integer digits] "." decimals, with the optional leading "0".
  char body[2 + 39 + 1 + 30];
  int length = 0;
  const int bare_length = integer_count + 1 + decimals;
  if (integer_count == 0 && width - bare_length >= (negative ? 2 : 1)) {
    body[length++] = '0';
  }
  std::memcpy(body + length, digits + 1, static_cast<std::size_t>(integer_count));
  length += integer_count;
  body[length++] = '.';
  std::memcpy(body + length, digits + 1 + integer_count, static_cast<std::size_t>(decimals));
  length += decimals;

  const bool sign = negative && any_non_zero;
  if (length + (sign ? 1 : 0) > width) {
    return fill('*');
  }
  fill(' ');
  std::memcpy(out + width - length, body, static_cast<std::size_t>(length));
  if (sign) {
    out[width - length - 1] = '-';
  }
}

std::string real_field_text(float value, int width, int decimals) {
  std::string text(static_cast<std::size_t>(width), '\0');
  real_field_text_into(text.data(), value, width, decimals);
  return text;
}

// ---------------------------------------------------------------------------
// The result record "(3(I9,1X),2(F13.5,1X))".

std::string result_record(std::int32_t month, std::int32_t year) {
  const Int128 exact_jdmid = exact_julian_formula(15, month, year);
  const std::int32_t jdmid = exact_jdmid < std::numeric_limits<std::int32_t>::min() ||
                                     exact_jdmid > std::numeric_limits<std::int32_t>::max()
                                 ? std::numeric_limits<std::int32_t>::min()
                                 : static_cast<std::int32_t>(exact_jdmid);
  const auto jdbase = static_cast<std::int32_t>(calendar_julian_day(1900, 1, 1));
  return integer_field_text(month, 9) + ' ' + integer_field_text(year, 9) + ' ' +
         integer_field_text(jdmid, 9) + ' ' +
         real_field_text(exact_fractional_year(month, year), 13, 5) + ' ' +
         real_field_text(exact_elapsed_years(jdmid, jdbase), 13, 5) + ' ';
}

}  // namespace brisol::testing

// 128-bit integers for the oracles: the compiler's own type where it has one,
// otherwise WideInteger, two 64-bit halves in two's complement. WideInteger
// is the plainest form of each operation (schoolbook multiplication in 32-bit
// pieces, division one bit at a time unless both fit 64 bits) so that it is
// easy to trust; a unit test checks it against the compiler's type wherever
// that exists.
#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>

namespace brisol::testing {

template <bool Signed>
class WideInteger {
 public:
  constexpr WideInteger() = default;
  // Any integer, sign-extended when it is negative: WideInteger<true>(-1)
  // has all 128 bits set.
  template <typename T, typename = std::enable_if_t<std::is_integral_v<T>>>
  constexpr WideInteger(T value)  // NOLINT: converts like a built-in integer
      : low_(static_cast<std::uint64_t>(value)) {
    if constexpr (std::is_signed_v<T>) {
      if (value < 0) high_ = ~std::uint64_t{0};
    }
  }
  // The same 128 bits seen as the other signedness, as a cast would.
  constexpr explicit WideInteger(WideInteger<!Signed> other)
      : high_(other.high_bits()), low_(other.low_bits()) {}

  static constexpr WideInteger from_halves(std::uint64_t high, std::uint64_t low) {
    WideInteger v;
    v.high_ = high;
    v.low_ = low;
    return v;
  }
  constexpr std::uint64_t high_bits() const { return high_; }
  constexpr std::uint64_t low_bits() const { return low_; }

  // The low bits, as a cast of a built-in integer to a narrower one.
  template <typename T, typename = std::enable_if_t<std::is_integral_v<T>>>
  constexpr explicit operator T() const {
    return static_cast<T>(low_);
  }
  // Rounded to nearest like a built-in conversion: the top 64 bits, with a
  // sticky bit standing for any bits cut off below them, are converted in
  // one rounding and then scaled. 0x1_0000_0000_0000_0001 × 2^64 + 1 keeps
  // its sticky 1 and rounds as the whole value does.
  explicit operator double() const {
    if (negative()) {
      return -static_cast<double>(WideInteger<false>(-*this));
    }
    if (high_ == 0) {
      return static_cast<double>(low_);
    }
    int shift = 0;
    while (shift < 64 && (high_ >> shift) != 0) {
      ++shift;
    }
    const WideInteger top = *this >> shift;
    const bool cut = (*this - (top << shift)) != WideInteger(0);
    return std::ldexp(static_cast<double>(top.low_ | (cut ? 1 : 0)), shift);
  }

  friend constexpr WideInteger operator+(WideInteger a, WideInteger b) {
    const std::uint64_t low = a.low_ + b.low_;
    return from_halves(a.high_ + b.high_ + (low < a.low_ ? 1 : 0), low);
  }
  friend constexpr WideInteger operator-(WideInteger a) { return ~a + WideInteger(1); }
  friend constexpr WideInteger operator~(WideInteger a) { return from_halves(~a.high_, ~a.low_); }
  friend constexpr WideInteger operator-(WideInteger a, WideInteger b) { return a + -b; }

  // The low 128 bits of the product (the same bits for either signedness),
  // from four 32-bit pieces of each factor.
  friend constexpr WideInteger operator*(WideInteger a, WideInteger b) {
    const std::uint64_t x[4] = {a.low_ & 0xFFFFFFFF, a.low_ >> 32, a.high_ & 0xFFFFFFFF,
                                a.high_ >> 32};
    const std::uint64_t y[4] = {b.low_ & 0xFFFFFFFF, b.low_ >> 32, b.high_ & 0xFFFFFFFF,
                                b.high_ >> 32};
    std::uint64_t piece[4] = {0, 0, 0, 0};  // 32 bits each, carries added as they come
    for (int i = 0; i < 4; ++i) {
      std::uint64_t carry = 0;
      for (int j = 0; i + j < 4; ++j) {
        const std::uint64_t t = x[i] * y[j] + (piece[i + j] & 0xFFFFFFFF) + carry;
        piece[i + j] = t & 0xFFFFFFFF;
        carry = t >> 32;
      }
    }
    return from_halves(piece[3] << 32 | piece[2], piece[1] << 32 | piece[0]);
  }

  // Quotient truncated toward zero and the remainder with the dividend's
  // sign, as for built-in integers. Division by zero is the caller's fault.
  friend constexpr WideInteger operator/(WideInteger a, WideInteger b) { return divide(a, b, false); }
  friend constexpr WideInteger operator%(WideInteger a, WideInteger b) { return divide(a, b, true); }

  friend constexpr WideInteger operator<<(WideInteger a, int shift) {
    if (shift == 0) return a;
    if (shift >= 64) return from_halves(a.low_ << (shift - 64), 0);
    return from_halves(a.high_ << shift | a.low_ >> (64 - shift), a.low_ << shift);
  }
  // Arithmetic for the signed type, logical for the unsigned one.
  friend constexpr WideInteger operator>>(WideInteger a, int shift) {
    if (shift == 0) return a;
    const std::uint64_t fill = a.negative() ? ~std::uint64_t{0} : 0;
    if (shift >= 64) {
      return from_halves(fill, shift == 64 ? a.high_ : (a.high_ >> (shift - 64) | fill << (128 - shift)));
    }
    return from_halves(a.high_ >> shift | fill << (64 - shift), a.low_ >> shift | a.high_ << (64 - shift));
  }

  friend constexpr bool operator==(WideInteger a, WideInteger b) {
    return a.high_ == b.high_ && a.low_ == b.low_;
  }
  friend constexpr bool operator!=(WideInteger a, WideInteger b) { return !(a == b); }
  friend constexpr bool operator<(WideInteger a, WideInteger b) {
    if (a.high_ != b.high_) {
      if constexpr (Signed) {
        return static_cast<std::int64_t>(a.high_) < static_cast<std::int64_t>(b.high_);
      }
      return a.high_ < b.high_;
    }
    return a.low_ < b.low_;
  }
  friend constexpr bool operator>(WideInteger a, WideInteger b) { return b < a; }
  friend constexpr bool operator<=(WideInteger a, WideInteger b) { return !(b < a); }
  friend constexpr bool operator>=(WideInteger a, WideInteger b) { return !(a < b); }

  constexpr WideInteger& operator+=(WideInteger b) { return *this = *this + b; }
  constexpr WideInteger& operator-=(WideInteger b) { return *this = *this - b; }
  constexpr WideInteger& operator*=(WideInteger b) { return *this = *this * b; }

 private:
  constexpr bool negative() const {
    if constexpr (Signed) {
      return (high_ >> 63) != 0;
    }
    return false;
  }

  // Long division of the magnitudes, one bit of the quotient at a time.
  static constexpr WideInteger divide(WideInteger a, WideInteger b, bool want_remainder) {
    using Unsigned = WideInteger<false>;
    const bool a_negative = a.negative();
    const bool b_negative = b.negative();
    const Unsigned n(a_negative ? -a : a);
    const Unsigned d(b_negative ? -b : b);
    Unsigned quotient = 0;
    Unsigned remainder = 0;
    if (n.high_bits() == 0 && d.high_bits() == 0) {
      // Both magnitudes fit 64 bits: one division of those does it.
      quotient = n.low_bits() / d.low_bits();
      remainder = n.low_bits() % d.low_bits();
    } else {
      for (int bit = 127; bit >= 0; --bit) {
        remainder = remainder << 1 | Unsigned(static_cast<int>((n >> bit).low_bits() & 1));
        if (!(remainder < d)) {
          remainder = remainder - d;
          quotient = quotient | (Unsigned(1) << bit);
        }
      }
    }
    if (want_remainder) {
      const WideInteger r(remainder);
      return a_negative ? -r : r;
    }
    const WideInteger q(quotient);
    return a_negative != b_negative ? -q : q;
  }

  friend constexpr WideInteger operator|(WideInteger a, WideInteger b) {
    return from_halves(a.high_ | b.high_, a.low_ | b.low_);
  }

  std::uint64_t high_ = 0;
  std::uint64_t low_ = 0;
};

#if defined(__SIZEOF_INT128__)
__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 UInt128;
#else
using Int128 = WideInteger<true>;
using UInt128 = WideInteger<false>;
#endif

}  // namespace brisol::testing

// Small pieces shared by the field editors: blanking a field and writing the
// decimal digits of a number into it from the right.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

// An editor that a write statement calls with its field's width as a
// constant is inlined there, so that the compiler fits it to that width;
// where the compiler has no way to ask for that, plain inline serves.
#if defined(__GNUC__) || defined(__clang__)
#define BRISOL_EDITOR_INLINE [[gnu::always_inline]] inline
#elif defined(_MSC_VER)
#define BRISOL_EDITOR_INLINE __forceinline
#else
#define BRISOL_EDITOR_INLINE inline
#endif

namespace brisol::records::detail {

// Sets the `width` characters at `field` to `c`. A field of up to 16
// columns takes two overlapping stores of the widest piece that fits (9
// columns: 8 from the first and 8 from the second column), rather than a
// call; a wider one calls memset.
inline void fill(char* field, std::int32_t width, char c) {
  const auto n = static_cast<std::size_t>(width < 0 ? 0 : width);
  const auto byte = static_cast<unsigned char>(c);
  if (n >= 8) {
    if (n > 16) {
      std::memset(field, c, n);
      return;
    }
    const std::uint64_t eight = 0x0101010101010101u * byte;
    std::memcpy(field, &eight, 8);
    std::memcpy(field + n - 8, &eight, 8);
  } else if (n >= 4) {
    const std::uint32_t four = 0x01010101u * byte;
    std::memcpy(field, &four, 4);
    std::memcpy(field + n - 4, &four, 4);
  } else if (n >= 1) {
    field[0] = c;
    field[n / 2] = c;
    field[n - 1] = c;
  }
}

inline constexpr std::uint64_t kPowersOfTen[20] = {1u,
                                                   10u,
                                                   100u,
                                                   1'000u,
                                                   10'000u,
                                                   100'000u,
                                                   1'000'000u,
                                                   10'000'000u,
                                                   100'000'000u,
                                                   1'000'000'000u,
                                                   10'000'000'000u,
                                                   100'000'000'000u,
                                                   1'000'000'000'000u,
                                                   10'000'000'000'000u,
                                                   100'000'000'000'000u,
                                                   1'000'000'000'000'000u,
                                                   10'000'000'000'000'000u,
                                                   100'000'000'000'000'000u,
                                                   1'000'000'000'000'000'000u,
                                                   10'000'000'000'000'000'000u};

// The number of decimal digits of v, 1 for 0. log10(2) is close to
// 1233 / 4096, so bit_width(v) × 1233 / 4096 is the number of digits or one
// less, and one comparison with a power of ten tells which:
// 99 has 7 bits, 7 × 1233 / 4096 = 2, and 99 < 10^2, so 2 digits.
// Setting the lowest bit changes no digit count (10^k - 1 is odd already)
// and gives 0 its one digit.
inline std::int32_t decimal_length(std::uint64_t v) {
  v |= 1;
  const auto t = static_cast<std::int32_t>((std::bit_width(v) * 1233) >> 12);
  return t + (v < kPowersOfTen[t] ? 0 : 1);
}

// "00" to "99": two digits per division by 100.
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the decimal digits of v so that the last one lands just before
// `end`; returns where the first one went. 0 gives "0". The divisions are by
// the constants 100 and 10, which every compiler turns into multiplications.
template <typename Unsigned>
BRISOL_EDITOR_INLINE char* put_digits(Unsigned v, char* end) {
  while (v >= 100) {
    const auto pair = static_cast<std::size_t>(v % 100) * 2;
    v /= 100;
    end -= 2;
    std::memcpy(end, kDigitPairs + pair, 2);
  }
  if (v >= 10) {
    end -= 2;
    std::memcpy(end, kDigitPairs + static_cast<std::size_t>(v) * 2, 2);
  } else {
    *--end = static_cast<char>('0' + static_cast<int>(v));
  }
  return end;
}

}  // namespace brisol::records::detail

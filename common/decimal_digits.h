// The decimal digits of a number, written from its last digit leftwards,
// two at a time: the error report's numbers and the fields of a record.
#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "common/usual_and_rare_paths.h"

namespace brisol {

// "00" to "99", two digits per division by 100; then " 0" to " 9" and
// "10" to "99" again: a number below 100 in two columns, a blank before a
// single digit. One array, so that an editor reaches both halves from one
// address.
inline constexpr char kPairTexts[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899"
    " 0 1 2 3 4 5 6 7 8 910111213141516171819202122232425262728293031323334353637383940"
    "41424344454647484950515253545556575859606162636465666768697071727374757677787980"
    "81828384858687888990919293949596979899";
inline constexpr const char* kDigitPairs = kPairTexts;
inline constexpr const char* kBlankLedPairs = kPairTexts + 200;

// |value| in the unsigned type of the same width, exact for the most
// negative value too: -2147483648 gives 2147483648.
template <typename Signed>
constexpr std::make_unsigned_t<Signed> magnitude_of(Signed value) {
  using Unsigned = std::make_unsigned_t<Signed>;
  return value < 0 ? Unsigned{0} - static_cast<Unsigned>(value) : static_cast<Unsigned>(value);
}

// Writes the decimal digits of v so that the last one lands just before
// `end`; returns where the first one went. 0 gives "0", 1900 "1900".
template <typename Unsigned>
BRISOL_USUAL_PATH char* put_digits(Unsigned v, char* end) {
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

}  // namespace brisol

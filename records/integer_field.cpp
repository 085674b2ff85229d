#include "records/integer_field.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "runtime/ascii.h"
#include "records/field_text.h"

namespace brisol::records {
namespace {

using runtime::is_digit;
using runtime::error::Number;

bool is_blank_or_tab(char c) { return c == ' ' || c == '\t'; }

// The number of blanks at the start of the 8 characters at `text`, read as
// one 64-bit word whose first byte is its lowest: a blank turns into a zero
// byte under the XOR, so the zero bits below the lowest set bit span
// exactly the leading blanks. "   1900x" has 3, which is 24 zero bits (the
// lowest bit of '1' ^ ' ' = 0x11 is set).
std::int32_t leading_blanks_of_eight(const char* text) {
  std::uint64_t word = 0;
  std::memcpy(&word, text, sizeof word);
  if constexpr (std::endian::native == std::endian::big) {
    std::uint64_t swapped = 0;
    for (int i = 0; i < 8; ++i) swapped = (swapped << 8) | ((word >> (8 * i)) & 0xFFu);
    word = swapped;
  }
  word ^= 0x2020202020202020u;
  return word == 0 ? 8 : std::countr_zero(word) / 8;
}

// The digits of a field from `column` on, blanks and TABs among them
// ignored. Up to 18 digits cannot leave 64 bits, so a field with at most
// 18 columns left is checked against the 32-bit range once, by the caller,
// after its last digit (a character that is no digit is reported first); a
// wider one after every digit, so that its range fault comes first.
template <bool kCheckEveryDigit>
Number read_digits(const char* field, std::int32_t column, std::int32_t width,
                   std::int64_t& magnitude) {
  for (; column < width; ++column) {
    const char c = field[column];
    const auto digit = static_cast<unsigned char>(c) - unsigned{'0'};
    if (digit <= 9) {
      magnitude = magnitude * 10 + digit;
      if (kCheckEveryDigit && magnitude > std::int64_t{INT32_MAX} + 1) {
        return runtime::error::kIntegerOutOfRange;
      }
    } else if (!is_blank_or_tab(c)) {
      return runtime::error::kBadIntegerCharacter;
    }
  }
  return runtime::error::kNone;
}

}  // namespace

Number read_integer_field(const char* field, std::int32_t width, std::int32_t& value) {
  // Leading blanks, eight at a time while they last, then one by one with
  // the TABs.
  std::int32_t column = 0;
  while (column + 8 <= width) {
    const std::int32_t blanks = leading_blanks_of_eight(field + column);
    column += blanks;
    if (blanks < 8) break;
  }
  while (column < width && is_blank_or_tab(field[column])) ++column;
  if (column == width) {
    value = 0;
    return runtime::error::kNone;
  }

  bool negative = false;
  if (field[column] == '+' || field[column] == '-') {
    negative = field[column] == '-';
    ++column;
    // The sign needs a digit right after it, inside the field: "   -  5"
    // is a fault, not -5.
    if (column == width) return runtime::error::kSignAtFieldEnd;
    if (!is_digit(field[column])) return runtime::error::kBadIntegerCharacter;
  } else if (!is_digit(field[column])) {
    return runtime::error::kBadIntegerCharacter;
  }

  // Blanks and TABs after the first digit are neither separators nor zeros:
  // " 12 3" is 123.
  std::int64_t magnitude = 0;
  const Number fault = width - column > 18 ? read_digits<true>(field, column, width, magnitude)
                                           : read_digits<false>(field, column, width, magnitude);
  if (fault != runtime::error::kNone) return fault;
  const std::int64_t signed_value = negative ? -magnitude : magnitude;
  if (signed_value > INT32_MAX || signed_value < INT32_MIN) {
    return runtime::error::kIntegerOutOfRange;
  }
  value = static_cast<std::int32_t>(signed_value);
  return runtime::error::kNone;
}

}  // namespace brisol::records

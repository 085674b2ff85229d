// Integer fields: "I9".
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "records/field_text.h"
#include "runtime/ascii.h"
#include "runtime/error_numbers.h"

namespace brisol::records {

// Reads the `width` characters of an integer field. Blanks and TABs are
// ignored wherever they stand, so "  -12 3 " is -123 and an all-blank field
// is 0. A sign must be followed by a digit within the field. Returns
// error::kNone and sets `value`, or the error number of the fault.
//
// Defined here, inline, for the same reason as the editors: a read
// statement gives the width of its fields as constants.
BRISOL_EDITOR_INLINE runtime::error::Number read_integer_field(const char* field, std::int32_t width,
                                                        std::int32_t& value);

// Writes `value` right-aligned into the `width` characters of `field`, with
// "-" before a negative value and never a "+"; a value that does not fit
// fills the field with asterisks.
// Defined here, inline, for the same reason as write_real_field.
BRISOL_EDITOR_INLINE void write_integer_field(char* field, std::int32_t width, std::int32_t value);

// The digits go straight into the field from its last column leftwards,
// after the field has been blanked; "-" comes just before the first digit.
// Whether they fit is known from the number of digits before any is written:
// -100000000 needs 10 columns and fills an I9 field with asterisks.
//
// A field of 9 columns or more holds every magnitude below 10^8 with its
// sign, so there the fit needs no count of digits: the field is blanked and
// the digits go in by pairs, "-" just before the first. -2451559 in I9 is
// " 2" "45" "15" "59" in the last 8 columns and "-" over the blank before
// the 2: " -2451559".
BRISOL_EDITOR_INLINE void write_integer_field(char* field, std::int32_t width, std::int32_t value) {
  if (width <= 0) return;
  const std::uint32_t magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  if (width >= 9 && magnitude < 100'000'000) {
    detail::fill(field, width, ' ');
    detail::put_blank_led_digits(magnitude, field + width, value < 0);
    return;
  }
  const std::int32_t length = detail::decimal_length(magnitude) + (value < 0 ? 1 : 0);
  if (length > width) {
    detail::fill(field, width, '*');
    return;
  }
  detail::fill(field, width, ' ');
  char* const first = detail::put_digits(magnitude, field + width);
  if (value < 0) first[-1] = '-';
}


namespace detail {

inline bool is_blank_or_tab(char c) { return c == ' ' || c == '\t'; }

// The number of blanks at the start of the 8 characters at `text`, read as
// one 64-bit word whose first byte is its lowest: a blank turns into a zero
// byte under the XOR, so the zero bits below the lowest set bit span
// exactly the leading blanks. "   1900x" has 3, which is 24 zero bits (the
// lowest bit of '1' ^ ' ' = 0x11 is set).
inline std::int32_t leading_blanks_of_eight(const char* text) {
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
// ignored. The caller checks the 32-bit range once, after the last column,
// so a character that is no digit is reported first, however wide the
// field: "99999999999x" is 2514, not 2531. Up to 18 digits cannot leave
// 64 bits; a wider field holds its magnitude at one above the largest it
// can take, which is out of range whatever digits follow.
template <bool kMayPassSixtyFourBits>
runtime::error::Number read_digits(const char* field, std::int32_t column, std::int32_t width,
                   std::int64_t& magnitude) {
  for (; column < width; ++column) {
    const char c = field[column];
    const auto digit = static_cast<unsigned char>(c) - unsigned{'0'};
    if (digit <= 9) {
      magnitude = magnitude * 10 + digit;
      if (kMayPassSixtyFourBits && magnitude > std::int64_t{INT32_MAX} + 1) {
        magnitude = std::int64_t{INT32_MAX} + 2;
      }
    } else if (!is_blank_or_tab(c)) {
      return runtime::error::kBadIntegerCharacter;
    }
  }
  return runtime::error::kNone;
}

}  // namespace detail


BRISOL_EDITOR_INLINE runtime::error::Number read_integer_field(const char* field, std::int32_t width,
                                                        std::int32_t& value) {
  // Leading blanks, eight at a time while they last, then one by one with
  // the TABs.
  std::int32_t column = 0;
  while (column + 8 <= width) {
    const std::int32_t blanks = detail::leading_blanks_of_eight(field + column);
    column += blanks;
    if (blanks < 8) break;
  }
  while (column < width && detail::is_blank_or_tab(field[column])) ++column;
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
    if (!runtime::is_digit(field[column])) return runtime::error::kBadIntegerCharacter;
  } else if (!runtime::is_digit(field[column])) {
    return runtime::error::kBadIntegerCharacter;
  }

  // Blanks and TABs after the first digit are neither separators nor zeros:
  // " 12 3" is 123.
  std::int64_t magnitude = 0;
  const runtime::error::Number fault = width - column > 18 ? detail::read_digits<true>(field, column, width, magnitude)
                                           : detail::read_digits<false>(field, column, width, magnitude);
  if (fault != runtime::error::kNone) return fault;
  const std::int64_t signed_value = negative ? -magnitude : magnitude;
  if (signed_value > INT32_MAX || signed_value < INT32_MIN) {
    return runtime::error::kIntegerOutOfRange;
  }
  value = static_cast<std::int32_t>(signed_value);
  return runtime::error::kNone;
}

}  // namespace brisol::records

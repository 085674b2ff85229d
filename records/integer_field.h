// Integer fields: "I9".
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "common/ascii.h"
#include "records/field_text.h"
#include "runtime/error_numbers.h"

namespace brisol::records {

// Reads the `width` characters of an integer field. Blanks and TABs are
// ignored wherever they stand, so "  -12 3 " is -123 and an all-blank field
// is 0. A sign must be followed by a digit within the field. Returns
// error::kNone and sets `value`, or the error number of the fault.
//
// Defined here, inline, for the same reason as the editors: a read
// statement gives the width of its fields as constants.
BRISOL_USUAL_PATH runtime::error::Number read_integer_field(const char* field, std::int32_t width,
                                                            std::int32_t& value);

// Writes `value` right-aligned into the `width` characters of `field`, with
// "-" before a negative value and never a "+"; a value that does not fit
// fills the field with asterisks.
// Defined here, inline, for the same reason as write_real_field.
// kOnBlanks: the caller has blanked the field's columns, as the usual way
// would; the field's text is the same either way.
template <bool kOnBlanks = false>
BRISOL_USUAL_PATH void write_integer_field(char* field, std::int32_t width, std::int32_t value);

namespace detail {

// Any value in any width. The digits go straight into the field from its
// last column leftwards, after the field has been blanked; "-" comes just
// before the first digit. Whether they fit is known from the number of
// digits before any is written: -100000000 needs 10 columns and fills an I9
// field with asterisks.
BRISOL_USUAL_PATH void write_any_integer_field(char* field, std::int32_t width,
                                               std::int32_t value) {
  if (width <= 0) return;
  const std::uint32_t magnitude = magnitude_of(value);
  const std::int32_t length = decimal_length(magnitude) + (value < 0 ? 1 : 0);
  if (length > width) {
    fill(field, width, '*');
    return;
  }
  fill(field, width, ' ');
  char* const first = put_digits(magnitude, field + width);
  if (value < 0) first[-1] = '-';
}

}  // namespace detail

// A field of 9 columns or more holds every magnitude below 10^8 with its
// sign, so there the fit needs no count of digits: the field is blanked and
// the digits go in by pairs, "-" just before the first. -2451559 in I9 is
// " 2" "45" "15" "59" in the last 8 columns and "-" over the blank before
// the 2: " -2451559".
template <bool kOnBlanks>
BRISOL_USUAL_PATH void write_integer_field(char* field, std::int32_t width, std::int32_t value) {
  const std::uint32_t magnitude = magnitude_of(value);
  if (width >= 9 && magnitude < 100'000'000) {
    if constexpr (!kOnBlanks) detail::fill(field, width, ' ');
    detail::put_blank_led_digits(magnitude, field + width, value < 0);
    return;
  }
  detail::write_any_integer_field(field, width, value);
}

namespace detail {

inline bool is_blank_or_tab(char c) { return c == ' ' || c == '\t'; }

// The 8 characters at `text` as one 64-bit word whose lowest byte is the
// first character, whatever the byte order of the machine.
inline std::uint64_t eight_characters(const char* text) {
  std::uint64_t word = 0;
  std::memcpy(&word, text, sizeof word);
  if constexpr (std::endian::native == std::endian::big) {
    std::uint64_t swapped = 0;
    for (int i = 0; i < 8; ++i) swapped = (swapped << 8) | ((word >> (8 * i)) & 0xFFu);
    word = swapped;
  }
  return word;
}

// The number of blanks at the start of the 8 characters at `text`, read as
// one 64-bit word whose first byte is its lowest: a blank turns into a zero
// byte under the XOR, so the zero bits below the lowest set bit span
// exactly the leading blanks. "   1900x" has 3, which is 24 zero bits (the
// lowest bit of '1' ^ ' ' = 0x11 is set).
inline std::int32_t leading_blanks_of_eight(const char* text) {
  const std::uint64_t word = eight_characters(text) ^ 0x2020202020202020u;
  return word == 0 ? 8 : std::countr_zero(word) / 8;
}

// Reads 8 columns that hold some blanks (none to all 8) and then only
// digits, as "    1900", "00000012" or "        ", into `value`; returns
// false, with `value` untouched, for anything else: a TAB, a sign, a blank
// after a digit or any other character. All 8 columns are looked at at
// once, as one word whose first byte is its lowest:
//   - XOR with blanks leaves a zero byte for each blank and keeps bit 4 of
//     every byte. Subtracting 1 then turns the zero bytes of the leading
//     blanks into FF hexadecimal, lowers the first other byte by one and
//     leaves the rest; so OR-ing bit 4 of that difference into the word
//     turns each leading blank into "0", gives every later byte only its
//     own bit 4 again, and changes the first other byte only when its
//     lowest five bits are zero like a blank's (NUL, "@", "`", 80, A0, C0
//     or E0 hexadecimal), none of which becomes a digit so. All blanks give
//     the word 0, all FF after the subtraction, and eight "0".
//   - XOR with "0" then leaves each digit's value in its byte, and every
//     byte must be at most 9: adding 118 (0x76) reaches bit 7 from 10 on,
//     and a byte that has bit 7 set already is refused as well. Only such
//     a byte can carry into its neighbour, and a carry only makes the
//     neighbour larger, so no byte passes that should not.
//   - The 8 digits become the number in three steps, each joining
//     neighbours with one multiplication: pairs (10 a + b: 2561 =
//     10 × 256 + 1), fours (100 p + q) and the eight (10000 r + s); no step
//     carries into a neighbour, 99, 9999 and 99999999 fitting their 8, 16
//     and 32 bits.
// "    1900" becomes "00001900": pairs 0, 0, 19, 0; fours 0, 1900; 1900.
BRISOL_USUAL_PATH bool read_plain_eight(const char* text, std::uint32_t& value) {
  const std::uint64_t word = eight_characters(text);
  const std::uint64_t other = word ^ 0x2020202020202020u;
  const std::uint64_t digits = (word | ((other - 1) & 0x1010101010101010u)) ^ 0x3030303030303030u;
  if (((digits + 0x7676767676767676u) | digits) & 0x8080808080808080u) return false;
  std::uint64_t number = ((digits * 2561) >> 8) & 0x00FF00FF00FF00FFu;
  number = ((number * 6553601) >> 16) & 0x0000FFFF0000FFFFu;
  value = static_cast<std::uint32_t>((number * 42949672960001u) >> 32);
  return true;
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

// Any field of any width, column by column, by the rules that
// read_integer_field states.
BRISOL_USUAL_PATH runtime::error::Number read_any_integer_field(const char* field,
                                                                std::int32_t width,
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
    if (!is_digit(field[column])) return runtime::error::kBadIntegerCharacter;
  } else if (!is_digit(field[column])) {
    return runtime::error::kBadIntegerCharacter;
  }

  // Blanks and TABs after the first digit are neither separators nor zeros:
  // " 12 3" is 123.
  std::int64_t magnitude = 0;
  const runtime::error::Number fault =
      width - column > 18 ? detail::read_digits<true>(field, column, width, magnitude)
                          : detail::read_digits<false>(field, column, width, magnitude);
  if (fault != runtime::error::kNone) return fault;
  const std::int64_t signed_value = negative ? -magnitude : magnitude;
  if (signed_value > INT32_MAX || signed_value < INT32_MIN) {
    return runtime::error::kIntegerOutOfRange;
  }
  value = static_cast<std::int32_t>(signed_value);
  return runtime::error::kNone;
}

}  // namespace detail

BRISOL_USUAL_PATH runtime::error::Number read_integer_field(const char* field, std::int32_t width,
                                                            std::int32_t& value) {
  // A field of 8 to 16 columns that holds only blanks before its last 8,
  // and there blanks and then digits, is read in one step: that is a plain
  // number or an all-blank field, whose value the general way gives as well,
  // and it cannot leave the 32-bit range. "        1" and "     1900" are
  // read so; "   -12 3 " and "~2000    " go the general way.
  if (width >= 8 && width <= 16) {
    bool blank_before = true;
    for (std::int32_t column = 0; column < width - 8; ++column) {
      blank_before = blank_before && field[column] == ' ';
    }
    std::uint32_t plain = 0;
    if (blank_before && detail::read_plain_eight(field + width - 8, plain)) {
      value = static_cast<std::int32_t>(plain);
      return runtime::error::kNone;
    }
  }
  return detail::read_any_integer_field(field, width, value);
}

}  // namespace brisol::records

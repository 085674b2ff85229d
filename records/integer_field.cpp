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

}  // namespace

Number read_integer_field(const char* field, std::int32_t width, std::int32_t& value) {
  // Leading blanks, eight or four at a time while they last, then one by
  // one with the TABs.
  std::int32_t column = 0;
  while (column + 8 <= width && std::memcmp(field + column, "        ", 8) == 0) column += 8;
  if (column + 4 <= width && std::memcmp(field + column, "    ", 4) == 0) column += 4;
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
  // Up to 18 digits cannot leave 64 bits, so a field of up to 18 columns
  // is checked against the 32-bit range once, after its last digit; a wider
  // one after every digit.
  const bool check_every_digit = width - column > 18;
  std::int64_t magnitude = 0;
  for (; column < width; ++column) {
    const char c = field[column];
    const auto digit = static_cast<unsigned char>(c) - unsigned{'0'};
    if (digit <= 9) {
      magnitude = magnitude * 10 + digit;
      if (check_every_digit && magnitude > std::int64_t{INT32_MAX} + 1) {
        return runtime::error::kIntegerOutOfRange;
      }
    } else if (!is_blank_or_tab(c)) {
      return runtime::error::kBadIntegerCharacter;
    }
  }
  const std::int64_t signed_value = negative ? -magnitude : magnitude;
  if (signed_value > INT32_MAX || signed_value < INT32_MIN) {
    return runtime::error::kIntegerOutOfRange;
  }
  value = static_cast<std::int32_t>(signed_value);
  return runtime::error::kNone;
}

// The digits go straight into the field from its last column leftwards,
// after the field has been blanked; "-" comes just before the first digit.
// Whether they fit is known from the number of digits before any is written:
// -100000000 needs 10 columns and fills an I9 field with asterisks.
void write_integer_field(char* field, std::int32_t width, std::int32_t value) {
  if (width <= 0) return;
  const std::uint32_t magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  const std::int32_t length = detail::decimal_length(magnitude) + (value < 0 ? 1 : 0);
  if (length > width) {
    detail::fill(field, width, '*');
    return;
  }
  detail::fill(field, width, ' ');
  char* const first = detail::put_digits(magnitude, field + width);
  if (value < 0) first[-1] = '-';
}

}  // namespace brisol::records

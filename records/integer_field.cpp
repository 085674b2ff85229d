#include "records/integer_field.h"

#include <cstdint>

#include "runtime/ascii.h"
#include "runtime/decimal_text.h"

namespace brisol::records {
namespace {

using runtime::is_digit;
using runtime::error::Number;

bool is_blank_or_tab(char c) { return c == ' ' || c == '\t'; }

}  // namespace

Number read_integer_field(const char* field, std::int32_t width, std::int32_t& value) {
  std::int32_t column = 0;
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
  for (; column < width; ++column) {
    const char c = field[column];
    if (is_digit(c)) {
      magnitude = magnitude * 10 + (c - '0');
      if (magnitude > std::int64_t{INT32_MAX} + 1) return runtime::error::kIntegerOutOfRange;
    } else if (!is_blank_or_tab(c)) {
      return runtime::error::kBadIntegerCharacter;
    }
  }
  const std::int64_t signed_value = negative ? -magnitude : magnitude;
  if (signed_value > INT32_MAX) return runtime::error::kIntegerOutOfRange;
  value = static_cast<std::int32_t>(signed_value);
  return runtime::error::kNone;
}

void write_integer_field(char* field, std::int32_t width, std::int32_t value) {
  char digits[runtime::kMaxDecimalLength];
  char* const end = digits + runtime::kMaxDecimalLength;
  char* first = runtime::detail::write_digits_backwards(runtime::detail::magnitude_of(value), end);
  if (value < 0) *--first = '-';
  const auto length = static_cast<std::int32_t>(end - first);
  if (length > width) {
    for (std::int32_t column = 0; column < width; ++column) field[column] = '*';
    return;
  }
  const std::int32_t blanks = width - length;
  for (std::int32_t column = 0; column < blanks; ++column) field[column] = ' ';
  for (std::int32_t column = 0; column < length; ++column) field[blanks + column] = first[column];
}

}  // namespace brisol::records

// Integer fields: "I9".
#pragma once

#include <cstdint>

#include "records/field_text.h"
#include "runtime/error_numbers.h"

namespace brisol::records {

// Reads the `width` characters of an integer field. Blanks and TABs are
// ignored wherever they stand, so "  -12 3 " is -123 and an all-blank field
// is 0. A sign must be followed by a digit within the field. Returns
// error::kNone and sets `value`, or the error number of the fault.
runtime::error::Number read_integer_field(const char* field, std::int32_t width,
                                          std::int32_t& value);

// Writes `value` right-aligned into the `width` characters of `field`, with
// "-" before a negative value and never a "+"; a value that does not fit
// fills the field with asterisks.
// Defined here, inline, for the same reason as write_real_field.
inline void write_integer_field(char* field, std::int32_t width, std::int32_t value);

// The digits go straight into the field from its last column leftwards,
// after the field has been blanked; "-" comes just before the first digit.
// Whether they fit is known from the number of digits before any is written:
// -100000000 needs 10 columns and fills an I9 field with asterisks.
inline void write_integer_field(char* field, std::int32_t width, std::int32_t value) {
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

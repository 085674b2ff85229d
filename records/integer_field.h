// Integer fields: "I9".
#pragma once

#include <cstdint>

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
void write_integer_field(char* field, std::int32_t width, std::int32_t value);

}  // namespace brisol::records

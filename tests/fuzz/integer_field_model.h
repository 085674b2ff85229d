// The rules of an integer field read, as plainly as they can be written: a
// model for the fuzz targets.
#pragma once

#include <climits>
#include <cstdint>

#include "runtime/error_numbers.h"

namespace brisol::fuzz {

// Blanks and TABs are skipped from the left, an all-blank field is 0; then
// an optional sign, which a digit must follow within the field (a sign in
// the last column is 2530, anything else after it 2514); then digits, with
// blanks and TABs anywhere ignored and any other character 2514. Only then
// is the value, taken exactly, held to the 32-bit range (2531).
inline runtime::error::Number model_read_integer(const char* field, std::int32_t width,
                                                 std::int64_t& value) {
  namespace error = runtime::error;
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  std::int32_t i = 0;
  while (i < width && blank(field[i])) ++i;
  value = 0;
  if (i == width) return error::kNone;
  bool negative = false;
  if (field[i] == '+' || field[i] == '-') {
    negative = field[i] == '-';
    ++i;
    if (i == width) return error::kSignAtFieldEnd;
  }
  if (!digit(field[i])) return error::kBadIntegerCharacter;
  std::int64_t magnitude = 0;
  for (; i < width; ++i) {
    if (blank(field[i])) continue;
    if (!digit(field[i])) return error::kBadIntegerCharacter;
    magnitude = magnitude * 10 + (field[i] - '0');
    if (magnitude > 10'000'000'000) magnitude = 10'000'000'000;  // far out of range either way
  }
  value = negative ? -magnitude : magnitude;
  if (value < INT32_MIN || value > INT32_MAX) return error::kIntegerOutOfRange;
  return error::kNone;
}

}  // namespace brisol::fuzz

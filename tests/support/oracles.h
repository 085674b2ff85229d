// Independent oracles for the numbers of a result record, written without
// the code under test: the standard library's calendar for day numbers and
// exact rational arithmetic for the year values and the decimal fields.
#pragma once

#include <cstdint>
#include <string>

#include "tests/support/wide_integer.h"

namespace brisol::testing {

// The proleptic Gregorian Julian day number of a calendar date (months 1..12,
// days within the month), from std::chrono's civil calendar.
std::int64_t calendar_julian_day(int year, unsigned month, unsigned day);

// The day-number formula evaluated exactly in 128-bit arithmetic, quotients
// truncated toward zero, without any reduction: the value before it is
// checked against the 32-bit range.
Int128 exact_julian_formula(std::int64_t day, std::int64_t month, std::int64_t year);

// FRACYR and ELAPYR from exact rational arithmetic: the exact value rounded to
// nearest-even at each rounding step named by the rules.
float exact_fractional_year(std::int32_t month, std::int32_t year);
float exact_elapsed_years(std::int32_t jdmid, std::int32_t jdbase);

// The text of an integer field of `width` columns.
std::string integer_field_text(std::int64_t value, int width);
// The text of a real field of `width` columns with `decimals` decimals, from
// the exact binary32 value, a remainder of exactly one half dropped.
std::string real_field_text(float value, int width, int decimals);
// The same text written into the `width` characters at `out` (no terminator,
// nothing allocated), for loops over every binary32 value. `width` at most
// 64, `decimals` at most 30.
void real_field_text_into(char* out, float value, int width, int decimals);

// The 58-character result record for MONTH and YEAR.
std::string result_record(std::int32_t month, std::int32_t year);

}  // namespace brisol::testing

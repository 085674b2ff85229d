// The two year values of a result record, rounded as a machine with a
// 64-bit-significand arithmetic rounds them; binary64 gives the same bits
// (see year_values.cpp).
#pragma once

#include <cstdint>

namespace brisol {

// FRACYR: the middle of `month` of `year` in years since the start of 1900.
// t = 12 (year - 1900) + (2 month - 1) / 2 rounded to binary32, then t / 12
// rounded to a 64-bit significand and then to binary32.
float fractional_year(std::int32_t month, std::int32_t year);

// ELAPYR: (jdmid - jdbase) / 365.25 rounded to a 64-bit significand and then
// to binary32.
float elapsed_years(std::int32_t jdmid, std::int32_t jdbase);

}  // namespace brisol

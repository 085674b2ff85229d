#pragma once

#include <cstdint>

namespace brisol {

// The Julian day number of day/month/year, proleptic Gregorian with a year 0:
// 1 January 1900 is 2415021. Any values go through the same formula, with
// every quotient truncated toward zero; a result outside the 32-bit range is
// -2147483648.
void JULDATE(const std::int32_t& day, const std::int32_t& month, const std::int32_t& year,
             std::int32_t& result);

}  // namespace brisol

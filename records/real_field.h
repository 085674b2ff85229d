// Real fields: "F13.5".
#pragma once

#include <cstdint>

namespace brisol::records {

// The widest decimals that write_real_field handles.
inline constexpr std::int32_t kMaxRealDecimals = 9;

// Writes the exact binary32 value `value` into the `width` characters of
// `field` with `decimals` decimals (at most kMaxRealDecimals), right-aligned.
// The value is rounded to nearest and a remainder of exactly one half is
// dropped: 0.015625 gives 0.01562. A magnitude below 1 gets a "0" before the
// point when a column is free for it (two for a negative value, one being
// kept for the sign); "-" stands before a negative value unless every printed
// digit is 0, and -0 prints as 0; a text too wide for the field becomes
// asterisks, and so does a `decimals` outside 0..kMaxRealDecimals. A
// not-a-number fills the field with "?", infinities with "+" or "-".
// Writes exactly `width` characters and nothing else; allocates nothing.
void write_real_field(char* field, std::int32_t width, std::int32_t decimals, float value);

}  // namespace brisol::records

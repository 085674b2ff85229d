// The slots of the units the statements have used, remembered after a
// unit's first statement: a unit's slot, once taken, stays the unit's for
// the rest of the run (only a failing connect frees a slot again, and its
// report ends the run), so a later statement of the unit finds it without a
// look-up. The first statement of a unit goes through the look-up, which
// opens an old file or connects the console as it must.
//
// Units 0 to 99 are remembered by their number; any other unit is looked up
// at every statement.
#pragma once

#include <cstdint>

#include "runtime/unit_table.h"

namespace brisol::records::detail {

inline constexpr std::int32_t kRememberedUnits = 100;
inline runtime::HandleSlot* remembered[kRememberedUnits] = {};

inline runtime::HandleSlot* remembered_slot(std::int32_t unit) {
  return unit >= 0 && unit < kRememberedUnits ? remembered[unit] : nullptr;
}

// The slot of a unit to read from, looked up and remembered: its file opens
// at its first read.
runtime::HandleSlot& look_up_slot_to_read(std::int32_t unit);
// The slot of a unit to write to, looked up and remembered; the console
// connects at its first use.
runtime::HandleSlot& look_up_slot_to_write(std::int32_t unit);

}  // namespace brisol::records::detail

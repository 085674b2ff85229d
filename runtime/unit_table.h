// The unit table and the handle table: the run-wide record of which units are
// connected and which of them hold a system file handle. Connecting fills
// them; the end of the run releases the units.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/handle.h"

namespace brisol::runtime {

inline constexpr std::int32_t kConsoleUnit = 6;
inline constexpr int kHandleSlots = 20;

struct Unit {
  std::int32_t number = 0;
  std::size_t name_length = 0;  // 0: no file name (the console unit)
  char* name = nullptr;         // a private, zero-terminated copy
  bool opened = false;
  Unit* next = nullptr;
};

struct HandleSlot {
  std::int32_t unit = -1;  // negative: free
  host::Handle handle = host::kNoHandle;
  std::int64_t size = 0;  // bytes of the whole records written through it
};

// Units, in the order they were connected.
Unit* find_unit(std::int32_t unit);
void append_unit(Unit& unit);
// Takes `unit` out of the table again; the caller frees it.
void remove_unit(Unit& unit);

// The slot of an opened unit, or nullptr.
HandleSlot* find_slot(std::int32_t unit);
// A free slot, or nullptr when all 20 are taken.
HandleSlot* free_slot();

// The end of the run: only temporary units would be closed and deleted, and
// none is ever connected, so no file is touched. The system closes every
// file when the process ends.
void release_units();

}  // namespace brisol::runtime

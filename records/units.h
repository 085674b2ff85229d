// Units, the connections of the program to its files and the console, and
// the handle table of the units that hold a system file handle.
#pragma once

#include <cstdint>
#include <string_view>

#include "host/host.h"

namespace brisol::records {

inline constexpr std::int32_t kConsoleUnit = 6;
inline constexpr int kHandleSlots = 20;

enum class UnitStatus : std::uint8_t { kOld = 1, kNew = 2 };

struct Unit {
  std::int32_t number = 0;
  std::uint16_t name_length = 0;  // 0: no file name (the console unit)
  char* name = nullptr;           // a private copy, not zero-terminated
  UnitStatus status = UnitStatus::kOld;
  std::uint8_t access = 1;  // sequential
  std::uint8_t form = 1;    // formatted
  std::uint8_t blank_mode = 0;  // null: blanks in numeric input are ignored
  bool opened = false;
  Unit* next = nullptr;
};

struct HandleSlot {
  std::int32_t unit = -1;  // negative: free
  host::Handle handle = host::kNoHandle;
  char* path = nullptr;    // zero-terminated; nullptr for the console
  std::int64_t size = 0;   // bytes of whole records written through the unit
};

// Connects `unit` to the file `file_name` with status "OLD" or "NEW" and
// form "FORMATTED" (compared without regard to case, trailing blanks
// ignored). An old file must exist; it is opened at its first read. A new
// file must not exist; it is created now. Raises the run-time error of any
// failure, after taking the unit's entry out again.
void connect(std::int32_t unit, std::string_view file_name, std::string_view status,
             std::string_view form);

Unit* find_unit(std::int32_t unit);
HandleSlot* find_slot(std::int32_t unit);

// The handle of `unit`, opening its file on this first use when needed.
HandleSlot& opened_slot(Unit& unit);

// The console unit, connected on its first use.
HandleSlot& console_slot();

// The end of the run: only temporary units would be closed and deleted, and
// none is ever connected, so no file is touched.
void release_units();

}  // namespace brisol::records

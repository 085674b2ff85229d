#include "records/unit_slots.h"

#include "records/units.h"
#include "runtime/error_report.h"

namespace brisol::records::detail {
namespace {

void remember_slot(std::int32_t unit, runtime::HandleSlot* slot) {
  if (unit >= 0 && unit < kRememberedUnits) remembered[unit] = slot;
}

}  // namespace

runtime::HandleSlot& look_up_slot_to_read(std::int32_t unit_number) {
  Unit* unit = runtime::find_unit(unit_number);
  if (unit == nullptr) runtime::raise_runtime_error(runtime::error::kOpenFailed);
  HandleSlot& slot = opened_slot(*unit);
  remember_slot(unit_number, &slot);
  return slot;
}

runtime::HandleSlot& look_up_slot_to_write(std::int32_t unit) {
  HandleSlot* slot = nullptr;
  if (unit == kConsoleUnit) {
    slot = &console_slot();
  } else {
    slot = runtime::find_slot(unit);
    if (slot == nullptr) runtime::raise_runtime_error(runtime::error::kOpenFailed);
  }
  remember_slot(unit, slot);
  return *slot;
}

}  // namespace brisol::records::detail

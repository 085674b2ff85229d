#include "runtime/unit_table.h"

namespace brisol::runtime {
namespace {

Unit* first_unit = nullptr;
HandleSlot slots[kHandleSlots];

}  // namespace

Unit* find_unit(std::int32_t number) {
  for (Unit* unit = first_unit; unit != nullptr; unit = unit->next) {
    if (unit->number == number) return unit;
  }
  return nullptr;
}

void append_unit(Unit& unit) {
  Unit** link = &first_unit;
  while (*link != nullptr) link = &(*link)->next;
  unit.next = nullptr;
  *link = &unit;
}

void remove_unit(Unit& unit) {
  for (Unit** link = &first_unit; *link != nullptr; link = &(*link)->next) {
    if (*link == &unit) {
      *link = unit.next;
      return;
    }
  }
}

HandleSlot* find_slot(std::int32_t unit) {
  for (HandleSlot& slot : slots) {
    if (slot.unit == unit) return &slot;
  }
  return nullptr;
}

HandleSlot* free_slot() { return find_slot(-1); }

void release_units() {
  // Nothing to do: the walk would act on temporary units only.
}

}  // namespace brisol::runtime

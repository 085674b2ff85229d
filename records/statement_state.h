// The state a statement works on: the statement in progress, and what the
// fields of the record buffer hold since the last write statement. The
// transfer operations (transfer.cpp) keep it; the whole statements of
// read_statement.h and write_statement.h read it where they stand, so that a
// statement with a layout known when the program is compiled decides its
// common case without a call.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/item.h"
#include "records/layout.h"
#include "runtime/statement_context.h"
#include "runtime/unit_table.h"

namespace brisol::records::detail {

// The one statement in progress.
struct Statement {
  bool writing = false;
  runtime::HandleSlot* slot = nullptr;
  const CompiledLayout* layout = nullptr;
  int items = 0;  // items transferred so far: the next field
  // The record read: in the read cache or in the record buffer.
  const char* read_record = nullptr;
  std::size_t record_length = 0;
  // The record buffer, taken at the start of the statement.
  char* record = nullptr;
  std::int64_t size = 0;
};

inline Statement statement;

// What the fields of the record buffer hold since the last write statement.
// The program writes every result record twice, to the console and to the
// result file, from the same items under the same layout, and nothing
// touches the record buffer in between: the console write sends columns
// 2 onwards as they are, the result-file write puts CR LF after the record,
// beyond every column of its layout. So the second statement finds each
// field already holding the text of its item, and editing it again would
// write the very same bytes; the field is kept. Any record read, another
// layout or an item with other bits edits the field as usual.
//
// `layout` is the layout of the record in the buffer, or nullptr when the
// buffer holds anything else; for each of its first `fields` fields,
// `items` holds the item whose text stands in its columns, with the skips
// before it blank.
struct BuiltRecord {
  const CompiledLayout* layout = nullptr;
  int fields = 0;
  Item items[CompiledLayout::kMaxFields];
};

inline BuiltRecord built;

// A write statement under `layout` takes the record buffer: the items its
// fields hold stay noted only when they were made under this very layout.
inline void build_record_under(const CompiledLayout& layout) {
  if (built.layout != &layout) {
    built.layout = &layout;
    built.fields = 0;
  }
}

// The slots of the units a statement has used, remembered after its first
// statement: a unit's slot, once taken, stays the unit's for the rest of the
// run (only a failing connect frees a slot again, and its report ends the
// run), so a later statement of the unit finds it without a look-up. The
// first statement of a unit still goes through the look-up, which opens an
// old file or connects the console as it must.
//
// Units 0 to 99 are remembered by their number; any other unit is looked
// up every time.
inline constexpr std::int32_t kRememberedUnits = 100;
inline runtime::HandleSlot* remembered[kRememberedUnits] = {};

inline runtime::HandleSlot* remembered_slot(std::int32_t unit) {
  return unit >= 0 && unit < kRememberedUnits ? remembered[unit] : nullptr;
}

inline void remember_slot(std::int32_t unit, runtime::HandleSlot* slot) {
  if (unit >= 0 && unit < kRememberedUnits) remembered[unit] = slot;
}

// The slot of a unit to read from, looked up: its file opens at its first
// read.
runtime::HandleSlot& look_up_slot_to_read(std::int32_t unit);
// The slot of a unit to write to, looked up; the console connects at its
// first use.
runtime::HandleSlot& look_up_slot_to_write(std::int32_t unit);

// The start of every read or write statement: the statement number for a
// report, the unit's slot, the layout. A write statement starts an all-blank
// record for the unit; a negative unit is the console.
inline void begin_statement_of(std::uint16_t number, std::int32_t unit,
                               const CompiledLayout& layout, bool writing) {
  runtime::begin_statement(number);
  if (writing && unit < 0) unit = runtime::kConsoleUnit;
  runtime::HandleSlot* slot = remembered_slot(unit);
  if (slot == nullptr) slot = writing ? &look_up_slot_to_write(unit) : &look_up_slot_to_read(unit);
  statement.writing = writing;
  statement.slot = slot;
  statement.layout = &layout;
  statement.items = 0;
}

}  // namespace brisol::records::detail

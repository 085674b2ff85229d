// A whole write statement with its layout known when the program is
// compiled: WRITE (unit, layout) items, as one call.
//
//   write_statement<kResultLayout>(36, -1, MONTH, YEAR, JDMID, FRACYR, ELAPYR);
//
// gives the record, the report and the statement number of begin_write,
// write_item for each item in order and end_transfer. When every field fits
// the record size and the unit has been used before, the statement is
// worked out when the program is compiled: each field is edited with its columns, width and
// decimals as constants of the compiled layout, so the editors are compiled for that very field (an
// I9 is blanked with two stores and gets its digits without a look at its width), and the skips
// after the last item and the record length are constants too. They are the same editors with the
// same arguments, the same skips and the same length as on the item-by-item way, so the record is
// the same.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "records/field_text.h"
#include "records/integer_field.h"
#include "records/item.h"
#include "records/layout.h"
#include "records/real_field.h"
#include "records/record_writer.h"
#include "records/statement_state.h"
#include "records/transfer.h"
#include "runtime/record_buffer.h"

namespace brisol::records {
namespace detail {

// The skips before field `kIndex` of `kLayout`, then `value` in its columns.
template <const CompiledLayout& kLayout, std::size_t kIndex, typename Value>
BRISOL_USUAL_PATH void edit_compiled_field(char* record, Value value) {
  static_assert(std::is_same_v<Value, std::int32_t> || std::is_same_v<Value, float>,
                "an item is a 32-bit integer or a real");
  constexpr CompiledField kField = kLayout.field(static_cast<int>(kIndex));
  fill(record + (kField.blanks_before.first_column - 1), kField.blanks_before.count, ' ');
  char* const columns = record + (kField.field.first_column - 1);
  if constexpr (std::is_same_v<Value, float>) {
    write_real_field(columns, kField.field.width, kField.field.decimals, value);
  } else {
    write_integer_field(columns, kField.field.width, value);
  }
}

// Whether the fields of the record buffer hold the items `values` already
// (see BuiltRecord), under the layout that build_record_under() has noted;
// kIndex are their indices.
template <std::size_t... kIndex, typename... Values>
BRISOL_USUAL_PATH bool fields_hold(std::index_sequence<kIndex...>, Values... values) {
  return built.fields >= static_cast<int>(sizeof...(Values)) &&
         ((built.items[kIndex] == Item{values}) && ...);
}

// Notes the items `values` as those the fields of `kLayout` hold, from the
// first on, and edits them into those fields of `record`; kIndex are their
// indices.
template <const CompiledLayout& kLayout, std::size_t... kIndex, typename... Values>
BRISOL_USUAL_PATH void edit_fields(std::index_sequence<kIndex...>, char* record, Values... values) {
  constexpr int kCount = static_cast<int>(sizeof...(Values));
  ((built.items[kIndex] = Item{values}), ...);
  // No more fields can hold items than the layout has.
  if constexpr (kCount == kLayout.field_count()) {
    built.fields = kCount;
  } else {
    built.fields = std::max(built.fields, kCount);
  }
  (edit_compiled_field<kLayout, kIndex>(record, values), ...);
}

// The end of a write statement of the unit of `slot` whose kCount fields
// were all written into the record buffer `record`: the skips after the
// last item, within the 82 columns that the record buffer always has or
// else as far as it goes, and the record of its length.
template <const CompiledLayout& kLayout, int kCount>
BRISOL_USUAL_PATH void finish_fitting_record(runtime::HandleSlot& slot, char* record) {
  constexpr BlankColumns kFinish = kLayout.blanks_at_finish(kCount);
  if constexpr (kFinish.first_column - 1 + kFinish.count <=
                static_cast<std::int32_t>(runtime::kLookAheadBytes)) {
    fill(record + (kFinish.first_column - 1), kFinish.count, ' ');
  } else {
    blank(kFinish);
  }
  // The line end put after the record may fall on the columns of fields
  // after the last one written.
  if constexpr (kCount < kLayout.field_count()) built.fields = std::min(built.fields, kCount);
  raise_if(write_record(slot, record,
                        static_cast<std::size_t>(kLayout.record_length_at_finish(kCount))));
}

// A fitting write statement whose fields do not hold its items: all are
// edited, then the record is finished and written.
template <const CompiledLayout& kLayout, typename... Values>
void write_edited_record(runtime::HandleSlot& slot, char* record, Values... values) {
  constexpr auto kIndices = std::index_sequence_for<Values...>{};
  edit_fields<kLayout>(kIndices, record, values...);
  finish_fitting_record<kLayout, static_cast<int>(sizeof...(Values))>(slot, record);
}

}  // namespace detail

template <const CompiledLayout& kLayout, typename... Values>
BRISOL_USUAL_PATH void write_statement(std::uint16_t statement, std::int32_t unit,
                                       Values... values) {
  constexpr int kCount = static_cast<int>(sizeof...(Values));
  static_assert(kCount > 0, "a write statement has items");
  if constexpr (kCount <= kLayout.field_count()) {
    // A unit whose slot is remembered, and a record size of at least the
    // reach of the last field, which lets every field be written: every
    // check of the item-by-item way would pass, so the record is the one it
    // makes. Fields that hold these very items already are kept (the
    // record is only finished and written); otherwise all of them are
    // edited, a kept one again into the same text. Nothing of the
    // statement but its number is noted: the state of a statement in
    // progress serves the item-by-item way.
    runtime::HandleSlot* const slot =
        detail::remembered_slot(unit < 0 ? runtime::kConsoleUnit : unit);
    const runtime::RecordBuffer& buffer = runtime::record_buffer();
    if (slot != nullptr && buffer.size >= kLayout.field(kCount - 1).reach) {
      runtime::begin_statement(statement);
      detail::build_record_under(kLayout);
      if (detail::fields_hold(std::index_sequence_for<Values...>{}, values...)) {
        detail::finish_fitting_record<kLayout, kCount>(*slot, buffer.data);
      } else {
        detail::write_edited_record<kLayout>(*slot, buffer.data, values...);
      }
      return;
    }
  }
  // The first statement of a unit, a field beyond the record size, or more
  // items than fields: item by item, so that the unit is looked up and the
  // report names the item that does not fit.
  begin_write(statement, unit, kLayout);
  for (const Item item : {Item{values}...}) detail::write_item(item);
  end_transfer();
}

}  // namespace brisol::records

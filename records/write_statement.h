// A whole write statement with its layout known when the program is
// compiled: WRITE (unit, layout) items, as one call.
//
//   write_statement<kResultLayout>(36, -1, MONTH, YEAR, JDMID, FRACYR, ELAPYR);
//
// gives the record, the report and the statement number of begin_write,
// write_item for each item in order and end_transfer. When every field fits
// the record size, each field is edited with its columns, width and
// decimals as constants of the compiled layout, so the editors are compiled
// for that very field (an I9 is blanked with two stores and gets its digits
// without a look at its width); they are the same editors with the same
// arguments as on the item-by-item way, so the text is the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "records/field_text.h"
#include "records/integer_field.h"
#include "records/layout.h"
#include "records/real_field.h"
#include "records/transfer.h"

namespace brisol::records {
namespace detail {

// The skips before field `kIndex` of `kLayout`, then `value` in its columns.
template <const CompiledLayout& kLayout, std::size_t kIndex, typename Value>
BRISOL_EDITOR_INLINE void edit_compiled_field(char* record, Value value) {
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

}  // namespace detail

template <const CompiledLayout& kLayout, typename... Values>
void write_statement(std::uint16_t statement, std::int32_t unit, Values... values) {
  constexpr int kCount = static_cast<int>(sizeof...(Values));
  const Item items[] = {Item{values}...};
  char* const record = detail::begin_whole_record(statement, unit, kLayout, items, kCount);
  // begin_whole_record returns the record only when all kCount fields exist.
  if constexpr (kCount <= kLayout.field_count()) {
    if (record != nullptr) {
      [&]<std::size_t... kIndex>(std::index_sequence<kIndex...>) {
        (detail::edit_compiled_field<kLayout, kIndex>(record, values), ...);
      }(std::index_sequence_for<Values...>{});
    }
  }
  end_transfer();
}

}  // namespace brisol::records

// A whole read statement with its layout known when the program is
// compiled: READ (unit, layout) items, as one call.
//
//   read_statement<kSampleLayout>(25, 12, MONTH, YEAR);
//
// gives the values, the report and the statement number of begin_read,
// read_item for each item in order and end_transfer. When the record read
// holds every field wholly, each field is read where it stands with its
// columns and width as constants of the compiled layout, so the reader is
// compiled for that field; it is the same reader with the same arguments
// as on the item-by-item way, which also reads a field within the record in
// place, so the values and faults are the same. A shorter record goes item
// by item (its missing columns read as blanks).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "records/integer_field.h"
#include "records/layout.h"
#include "records/statement_state.h"
#include "records/transfer.h"

namespace brisol::records {
namespace detail {

// Field `kIndex` of `kLayout` read into `value`; a fault ends the run.
template <const CompiledLayout& kLayout, std::size_t kIndex>
BRISOL_USUAL_PATH void read_compiled_field(const char* record, std::int32_t& value) {
  constexpr Field kField = kLayout.field(static_cast<int>(kIndex)).field;
  // The reader looks at 64 columns of a field at most, as read_item does.
  constexpr std::int32_t kWidth = kField.width < 64 ? kField.width : 64;
  raise_if(read_integer_field(record + (kField.first_column - 1), kWidth, value));
}

// The fields kIndex of `kLayout` read into `values`, in order.
template <const CompiledLayout& kLayout, std::size_t... kIndex, typename... Values>
BRISOL_USUAL_PATH void read_compiled_fields(std::index_sequence<kIndex...>, const char* record,
                                            Values&... values) {
  (read_compiled_field<kLayout, kIndex>(record, values), ...);
}

// read_item() into a copy of `value`: the statement's own variables never
// have their address taken, so they can stay in registers.
inline void read_item_through_copy(std::int32_t& value) {
  std::int32_t read = value;
  read_item(read);
  value = read;
}

}  // namespace detail

template <const CompiledLayout& kLayout, typename... Values>
void read_statement(std::uint16_t statement, std::int32_t unit, Values&... values) {
  static_assert((std::is_same_v<Values, std::int32_t> && ...), "items read are 32-bit integers");
  constexpr int kCount = static_cast<int>(sizeof...(Values));
  begin_read(statement, unit, kLayout);
  if constexpr (kCount > 0 && kCount <= kLayout.field_count()) {
    constexpr auto kReach = static_cast<std::size_t>(kLayout.field(kCount - 1).reach);
    if (detail::statement.record_length >= kReach) {
      detail::statement.items = kCount;
      const char* const record = detail::statement.read_record;
      detail::read_compiled_fields<kLayout>(std::index_sequence_for<Values...>{}, record,
                                            values...);
      return;  // the end of a read statement has nothing left to do
    }
  }
  (detail::read_item_through_copy(values), ...);
  end_transfer();
}

}  // namespace brisol::records

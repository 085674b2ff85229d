// A read statement: READ (unit, layout) items, as one call, with its layout
// known when the program is compiled.
//
//   read_statement<kSampleLayout>(25, 12, MONTH, YEAR);
//
// reads the next record of the unit and each field into its item, with the
// field's columns and width as constants of the compiled layout; a fault
// ends the run at the field it is found in. Columns beyond the end of the
// record read as blanks; items beyond the layout's last field have no field
// and keep their values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

#include "common/usual_and_rare_paths.h"
#include "records/built_record.h"
#include "records/integer_field.h"
#include "records/layout.h"
#include "records/unit_slots.h"
#include "runtime/error_report.h"
#include "runtime/statement_context.h"

namespace brisol::records {
namespace detail {

// Ends the run with the report of `number` unless it is error::kNone.
BRISOL_USUAL_PATH void raise_if(runtime::error::Number number) {
  if (number != runtime::error::kNone) [[unlikely]]
    runtime::raise_runtime_error(number);
}

// A record of `length` characters shorter than `reach`, copied to `padded`
// (`reach` bytes) with blanks after it, where every field up to the reach
// reads as it would on the record itself.
BRISOL_RARE_PATH const char* pad_with_blanks(const char* record, std::size_t length, char* padded,
                                             std::size_t reach);

// Field kIndex of kLayout read from `record` into `value`.
template <const CompiledLayout& kLayout, std::size_t kIndex>
BRISOL_USUAL_PATH void read_field(const char* record, std::int32_t& value) {
  constexpr Field kField = kLayout.field(static_cast<int>(kIndex)).field;
  raise_if(read_integer_field(record + (kField.first_column - 1), kField.width, value));
}

// The fields kIndex of kLayout read from `record` into `values`, in order.
template <const CompiledLayout& kLayout, std::size_t... kIndex, typename Values>
BRISOL_USUAL_PATH void read_fields(std::index_sequence<kIndex...>, const char* record,
                                   Values values) {
  (read_field<kLayout, kIndex>(record, std::get<kIndex>(values)), ...);
}

}  // namespace detail

template <const CompiledLayout& kLayout, typename... Values>
BRISOL_USUAL_PATH void read_statement(runtime::StatementNumber statement, std::int32_t unit,
                                      Values&... values) {
  static_assert((std::is_same_v<Values, std::int32_t> && ...), "items read are 32-bit integers");
  constexpr int kCount = static_cast<int>(sizeof...(Values));
  constexpr int kRead = kCount < kLayout.field_count() ? kCount : kLayout.field_count();
  runtime::begin_statement(statement);
  runtime::HandleSlot* slot = detail::remembered_slot(unit);
  if (slot == nullptr) [[unlikely]]
    slot = &detail::look_up_slot_to_read(unit);
  const char* record = nullptr;
  std::size_t length = 0;
  detail::raise_if(BuiltRecord::read(slot->handle, record, length));
  if constexpr (kRead > 0) {
    constexpr auto kReach = static_cast<std::size_t>(kLayout.field(kRead - 1).reach);
    char padded[kReach];
    if (length < kReach) [[unlikely]]
      record = detail::pad_with_blanks(record, length, padded, kReach);
    detail::read_fields<kLayout>(std::make_index_sequence<static_cast<std::size_t>(kRead)>{},
                                 record, std::tie(values...));
  }
}

}  // namespace brisol::records

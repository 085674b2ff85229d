// A write statement: WRITE (unit, layout) items, as one call, with its
// layout known when the program is compiled.
//
//   write_statement<kResultLayout>(36, -1, MONTH, YEAR, JDMID, FRACYR, ELAPYR);
//
// edits each item into its field of the record buffer, with the field's
// columns, width and decimals as constants of the compiled layout, carries
// out the skips and writes the record of the layout's length; a negative
// unit is the console. The first statement of a unit looks the unit up; a
// field beyond the record size ends the run with 2532 (it begins beyond
// it) or 2504 (it ends beyond it) at that item; items beyond the layout's
// last field have no field and are not written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <utility>

#include "common/usual_and_rare_paths.h"
#include "records/built_record.h"
#include "records/layout.h"
#include "records/record_writer.h"
#include "records/unit_slots.h"
#include "runtime/error_report.h"
#include "runtime/record_buffer.h"
#include "runtime/statement_context.h"

namespace brisol::records {
namespace detail {

// The beginning of a write statement that is the first of its unit or has
// a field beyond the record size, with `items` items under `layout`: the
// statement number noted, the unit's slot, and the first field that does
// not fit the record size reported.
BRISOL_RARE_PATH runtime::HandleSlot& begin_unusual_write(runtime::StatementNumber statement,
                                                          std::int32_t unit,
                                                          const CompiledLayout& layout, int items);

}  // namespace detail

template <const CompiledLayout& kLayout, typename... Values>
BRISOL_USUAL_PATH void write_statement(runtime::StatementNumber statement, std::int32_t unit,
                                       Values... values);

namespace detail {

// The items that have a field, the first kIndex of `values`.
template <const CompiledLayout& kLayout, std::size_t... kIndex, typename... Values>
void write_items_with_fields(std::index_sequence<kIndex...>, runtime::StatementNumber statement,
                             std::int32_t unit, const std::tuple<Values...>& values) {
  write_statement<kLayout>(statement, unit, std::get<kIndex>(values)...);
}

}  // namespace detail

template <const CompiledLayout& kLayout, typename... Values>
BRISOL_USUAL_PATH void write_statement(runtime::StatementNumber statement, std::int32_t unit,
                                       Values... values) {
  constexpr int kCount = static_cast<int>(sizeof...(Values));
  static_assert(kCount > 0, "a write statement has items");
  if constexpr (kCount > kLayout.field_count()) {
    detail::write_items_with_fields<kLayout>(
        std::make_index_sequence<static_cast<std::size_t>(kLayout.field_count())>{}, statement,
        unit, std::tuple<Values...>{values...});
  } else {
    const std::int32_t number = unit < 0 ? runtime::kConsoleUnit : unit;
    runtime::HandleSlot* slot = detail::remembered_slot(number);
    if (slot != nullptr && runtime::record_buffer().size() >= kLayout.field(kCount - 1).reach)
        [[likely]] {
      runtime::begin_statement(statement);
    } else {
      slot = &detail::begin_unusual_write(statement, number, kLayout, kCount);
    }
    const char* const record = BuiltRecord::build<kLayout>(values...);
    constexpr auto kLength = static_cast<std::size_t>(kLayout.record_length_at_finish(kCount));
    const runtime::error::Number fault = write_record(*slot, record, kLength);
    if (fault != runtime::error::kNone) [[unlikely]]
      runtime::raise_runtime_error(fault);
  }
}

}  // namespace brisol::records

// The file statements of the driver: connect, then begin read or begin
// write, one transfer per item, end transfer. Every failure ends the run with
// a report naming the statement.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "records/item.h"
#include "records/layout.h"
#include "records/statement_state.h"
#include "runtime/error_numbers.h"
#include "runtime/record_buffer.h"

namespace brisol::records {

void connect_statement(std::uint16_t statement, std::int32_t unit, std::string_view file_name,
                       std::string_view status, std::string_view form);

// Makes the next record of `unit` the current record, laid out by `layout`.
// The layout must stay alive to the end of the statement.
void begin_read(std::uint16_t statement, std::int32_t unit, const CompiledLayout& layout);
void read_item(std::int32_t& value);

// Starts an all-blank record for `unit`; a negative unit is the console.
// Defined here, inline: see below.
void begin_write(std::uint16_t statement, std::int32_t unit, const CompiledLayout& layout);
void write_item(std::int32_t value);
void write_item(float value);

// Finishes the layout; after a write, writes the record.
void end_transfer();

namespace detail {
// One item of a write statement begun by begin_write.
void write_item(Item item);

// Blanks the columns that skips pass over, as far as the record buffer
// holds them.
void blank(const BlankColumns& columns);

// Ends the run with the report of `number`.
[[noreturn]] void raise(runtime::error::Number number);

// Ends the run with the report of `number` unless it is error::kNone.
inline void raise_if(runtime::error::Number number) {
  if (number != runtime::error::kNone) [[unlikely]]
    raise(number);
}
}  // namespace detail

// A write statement of a unit whose slot is remembered begins without a
// call.
inline void begin_write(std::uint16_t statement, std::int32_t unit, const CompiledLayout& layout) {
  detail::begin_statement_of(statement, unit, layout, true);
  const runtime::RecordBuffer& buffer = runtime::record_buffer();
  detail::statement.record = buffer.data;
  detail::statement.size = buffer.size;
  detail::build_record_under(layout);
}

}  // namespace brisol::records

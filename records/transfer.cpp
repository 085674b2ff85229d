#include "records/transfer.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "records/field_text.h"
#include "records/integer_field.h"
#include "records/real_field.h"
#include "records/record_reader.h"
#include "records/record_writer.h"
#include "records/statement_state.h"
#include "records/units.h"
#include "runtime/error_report.h"
#include "runtime/record_buffer.h"
#include "runtime/statement_context.h"

namespace brisol::records {
namespace {

namespace error = runtime::error;

using detail::built;
using detail::statement;

}  // namespace

namespace detail {

HandleSlot& look_up_slot_to_read(std::int32_t unit_number) {
  Unit* unit = runtime::find_unit(unit_number);
  if (unit == nullptr) runtime::raise_runtime_error(error::kOpenFailed);
  HandleSlot& slot = opened_slot(*unit);
  remember_slot(unit_number, &slot);
  return slot;
}

HandleSlot& look_up_slot_to_write(std::int32_t unit) {
  HandleSlot* slot = nullptr;
  if (unit == kConsoleUnit) {
    slot = &console_slot();
  } else {
    slot = runtime::find_slot(unit);
    if (slot == nullptr) runtime::raise_runtime_error(error::kOpenFailed);
  }
  remember_slot(unit, slot);
  return *slot;
}

}  // namespace detail

namespace {

using detail::raise_if;

[[noreturn]] void raise_beyond_record_size(const CompiledField& compiled) {
  runtime::raise_runtime_error(compiled.field.first_column > statement.size
                                   ? error::kFieldBeginsBeyondRecord
                                   : error::kFieldEndsBeyondRecord);
}

// Whether the next field already holds `item`'s text (see BuiltRecord);
// it is then kept as it stands and the statement goes on to the field after
// it. Its check against the record size passed when its text was made,
// under the same layout and the same size (which is fixed for the run), so
// it passes again.
bool kept(Item item) {
  const int index = statement.items;
  if (index < built.fields && built.items[index] == item) {
    statement.items = index + 1;
    return true;
  }
  return false;
}

// The next field of a written record, checked against the record size: its
// layout entry, or nullptr when the layout has no field left.
// "(3(I9,1X),2(F13.5,1X))" with size 19 has YEAR end in column 19 and JDMID
// begin in column 21, beyond it: error 2532 at the third item.
const CompiledField* next_output_field(Item item) {
  const int index = statement.items;
  if (index >= statement.layout->field_count()) return nullptr;
  const CompiledField& compiled = statement.layout->field(index);
  statement.items = index + 1;
  if (compiled.last_column > statement.size) raise_beyond_record_size(compiled);
  built.items[index] = item;
  if (index >= built.fields) built.fields = index + 1;
  return &compiled;
}

// Edits `item` into the columns of `field`.
void edit_columns(char* columns, const Field& field, Item item) {
  if (item.kind() == FieldKind::kInteger) {
    write_integer_field(columns, field.width, static_cast<std::int32_t>(item.bits()));
  } else {
    write_real_field(columns, field.width, field.decimals, std::bit_cast<float>(item.bits()));
  }
}

// Carries out the skips before a field that fits, which lie within the size
// and the buffer, and edits `item` into its columns.
void edit_field(const CompiledField& compiled, Item item) {
  const BlankColumns& skips = compiled.blanks_before;
  detail::fill(statement.record + (skips.first_column - 1), skips.count, ' ');
  edit_columns(statement.record + (compiled.field.first_column - 1), compiled.field, item);
}

}  // namespace

void connect_statement(std::uint16_t statement_number, std::int32_t unit,
                       std::string_view file_name, std::string_view status,
                       std::string_view form) {
  runtime::begin_statement(statement_number);
  connect(unit, file_name, status, form);
}

void begin_read(std::uint16_t statement_number, std::int32_t unit_number,
                const CompiledLayout& layout) {
  detail::begin_statement_of(statement_number, unit_number, layout, false);
  built.layout = nullptr;  // a record read may take the buffer
  const runtime::RecordBuffer& buffer = runtime::record_buffer();
  const char* record = buffer.data;
  raise_if(read_record(statement.slot->handle, buffer.data, buffer.size, record,
                       statement.record_length));
  statement.read_record = record;
}

void read_item(std::int32_t& value) {
  const CompiledLayout& layout = *statement.layout;
  if (statement.items >= layout.field_count()) return;
  const Field& field = layout.field(statement.items++).field;
  const char* record = statement.read_record;
  const auto first = static_cast<std::size_t>(field.first_column - 1);
  char text[64];
  const std::size_t count = std::min(static_cast<std::size_t>(field.width), sizeof text);
  if (first + count <= statement.record_length) {
    // The whole field lies within the record: read it where it stands.
    raise_if(read_integer_field(record + first, static_cast<std::int32_t>(count), value));
    return;
  }
  // Columns beyond the end of the record read as blanks.
  for (std::size_t i = 0; i < count; ++i) {
    text[i] = first + i < statement.record_length ? record[first + i] : ' ';
  }
  raise_if(read_integer_field(text, static_cast<std::int32_t>(count), value));
}

void write_item(std::int32_t value) { detail::write_item(Item{value}); }

void write_item(float value) { detail::write_item(Item{value}); }

namespace detail {

void raise(error::Number number) { runtime::raise_runtime_error(number); }

// Blanks the columns that skips pass over. Only the columns a record uses
// are touched, however large the record buffer is: a skip after the last
// field may reach beyond the buffer, which holds no column there.
void blank(const BlankColumns& columns) {
  const runtime::RecordBuffer& buffer = runtime::record_buffer();
  const auto first = static_cast<std::size_t>(columns.first_column - 1);
  if (first >= buffer.capacity) return;
  const std::size_t count =
      std::min(static_cast<std::size_t>(columns.count), buffer.capacity - first);
  detail::fill(buffer.data + first, static_cast<std::int32_t>(count), ' ');
}

void write_item(Item item) {
  if (kept(item)) return;
  const CompiledField* compiled = next_output_field(item);
  if (compiled != nullptr) edit_field(*compiled, item);
}

}  // namespace detail

void end_transfer() {
  if (!statement.writing) return;
  // The rest of the layout, up to a field that gets no item or the end:
  // "1X" after the last field still belongs to the record, which makes the
  // result record 58 columns.
  const CompiledLayout& layout = *statement.layout;
  detail::blank(layout.blanks_at_finish(statement.items));
  // The line end put after the record may fall on the columns of fields this
  // statement did not reach.
  built.fields = std::min(built.fields, statement.items);
  const auto length = static_cast<std::size_t>(layout.record_length_at_finish(statement.items));
  raise_if(write_record(*statement.slot, statement.record, length));
}

}  // namespace brisol::records

#include "records/transfer.h"

#include <algorithm>
#include <cstring>

#include "records/integer_field.h"
#include "records/layout.h"
#include "records/real_field.h"
#include "records/record_reader.h"
#include "records/record_writer.h"
#include "records/units.h"
#include "runtime/error_report.h"
#include "runtime/record_buffer.h"
#include "runtime/statement_context.h"

namespace brisol::records {
namespace {

namespace error = runtime::error;

// The one statement in progress.
struct Statement {
  bool writing = false;
  HandleSlot* slot = nullptr;
  LayoutScanner layout;
  std::size_t record_length = 0;  // of the record read
};

Statement statement;

void raise_if(error::Number number) {
  if (number != error::kNone) runtime::raise_runtime_error(number);
}

// A column skip writes blanks into the columns it passes, so a written
// record is blank wherever no field stands. Only the columns a record uses
// are touched, however large the record buffer is.
void blank_skipped_columns(const ColumnSkip& skip) {
  const runtime::RecordBuffer& buffer = runtime::record_buffer();
  const auto first = static_cast<std::size_t>(skip.first_column - 1);
  if (first >= buffer.capacity) return;
  const std::size_t count = std::min(static_cast<std::size_t>(skip.count), buffer.capacity - first);
  std::memset(buffer.data + first, ' ', count);
}

// Carries out the layout up to the next field; on a write, every skip on the
// way blanks its columns. Returns false at the end of the layout.
bool next_field() {
  for (;;) {
    switch (statement.layout.next()) {
      case LayoutScanner::Step::kField: return true;
      case LayoutScanner::Step::kSkip:
        if (statement.writing) blank_skipped_columns(statement.layout.skip());
        break;
      case LayoutScanner::Step::kEnd: return false;
    }
  }
}

// The next field of a written record, checked against the record size:
// "(3(I9,1X),2(F13.5,1X))" with size 19 has YEAR end in column 19 and JDMID
// begin in column 21, beyond it.
char* next_output_field() {
  if (!next_field()) return nullptr;
  const Field& field = statement.layout.field();
  const std::int64_t size = runtime::record_buffer().size;
  if (field.first_column > size) runtime::raise_runtime_error(error::kFieldBeginsBeyondRecord);
  if (std::int64_t{field.first_column} + field.width - 1 > size) {
    runtime::raise_runtime_error(error::kFieldEndsBeyondRecord);
  }
  return runtime::record_buffer().data + (field.first_column - 1);
}

}  // namespace

void connect_statement(std::uint16_t statement_number, std::int32_t unit,
                       std::string_view file_name, std::string_view status,
                       std::string_view form) {
  runtime::begin_statement(statement_number);
  connect(unit, file_name, status, form);
}

void begin_read(std::uint16_t statement_number, std::int32_t unit_number,
                std::string_view layout) {
  runtime::begin_statement(statement_number);
  Unit* unit = runtime::find_unit(unit_number);
  if (unit == nullptr) runtime::raise_runtime_error(error::kOpenFailed);
  statement.writing = false;
  statement.slot = &opened_slot(*unit);
  statement.layout.start(layout);
  const runtime::RecordBuffer& buffer = runtime::record_buffer();
  raise_if(read_record(statement.slot->handle, buffer.data, buffer.size, statement.record_length));
}

void read_item(std::int32_t& value) {
  if (!next_field()) return;
  const Field& field = statement.layout.field();
  // Columns beyond the end of the record read as blanks.
  char text[64];
  const auto width = std::min<std::int32_t>(field.width, sizeof text);
  const char* record = runtime::record_buffer().data;
  for (std::int32_t i = 0; i < width; ++i) {
    const auto column = static_cast<std::size_t>(field.first_column - 1 + i);
    text[i] = column < statement.record_length ? record[column] : ' ';
  }
  raise_if(read_integer_field(text, width, value));
}

void begin_write(std::uint16_t statement_number, std::int32_t unit, std::string_view layout) {
  runtime::begin_statement(statement_number);
  if (unit < 0) unit = kConsoleUnit;
  if (unit == kConsoleUnit) {
    statement.slot = &console_slot();
  } else {
    HandleSlot* slot = runtime::find_slot(unit);
    if (slot == nullptr) runtime::raise_runtime_error(error::kOpenFailed);
    statement.slot = slot;
  }
  statement.writing = true;
  statement.layout.start(layout);
}

void write_item(std::int32_t value) {
  char* field = next_output_field();
  if (field == nullptr) return;
  write_integer_field(field, statement.layout.field().width, value);
}

void write_item(float value) {
  char* field = next_output_field();
  if (field == nullptr) return;
  const Field& layout_field = statement.layout.field();
  write_real_field(field, layout_field.width, layout_field.decimals, value);
}

void end_transfer() {
  if (!statement.writing) return;
  // The rest of the layout, up to a field that gets no item or the end:
  // "1X" after the last field still belongs to the record, which makes the
  // result record 58 columns.
  (void)next_field();
  const auto length = static_cast<std::size_t>(statement.layout.record_length());
  raise_if(write_record(*statement.slot, runtime::record_buffer().data, length));
}

}  // namespace brisol::records

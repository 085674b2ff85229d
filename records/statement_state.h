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
#include "runtime/unit_table.h"

namespace brisol::records::detail {

// The one statement in progress.
struct Statement {
  bool writing = false;
  runtime::HandleSlot* slot = nullptr;
  const CompiledLayout* layout = nullptr;
  int items = 0;                  // items transferred so far: the next field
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

}  // namespace brisol::records::detail

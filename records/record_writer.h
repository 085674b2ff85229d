// Writing one record: to the console, its first character chooses the line
// start and the rest follows; to a file, the record and CR LF.
#pragma once

#include <cstddef>

#include "records/units.h"
#include "runtime/error_numbers.h"

namespace brisol::records {

// Writes the `length` characters at `record` through `slot`. The buffer has
// room for CR LF after them. Returns error::kNone or the error number of the
// fault. A file keeps only whole records: a failed write is cut back.
runtime::error::Number write_record(HandleSlot& slot, char* record, std::size_t length);

}  // namespace brisol::records

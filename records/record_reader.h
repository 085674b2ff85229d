// Reading one record of a file: a record ends only at a CR directly
// followed by an LF.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/host.h"
#include "runtime/error_numbers.h"

namespace brisol::records {

// Reads the record at the file position of `handle` into `buffer` (room for
// at least max(size + 2, 82) bytes), leaving the position at the next
// record. Returns error::kNone and sets `length`, or kEndOfFile, or the error
// number of the fault.
runtime::error::Number read_record(host::Handle handle, char* buffer, std::uint32_t size,
                                   std::size_t& length);

}  // namespace brisol::records

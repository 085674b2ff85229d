// Reading one record of a file: a record ends only at a CR directly
// followed by an LF.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/handle.h"
#include "runtime/error_numbers.h"

namespace brisol::records {

// Reads the record at the file position of `handle`, leaving the position at
// the next record. Returns error::kNone and sets `record` to its first
// character and `length`, or kEndOfFile, or the error number of the fault.
// The record stands in the read cache when the cache holds it whole, and is
// valid there until the next read of the file; otherwise it is read into
// `buffer` (room for at least max(size + 2, 82) bytes).
runtime::error::Number read_record(host::Handle handle, char* buffer, std::uint32_t size,
                                   const char*& record, std::size_t& length);

}  // namespace brisol::records

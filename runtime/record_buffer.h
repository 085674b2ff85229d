// The record buffer: one buffer holds the current record of every unit.
//
// Anyone may ask its record size; its bytes are reachable only by the two
// that are its friends: start of run, which obtains the buffer once, and
// BuiltRecord (records/built_record.h), which writes every record into it
// and lends it to the record reader for each record read. So what the
// fields of the buffer hold is known in one place, and a field already
// holding its item's text can be kept.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/start_of_run.h"

namespace brisol::records {
class BuiltRecord;
}  // namespace brisol::records

namespace brisol::runtime {

inline constexpr std::uint32_t kDefaultRecordSize = 1024;
// A record read looks ahead this many bytes, so the buffer holds them at least.
inline constexpr std::size_t kLookAheadBytes = 82;

class RecordBuffer {
 public:
  // The longest record read or written.
  std::uint32_t size() const { return size_; }

 private:
  friend class records::BuiltRecord;
  friend void start_of_run();

  static RecordBuffer& the_buffer();

  char* data_ = nullptr;  // record_buffer_capacity(size_) bytes
  std::uint32_t size_ = kDefaultRecordSize;
};

// The record buffer of the run, for its size.
const RecordBuffer& record_buffer();

// The capacity the buffer needs for records of `size` characters.
std::size_t record_buffer_capacity(std::uint32_t size);

}  // namespace brisol::runtime

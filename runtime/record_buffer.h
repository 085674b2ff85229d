// The record buffer: one buffer holds the current record of every unit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace brisol::runtime {

inline constexpr std::uint32_t kDefaultRecordSize = 1024;
// A record read looks ahead this many bytes, so the buffer holds them at least.
inline constexpr std::size_t kLookAheadBytes = 82;

struct RecordBuffer {
  char* data = nullptr;
  std::size_t capacity = 0;               // at least size + 2 and at least 82
  std::uint32_t size = kDefaultRecordSize;  // the longest record read or written
};

RecordBuffer& record_buffer();

// The capacity the buffer needs for records of `size` characters.
std::size_t record_buffer_capacity(std::uint32_t size);

}  // namespace brisol::runtime

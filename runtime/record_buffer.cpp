#include "runtime/record_buffer.h"

#include <algorithm>

namespace brisol::runtime {
namespace {

RecordBuffer buffer;

}  // namespace

RecordBuffer& RecordBuffer::the_buffer() { return buffer; }

const RecordBuffer& record_buffer() { return buffer; }

std::size_t record_buffer_capacity(std::uint32_t size) {
  // A record of the full size still takes its CR LF.
  return std::max<std::size_t>(std::size_t{size} + 2, kLookAheadBytes);
}

}  // namespace brisol::runtime

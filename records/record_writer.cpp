#include "records/record_writer.h"

#include <cstdint>
#include <string_view>

#include "runtime/console_line.h"

namespace brisol::records {
namespace {

namespace error = runtime::error;

// The console takes the first character of a record as its line start:
//   blank -> CR LF        "0" -> CR LF CR LF (a blank line first)
//   "1"   -> FF CR (a new page)   "+" -> CR (over the same line)
// and any other character as a blank.
std::string_view line_start_for(char control) {
  switch (control) {
    case '0': return {"\r\n\r\n", 4};
    case '1': return {"\x0c\r", 2};
    case '+': return {"\r", 1};
    default: return {"\r\n", 2};
  }
}

bool wrote_all(std::int64_t written, std::size_t count) {
  return written >= 0 && static_cast<std::size_t>(written) == count;
}

}  // namespace

error::Number write_record(HandleSlot& slot, char* record, std::size_t length) {
  host::Host& host = host::system();
  if (slot.unit == kConsoleUnit && length > 0) {
    runtime::open_console_line();
    const std::string_view start = line_start_for(record[0]);
    if (!wrote_all(host.write(slot.handle, start.data(), start.size()), start.size())) {
      return error::kLineStartWriteFailed;
    }
    if (!wrote_all(host.write(slot.handle, record + 1, length - 1), length - 1)) {
      return error::kRecordWriteFailed;
    }
    return error::kNone;
  }

  record[length] = '\r';
  record[length + 1] = '\n';
  if (!wrote_all(host.write(slot.handle, record, length + 2), length + 2)) {
    // A file keeps only whole records: whatever part of this one reached it
    // is cut off again. A failed cut is tried once more (a passing fault of
    // the system); when that fails too the file keeps the part, and the
    // report of the write is still the one given.
    if (slot.unit != kConsoleUnit && !host.truncate(slot.handle, slot.size)) {
      (void)host.truncate(slot.handle, slot.size);
    }
    return error::kRecordWriteFailed;
  }
  slot.size += static_cast<std::int64_t>(length + 2);
  return error::kNone;
}

}  // namespace brisol::records

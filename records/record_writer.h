// Writing one record: to the console, its first character chooses the line
// start and the rest follows; to a file, the record and CR LF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/usual_and_rare_paths.h"
#include "host/host.h"
#include "host/record_in_flight.h"
#include "records/units.h"
#include "runtime/console_line.h"
#include "runtime/error_numbers.h"

namespace brisol::records {
namespace detail {

// The console takes the first character of a record as its line start:
//   blank -> CR LF        "0" -> CR LF CR LF (a blank line first)
//   "1"   -> FF CR (a new page)   "+" -> CR (over the same line)
// and any other character as a blank.
BRISOL_USUAL_PATH std::string_view line_start_for(char control) {
  // The three that choose another start lie within "+" to "1" (0x2B to
  // 0x31): one comparison sends a blank, and anything else outside, to
  // the usual CR LF.
  if (static_cast<unsigned char>(control - '+') > '1' - '+') return {"\r\n", 2};
  switch (control) {
    case '0':
      return {"\r\n\r\n", 4};
    case '1':
      return {"\x0c\r", 2};
    case '+':
      return {"\r", 1};
    default:
      return {"\r\n", 2};
  }
}

// Whether a write took all `count` bytes (a failure is negative).
inline bool wrote_all(std::int64_t written, std::size_t count) {
  return written == static_cast<std::int64_t>(count);
}

// Cuts off whatever part of a failed record reached the file of `slot`;
// the record is then no longer in flight.
BRISOL_RARE_PATH void cut_back_to_whole_records(HandleSlot& slot);

}  // namespace detail

// Writes the `length` characters at `record` through `slot`; CR LF stands
// after them (BuiltRecord puts it there), and a file receives it with the
// record. Returns error::kNone or the error number of the fault. A file
// keeps only whole records: a failed write is cut back, and a break that
// comes while the record is in flight cuts it back itself (see
// host/record_in_flight.h).
BRISOL_USUAL_PATH runtime::error::Number write_record(HandleSlot& slot, const char* record,
                                                      std::size_t length) {
  namespace error = runtime::error;
  host::Host& host = host::system();
  if (slot.unit == kConsoleUnit && length > 0) {
    runtime::open_console_line();
    const std::string_view start = detail::line_start_for(record[0]);
    const int whole =
        host.write_in_turn(slot.handle, start.data(), start.size(), record + 1, length - 1);
    if (whole == 2) return error::kNone;
    return whole == 0 ? error::kLineStartWriteFailed : error::kRecordWriteFailed;
  }

  const std::size_t count = length + 2;
  host::note_record_in_flight(slot.handle, slot.size, static_cast<std::int64_t>(count));
  if (!detail::wrote_all(host.write(slot.handle, record, count), count)) {
    detail::cut_back_to_whole_records(slot);
    return error::kRecordWriteFailed;
  }
  host::clear_record_in_flight();
  slot.size += static_cast<std::int64_t>(count);
  return error::kNone;
}

}  // namespace brisol::records

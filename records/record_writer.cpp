#include "records/record_writer.h"

namespace brisol::records::detail {

// A file keeps only whole records: whatever part of a failed one reached it
// is cut off again. A failed cut is tried once more (a passing fault of the
// system); when that fails too the file keeps the part, and the report of
// the write is still the one given.
void cut_back_to_whole_records(HandleSlot& slot) {
  host::Host& host = host::system();
  if (slot.unit != kConsoleUnit && !host.truncate(slot.handle, slot.size)) {
    (void)host.truncate(slot.handle, slot.size);
  }
  host::clear_record_in_flight();
}

}  // namespace brisol::records::detail

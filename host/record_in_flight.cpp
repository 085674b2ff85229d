#include "host/record_in_flight.h"

#include "host/buffered_file.h"
#include "host/os.h"

namespace brisol::host {

void cut_back_record_in_flight() {
  detail::RecordInFlight& note = detail::record_in_flight;
  const Handle handle = note.handle;
  note.handle = kNoHandle;
  if (handle == kNoHandle) return;
  // While a record is in flight the table of open files does not change:
  // the writer is inside the record's write or its cut.
  const OpenFile* entry = open_files().find(handle);
  if (entry == nullptr) return;
  const Descriptor descriptor = entry->file->descriptor();
  const std::int64_t before = note.length_before;
  const std::int64_t after = before + note.count;
  FileStatus status;
  if (os().descriptor_status(descriptor, status) && (status.size == before || status.size == after)) {
    return;
  }
  if (!os().truncate(descriptor, before)) (void)os().truncate(descriptor, before);
}

}  // namespace brisol::host

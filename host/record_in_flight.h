// The record in flight: what a keyboard break needs to leave the file being
// written with whole records only.
//
// A break may come at any moment of a record's write to a file: inside the
// system's write, after a write that took part of the record, or while the
// part of a failed one is being cut off. The writer notes the file and its
// length before the record just before the write, and takes the note back
// once the record is whole in the file or its part cut off again. A break
// that finds a note cuts the file back itself (cut_back_record_in_flight),
// so a run that a break ends keeps exactly the records written whole:
//
//   length before 120, record of 60 bytes   the file holds  what the break does
//   --------------------------------------  --------------  -------------------------
//   the write has not begun                 120             nothing
//   the write took 16 bytes                 136             cuts it back to 120
//   the write took all 60                   180             nothing: the record is whole
//
// The note is three stores and no system call per record; only a break
// looks at the file's length.
#pragma once

#include <csignal>
#include <cstdint>

#include "common/usual_and_rare_paths.h"
#include "host/open_files.h"

namespace brisol::host {
namespace detail {

// Read by a break, which runs on the writing thread as a signal handler
// (POSIX) or on a thread of its own once the writing thread has stopped
// (Windows, host/windows/windows_os.cpp): either way the writer is not
// running meanwhile. Volatile, so each store is made where it stands and in
// this order: the length and the count first, the handle, which says there
// is a note, last; a break that sees the handle sees both whole. (Atomics
// would say the same, but their stores cost the record's write path more.)
// The note keeps the record's count, a constant of its write statement,
// and the break adds it to the length before: the sum is then worked out
// only when a break needs it, not for every record.
struct RecordInFlight {
  volatile Handle handle = kNoHandle;
  volatile std::int64_t length_before = 0;
  volatile std::int64_t count = 0;
};
static_assert(sizeof(Handle) == sizeof(std::sig_atomic_t));

inline constinit RecordInFlight record_in_flight;

}  // namespace detail

// A record of `count` bytes is about to be written to the file of `handle`,
// which holds `length_before` bytes of whole records.
BRISOL_USUAL_PATH void note_record_in_flight(Handle handle, std::int64_t length_before,
                                             std::int64_t count) {
  detail::RecordInFlight& note = detail::record_in_flight;
  note.length_before = length_before;
  note.count = count;
  note.handle = handle;
}

// The record noted is whole in its file, or its part has been cut off.
BRISOL_USUAL_PATH void clear_record_in_flight() {
  detail::record_in_flight.handle = kNoHandle;
}

// For a break: when a record is in flight and its file holds only part of
// it, cuts the file back to its length before the record. A file that holds
// none of the record or all of it is left as it is; one whose length cannot
// be learnt is cut, since part of a record must never stay. A failed cut is
// tried once more (a passing fault of the system); when that fails too the
// file keeps the part, and the break goes on to its message all the same.
// Takes the note, so a second call does nothing. Async-signal-safe; called
// by one break at a time (a second break waits for the first).
void cut_back_record_in_flight();

}  // namespace brisol::host

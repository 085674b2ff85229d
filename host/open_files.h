// The table of the files a run has open: the program's handle of each, the
// file behind it and what the host must remember of it.
//
// Handles 0, 1 and 2 are the standard streams and never have an entry; the
// files of the run are numbered from 3 in the order of the table's slots.
// The table lives in memory of the system layer and grows when a slot is
// wanted and none is free.
#pragma once

#include <cstddef>

#include "host/buffered_file.h"
#include "host/handle.h"
#include "host/os.h"

namespace brisol::host {

inline constexpr Handle kFirstFileHandle = 3;

struct OpenFile {
  BufferedFile* file = nullptr;  // nullptr: a free slot
  // The program has a handle on it. A file the run created stays in its
  // slot, its descriptor open, once the program closes its handle: the
  // run's reopen of it takes that same descriptor up again.
  bool open = false;
  // For a file the run created: the path text it was created under, in
  // memory of the system layer. nullptr for every other file.
  char* created_path = nullptr;
};

class OpenFiles {
 public:
  // The entry of `handle` while the program has it open, or nullptr.
  // Inline: every read and write of a record looks its file up.
  OpenFile* find(Handle handle) {
    const std::size_t index = index_of(handle);
    if (index >= capacity_ || !slots_[index].open) return nullptr;
    return &slots_[index];
  }
  // The file of `handle`, which the program has open (find() has just
  // found it, at the same index).
  BufferedFile& file_of(Handle handle) { return *slots_[index_of(handle)].file; }
  // A free slot for a new, open entry and the handle that names it;
  // kNoHandle when there is no memory for a larger table.
  Handle add(OpenFile entry);
  // The entry of a file the run created under the path text `path` whose
  // handle the program has closed, and in `handle` the handle it had;
  // nullptr when there is none.
  OpenFile* closed_created(const char* path, Handle& handle);
  // The slot of `handle` is free again.
  void remove(Handle handle);

 private:
  bool grow();
  // The slot index of `handle`. A handle below the first file's wraps to an
  // index beyond any table.
  static std::size_t index_of(Handle handle) {
    return static_cast<unsigned>(handle) - unsigned{kFirstFileHandle};
  }

  OpenFile* slots_ = nullptr;
  std::size_t capacity_ = 0;
};

// The process's one table. It starts empty without any code running (its
// members have constant initializers), so the first call has nothing to
// set up.
inline OpenFiles& open_files() {
  static constinit OpenFiles table;
  return table;
}

}  // namespace brisol::host

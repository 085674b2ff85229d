// The host: every service of the operating system that the program uses,
// as the program's rules want them.
//
// Nothing outside host/ calls the operating system. These calls are
// written once, over the thin system layer of host/os.h, which is where a
// test puts its faults: the rules below (DOS paths, the read cache, the
// table of open files, the read-only rule, files kept off the standard
// streams, waiting on a full non-blocking output) meet every fault a system
// call can give.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/usual_and_rare_paths.h"
#include "host/handle.h"
#include "host/open_files.h"
#include "host/os.h"
#include "host/write_all.h"

namespace brisol::host {

enum class Whence { kStart, kCurrent };

class Host {
 public:
  // Files. `path` is the program's own path text: a DOS path with a drive
  // letter ("c:\VELM\CALTEST.PRN"), which the host maps to a real file, or a
  // host path, used as it is. See dos_path.h. A file the run opens never
  // takes the place of a standard stream.

  // The existence test: true when `path` names a regular file (a symbolic
  // link is followed). Directories, devices, FIFOs and sockets are not found.
  bool find_regular_file(const char* path);
  // Creates a new, empty regular file; fails when anything of that name
  // exists already.
  Handle create_new(const char* path);
  // Opens an existing regular file for reading and writing. A file without
  // any write permission bit counts as read-only and is refused. A file the
  // run created and closed again, asked for by the same path text, is
  // reopened through the descriptor of its creation, at position 0: its
  // permission bits cannot refuse it, and no other file put under its name
  // meanwhile takes its place.
  Handle open_read_write(const char* path);
  // Opens an existing regular file for reading only.
  Handle open_read_only(const char* path);
  // The same for a host path, used as it is: no drive is mapped.
  Handle open_host_path_read_only(const char* host_path);
  // True when nothing at all has the name `path`: no file, directory,
  // device or link, not even one that cannot be opened. Only the system's
  // "no such entry" and "a folder on the way is none" tell so (see
  // Os::entry_exists); a name behind a folder the user may not search, or
  // behind a loop of links, is something that cannot be read. A DOS path
  // is mapped as for an open; a path on a drive that does not exist names
  // nothing.
  bool names_nothing(const char* path);
  // Opens for reading the copy of the data file `name` installed with the
  // program, found from the program's own location (installed_files.cpp);
  // kNoHandle when there is none.
  Handle open_installed_copy(std::string_view name);
  // Closes a handle; false when the system's close fails. The descriptor of
  // a file the run created stays open, for its reopen, until the process
  // ends: its close makes no system call and always succeeds.
  bool close(Handle handle);

  // Reads up to `count` bytes at the handle's position: the number read
  // (fewer only at the end of a file; 0 there), or -1 on failure.
  std::int64_t read(Handle handle, void* buffer, std::size_t count);
  // Writes `count` bytes: the number written, which is less than `count`
  // when the system took only part of them before failing, or -1 when it
  // took none. An output that cannot take bytes now is waited for.
  std::int64_t write(Handle handle, const void* buffer, std::size_t count);
  // Writes the `first_count` bytes at `first` and then, once every one of
  // them is written, the `second_count` bytes at `second`: the same writes
  // as write() of each in turn. How many of the two were written whole: 0
  // when the first was not (the second is not tried), 1 when the second
  // was not, 2 when both were.
  int write_in_turn(Handle handle, const void* first, std::size_t first_count, const void* second,
                    std::size_t second_count);
  // Moves the handle's position: the new position, or -1 on failure.
  std::int64_t seek(Handle handle, std::int64_t offset, Whence whence);
  // Cuts the file back to `size` bytes.
  bool truncate(Handle handle, std::int64_t size);
  // The next `count` bytes of the file of `handle` when its read cache holds
  // them all, or nullptr (see BufferedFile::cached_bytes); skip_cached moves
  // past bytes so shown. Neither makes a system call.
  const char* cached_bytes(Handle handle, std::size_t count);
  void skip_cached(Handle handle, std::size_t count);

  // Memory.
  void* allocate(std::size_t bytes);  // nullptr when refused
  void release(void* block);

  // The process.
  // The environment, "NAME=VALUE" entries ended by nullptr; nullptr when
  // there is none.
  const char* const* environment();
  // The program's arguments, joined with one blank each.
  std::string_view command_tail();
  bool has_coprocessor();
  // Round to nearest, every floating-point exception masked.
  void set_floating_point_mode();
  // Gives back the memory the program does not need; false on failure.
  bool give_back_memory();
  bool system_version(int& major, int& minor);
  // Makes `handler` run on a keyboard break, unless breaks were ignored
  // when the process started (they then stay ignored). False on failure.
  bool install_break_handler(BreakHandler handler);
  // Keeps a write to a closed pipe or past the file-size limit from killing
  // the process: such a write fails instead. False on failure.
  bool survive_failed_writes();
  [[noreturn]] void terminate(int status);
};

// The calls of every record, inline; their rare ways are out of line in
// buffered_file.cpp and write_all.cpp. The other calls are defined in the
// files named after their parts: opening_files.cpp, handle_calls.cpp,
// installed_files.cpp and process_services.cpp.

namespace detail {

// A standard stream as the target of a write: every byte through
// write_all(), -1 when none was written.
struct StandardStreamOutput {
  Descriptor descriptor;
  BRISOL_USUAL_PATH std::int64_t write(const void* buffer, std::size_t count) const {
    const std::size_t written = write_all(descriptor, buffer, count);
    return written == 0 && count > 0 ? -1 : static_cast<std::int64_t>(written);
  }
};

// A handle that names nothing: every write fails.
struct NoOutput {
  std::int64_t write(const void*, std::size_t) const { return -1; }
};

// Calls `use` with where the writes of `handle` go: the descriptor of a
// standard stream, the buffered file of an open file, or nothing. A
// standard stream is told by its handle alone, and has no entry among the
// files.
template <typename Use>
BRISOL_USUAL_PATH auto with_output(Handle handle, Use use) {
  if (is_standard_handle(handle)) {
    return use(StandardStreamOutput{standard_descriptors[static_cast<std::size_t>(handle)]});
  }
  if (OpenFile* entry = open_files().find(handle)) return use(*entry->file);
  return use(NoOutput{});
}

// One write to an output.
struct WriteOnce {
  const void* buffer;
  std::size_t count;
  template <typename Output>
  BRISOL_USUAL_PATH std::int64_t operator()(Output&& output) const {
    return output.write(buffer, count);
  }
};

// Two writes in turn to an output, the second once the first is whole: how
// many of them were written whole.
struct WriteInTurn {
  const void* first;
  std::size_t first_count;
  const void* second;
  std::size_t second_count;
  template <typename Output>
  BRISOL_USUAL_PATH int operator()(Output&& output) const {
    if (output.write(first, first_count) != static_cast<std::int64_t>(first_count)) return 0;
    return output.write(second, second_count) == static_cast<std::int64_t>(second_count) ? 2 : 1;
  }
};

}  // namespace detail

BRISOL_USUAL_PATH std::int64_t Host::write(Handle handle, const void* buffer, std::size_t count) {
  return detail::with_output(handle, detail::WriteOnce{buffer, count});
}

// The output is found once for both writes.
BRISOL_USUAL_PATH int Host::write_in_turn(Handle handle, const void* first, std::size_t first_count,
                                          const void* second, std::size_t second_count) {
  return detail::with_output(handle, detail::WriteInTurn{first, first_count, second, second_count});
}

inline const char* Host::cached_bytes(Handle handle, std::size_t count) {
  OpenFile* entry = open_files().find(handle);
  return entry == nullptr ? nullptr : entry->file->cached_bytes(count);
}

inline void Host::skip_cached(Handle handle, std::size_t count) {
  open_files().file_of(handle).skip_cached(count);
}

// The host. It has no state of its own beyond the table of open files.
Host& system();

// Ends the process through the system layer with `status`.
[[noreturn]] void end_process(int status);

}  // namespace brisol::host

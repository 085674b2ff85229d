// Opening the program's files: the existence tests, the create and the
// opens by the program's paths, each file kept off the standard streams and
// taken into the table of open files.
#include <cstring>

#include "host/buffered_file.h"
#include "host/dos_path.h"
#include "host/host.h"
#include "host/open_files.h"
#include "host/write_all.h"

namespace brisol::host {
namespace {

bool same_file(const FileStatus& a, const FileStatus& b) {
  return a.device == b.device && a.file == b.file;
}

// True when one of the standard streams is the file `status` describes:
// bytes the console receives then change the file behind the read cache.
bool is_a_standard_stream(const FileStatus& status) {
  for (const StandardStream stream :
       {StandardStream::kInput, StandardStream::kOutput, StandardStream::kError}) {
    FileStatus standard;
    if (os().descriptor_status(standard_descriptor(stream), standard) &&
        same_file(standard, status)) {
      return true;
    }
  }
  return false;
}

// A file the run opens never keeps the descriptor of a standard stream:
// with standard output closed, the result file would otherwise become the
// console. Returns the descriptor to use, or kNoDescriptor.
Descriptor off_standard_streams(Descriptor descriptor) {
  if (descriptor == kNoDescriptor) return descriptor;
  for (const StandardStream stream :
       {StandardStream::kInput, StandardStream::kOutput, StandardStream::kError}) {
    if (descriptor != standard_descriptor(stream)) continue;
    const Descriptor moved = os().duplicate_off_standard_streams(descriptor);
    (void)os().close(descriptor);
    return moved;
  }
  return descriptor;
}

// Opens `path` and moves the descriptor off the standard streams. Breaks
// wait meanwhile: a break handler writing to standard error must never find
// a file of the run there.
Descriptor open_off_standard_streams(const char* path, OpenMode mode) {
  os().hold_breaks();
  const Descriptor descriptor = off_standard_streams(os().open(path, mode));
  os().let_breaks_go();
  return descriptor;
}

enum class Purpose : std::uint8_t { kReadOnly, kReadWrite, kCreated };

// Takes the freshly opened `descriptor` as a file of the run: it must be a
// regular file (and, for reading and writing, one with a write permission
// bit unless the run created it); it then reads and writes blocking,
// through a cache of its own unless a standard stream is the same file.
// Otherwise, or when there is no memory for its state, the descriptor is
// closed and the open fails.
Handle adopt(Descriptor descriptor, Purpose purpose, char* created_path = nullptr) {
  if (descriptor == kNoDescriptor) return kNoHandle;
  FileStatus status;
  bool usable = os().descriptor_status(descriptor, status) && status.kind == FileKind::kRegular &&
                (purpose != Purpose::kReadWrite || status.writable);
  // A new file was opened blocking, and is nobody's standard stream.
  if (usable && purpose != Purpose::kCreated) usable = os().make_blocking(descriptor);
  const bool cached = !usable || purpose == Purpose::kCreated || !is_a_standard_stream(status);
  OpenFile entry;
  entry.created_path = created_path;
  entry.file = usable ? BufferedFile::create(descriptor, cached) : nullptr;
  const Handle handle = entry.file != nullptr ? open_files().add(entry) : kNoHandle;
  if (handle == kNoHandle) {
    BufferedFile::destroy(entry.file);
    (void)os().close(descriptor);
  }
  return handle;
}

// A copy of `text` in memory of the system layer, or nullptr.
char* copy_of(const char* text) {
  const std::size_t size = std::strlen(text) + 1;
  void* memory = os().allocate(size);
  if (memory != nullptr) std::memcpy(memory, text, size);
  return static_cast<char*>(memory);
}

// The reopen of a file the run created under `path` and has closed: the
// descriptor of its creation serves again, from position 0. No system call:
// neither the file's permission bits nor another process that renamed a
// file into its place since can refuse or change it.
Handle reopen_created(const char* path) {
  Handle handle = kNoHandle;
  OpenFile* entry = open_files().closed_created(path, handle);
  if (entry == nullptr) return kNoHandle;
  (void)entry->file->seek(0, false);
  entry->open = true;
  return handle;
}

}  // namespace

bool Host::find_regular_file(const char* path) {
  const HostPath host_path(path);
  FileStatus status;
  return host_path.ok() && os().status(host_path.c_str(), status) &&
         status.kind == FileKind::kRegular;
}

Handle Host::create_new(const char* path) {
  const HostPath host_path(path);
  if (!host_path.ok()) return kNoHandle;
  char* created_path = copy_of(path);
  if (created_path == nullptr) return kNoHandle;
  // Exclusive: an existing file is never truncated.
  const Handle handle = adopt(open_off_standard_streams(host_path.c_str(), OpenMode::kCreateNew),
                             Purpose::kCreated, created_path);
  if (handle == kNoHandle) os().release(created_path);
  return handle;
}

Handle Host::open_read_write(const char* path) {
  const Handle reopened = reopen_created(path);
  if (reopened != kNoHandle) return reopened;
  const HostPath host_path(path);
  if (!host_path.ok()) return kNoHandle;
  // A file without any write permission bit is read-only, also for a user
  // whom the system would let write it anyway (root). Checking before the
  // open also keeps a FIFO from being opened at all.
  FileStatus status;
  if (!os().status(host_path.c_str(), status) || status.kind != FileKind::kRegular ||
      !status.writable) {
    return kNoHandle;
  }
  return adopt(open_off_standard_streams(host_path.c_str(), OpenMode::kReadWrite),
               Purpose::kReadWrite);
}

Handle Host::open_read_only(const char* path) {
  const HostPath host_path(path);
  if (!host_path.ok()) return kNoHandle;
  return open_host_path_read_only(host_path.c_str());
}

Handle Host::open_host_path_read_only(const char* host_path) {
  return adopt(open_off_standard_streams(host_path, OpenMode::kReadOnly), Purpose::kReadOnly);
}

bool Host::names_nothing(const char* path) {
  const HostPath host_path(path);
  if (host_path.outcome() == HostPath::Outcome::kNoSuchDrive) return true;
  // Without memory for the host's path, nothing can be told.
  return host_path.ok() && !os().entry_exists(host_path.c_str());
}

}  // namespace brisol::host

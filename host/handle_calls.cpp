// The calls on a handle of the program that are not inline in host.h: its
// reads, moves and cuts, and its close. A standard stream is told by its
// handle alone; every other handle is an entry of the table of open files.
#include "host/buffered_file.h"
#include "host/host.h"
#include "host/open_files.h"

namespace brisol::host {
namespace {

Descriptor stream_descriptor(Handle handle) {
  return host::standard_descriptor(static_cast<StandardStream>(handle));
}

}  // namespace

bool Host::close(Handle handle) {
  if (is_standard_handle(handle)) return os().close(stream_descriptor(handle));
  OpenFile* entry = open_files().find(handle);
  if (entry == nullptr) return false;
  if (entry->created_path != nullptr) {
    // Kept, its descriptor open, for the run's reopen (reopen_created in
    // opening_files.cpp): no system call, so this close cannot fail.
    entry->open = false;
    return true;
  }
  const Descriptor descriptor = entry->file->descriptor();
  BufferedFile::destroy(entry->file);
  open_files().remove(handle);
  return os().close(descriptor);
}

std::int64_t Host::read(Handle handle, void* buffer, std::size_t count) {
  if (is_standard_handle(handle)) return os().read(stream_descriptor(handle), buffer, count);
  OpenFile* entry = open_files().find(handle);
  return entry == nullptr ? -1 : entry->file->read(buffer, count);
}

std::int64_t Host::seek(Handle handle, std::int64_t offset, Whence whence) {
  const SeekFrom from = whence == Whence::kStart ? SeekFrom::kStart : SeekFrom::kCurrent;
  if (is_standard_handle(handle)) return os().seek(stream_descriptor(handle), offset, from);
  OpenFile* entry = open_files().find(handle);
  return entry == nullptr ? -1 : entry->file->seek(offset, whence == Whence::kCurrent);
}

bool Host::truncate(Handle handle, std::int64_t size) {
  if (is_standard_handle(handle)) return os().truncate(stream_descriptor(handle), size);
  OpenFile* entry = open_files().find(handle);
  return entry != nullptr && entry->file->truncate(size);
}

}  // namespace brisol::host

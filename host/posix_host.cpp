#include "host/posix_host.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cfenv>
#include <csignal>
#include <cstdlib>
#include <string>

#include "host/buffered_file.h"
#include "host/dos_path.h"

extern char** environ;

namespace brisol::host {
namespace {

// The buffered state of every file opened through the host, indexed by
// descriptor. Descriptors belong to the process, so this table does too.
// Standard streams never have an entry, so the break handler's writes to
// them never look here.
class OpenFiles {
 public:
  BufferedFile* find(int fd) const {
    if (fd < 0 || static_cast<std::size_t>(fd) >= capacity_) return nullptr;
    return slots_[fd];
  }

  // False when there is no memory for a larger table. An entry left behind
  // by a descriptor closed without the host is dropped.
  bool add(BufferedFile* file) {
    const auto fd = static_cast<std::size_t>(file->fd());
    if (fd >= capacity_ && !grow_to(fd + 1)) return false;
    delete slots_[fd];
    slots_[fd] = file;
    return true;
  }

  void remove(int fd) {
    delete find(fd);
    if (fd >= 0 && static_cast<std::size_t>(fd) < capacity_) slots_[fd] = nullptr;
  }

 private:
  bool grow_to(std::size_t needed) {
    std::size_t capacity = capacity_ == 0 ? 32 : capacity_;
    while (capacity < needed) capacity *= 2;
    void* grown = std::realloc(static_cast<void*>(slots_), capacity * sizeof *slots_);
    if (grown == nullptr) return false;
    slots_ = static_cast<BufferedFile**>(grown);
    for (std::size_t i = capacity_; i < capacity; ++i) slots_[i] = nullptr;
    capacity_ = capacity;
    return true;
  }

  BufferedFile** slots_ = nullptr;
  std::size_t capacity_ = 0;
};

OpenFiles open_files;

BreakHandler installed_break_handler = nullptr;

void break_trampoline(int) {
  if (installed_break_handler != nullptr) installed_break_handler();
}

bool has_write_permission(const struct stat& status) {
  return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

// A file the run opens never takes descriptor 0, 1 or 2: with standard
// output closed, the result file must not become the console. Returns the
// descriptor to use, or -1.
int above_standard_streams(int fd) {
  if (fd < 0 || fd > kStandardError) return fd;
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, kStandardError + 1);
  ::close(fd);
  return moved;
}

// Takes the freshly opened `fd` as a file of the run: it must be a regular
// file (and, when `needs_write_permission`, one with a write permission bit);
// it then reads and writes blocking, through a buffered state of its own.
// Otherwise, or when there is no memory for the state, the descriptor is
// closed and the open fails.
Handle adopt_regular_file(int fd, bool needs_write_permission) {
  fd = above_standard_streams(fd);
  if (fd < 0) return kNoHandle;
  struct stat status {};
  bool usable = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
                (!needs_write_permission || has_write_permission(status));
  if (usable) {
    const int flags = ::fcntl(fd, F_GETFL);
    usable = flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
  }
  BufferedFile* file = usable ? BufferedFile::create(fd) : nullptr;
  if (file != nullptr && !open_files.add(file)) {
    delete file;
    file = nullptr;
  }
  if (file == nullptr) {
    ::close(fd);
    return kNoHandle;
  }
  return fd;
}

// Writes all `count` bytes unless the system fails; async-signal-safe.
std::int64_t write_all(int fd, const void* buffer, std::size_t count) {
  const auto* bytes = static_cast<const unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t put = ::write(fd, bytes + done, count - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    done += static_cast<std::size_t>(put);
  }
  if (done == 0 && count > 0) return -1;
  return static_cast<std::int64_t>(done);
}

// The buffered state of `handle`; never looked up for the standard streams.
BufferedFile* buffered_file(Handle handle) {
  if (handle <= kStandardError) return nullptr;
  return open_files.find(handle);
}

}  // namespace

void PosixHost::set_arguments(int argc, const char* const* argv) {
  command_tail_.clear();
  for (int i = 1; i < argc; ++i) {
    if (i > 1) command_tail_ += ' ';
    command_tail_ += argv[i];
  }
}

bool PosixHost::find_regular_file(const char* path) {
  std::string host_path;
  if (!to_host_path(path, host_path)) return false;
  struct stat status {};
  return ::stat(host_path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

Handle PosixHost::create_new(const char* path) {
  std::string host_path;
  if (!to_host_path(path, host_path)) return kNoHandle;
  // Exclusive: an existing file is never truncated.
  const int fd = ::open(host_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  return adopt_regular_file(fd, false);
}

Handle PosixHost::open_read_write(const char* path) {
  std::string host_path;
  if (!to_host_path(path, host_path)) return kNoHandle;
  // A file without any write permission bit is read-only, also for a user
  // whom the system would let write it anyway (root). Checking before the
  // open also keeps a FIFO from being opened at all.
  struct stat status {};
  if (::stat(host_path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
      !has_write_permission(status)) {
    return kNoHandle;
  }
  const int fd = ::open(host_path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  return adopt_regular_file(fd, true);
}

Handle PosixHost::open_read_only(const char* path) {
  std::string host_path;
  if (!to_host_path(path, host_path)) return kNoHandle;
  const int fd = ::open(host_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  return adopt_regular_file(fd, false);
}

bool PosixHost::close(Handle handle) {
  open_files.remove(handle);
  return ::close(handle) == 0;
}

std::int64_t PosixHost::read(Handle handle, void* buffer, std::size_t count) {
  if (BufferedFile* file = buffered_file(handle)) return file->read(buffer, count);
  ssize_t got;
  do {
    got = ::read(handle, buffer, count);
  } while (got < 0 && errno == EINTR);
  return got;
}

std::int64_t PosixHost::write(Handle handle, const void* buffer, std::size_t count) {
  if (BufferedFile* file = buffered_file(handle)) return file->write(buffer, count);
  return write_all(handle, buffer, count);
}

std::int64_t PosixHost::seek(Handle handle, std::int64_t offset, Whence whence) {
  if (BufferedFile* file = buffered_file(handle)) return file->seek(offset, whence);
  return ::lseek(handle, static_cast<off_t>(offset), whence == Whence::kStart ? SEEK_SET : SEEK_CUR);
}

bool PosixHost::truncate(Handle handle, std::int64_t size) {
  if (BufferedFile* file = buffered_file(handle)) return file->truncate(size);
  return ::ftruncate(handle, static_cast<off_t>(size)) == 0;
}

void* PosixHost::allocate(std::size_t bytes) { return std::malloc(bytes == 0 ? 1 : bytes); }

void PosixHost::release(void* block) { std::free(block); }

const char* PosixHost::environment_entry(std::size_t index) {
  if (environ == nullptr) return nullptr;
  for (std::size_t i = 0; i < index; ++i) {
    if (environ[i] == nullptr) return nullptr;
  }
  return environ[index];
}

std::string_view PosixHost::command_tail() { return command_tail_; }

bool PosixHost::has_coprocessor() { return true; }

void PosixHost::set_floating_point_mode() {
  // Exceptions are masked by default here and stay masked.
  std::fesetround(FE_TONEAREST);
  std::feclearexcept(FE_ALL_EXCEPT);
}

bool PosixHost::give_back_memory() { return true; }

bool PosixHost::system_version(int& major, int& minor) {
  major = 7;
  minor = 10;
  return true;
}

bool PosixHost::install_break_handler(BreakHandler handler) {
  installed_break_handler = handler;
  struct sigaction on_break {};
  on_break.sa_handler = break_trampoline;
  sigemptyset(&on_break.sa_mask);
  sigaddset(&on_break.sa_mask, SIGINT);  // a second break waits
  on_break.sa_flags = 0;
  // A write to a pipe without reader, or past the file-size limit, fails
  // with an error instead of ending the process.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  return ::sigaction(SIGINT, &on_break, nullptr) == 0 &&
         ::sigaction(SIGPIPE, &ignore, nullptr) == 0 &&
         ::sigaction(SIGXFSZ, &ignore, nullptr) == 0;
}

void PosixHost::terminate(int status) { ::_exit(status); }

PosixHost& posix_host() {
  static PosixHost host;
  return host;
}

}  // namespace brisol::host

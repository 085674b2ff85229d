// The thin system layer on POSIX: one short wrapper per system call.
//
// Nothing here decides anything the program's rules care about; each call
// does what one system call does and turns its result into the terms of
// host/os.h. A call that a signal interrupted is repeated by open, read,
// read_at, truncate and wait_until_writable; write hands kWriteInterrupted
// back to its caller, and close is not repeated (see there).
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "common/usual_and_rare_paths.h"
#include "host/modern_machine.h"
#include "host/os.h"

extern char** environ;

namespace brisol::host {

struct Directory {
  DIR* stream;
};

namespace {

int fd_of(Descriptor descriptor) { return static_cast<int>(descriptor); }

// The program's arguments joined with one blank each: set once by main().
char* joined_arguments = nullptr;

BreakHandler installed_break_handler = nullptr;

void break_trampoline(int) {
  if (installed_break_handler != nullptr) installed_break_handler();
}

// Why the ::write just made wrote nothing, from errno.
BRISOL_RARE_PATH std::int64_t write_failure() {
  if (errno == EINTR) return kWriteInterrupted;
  if (errno == EAGAIN || errno == EWOULDBLOCK) return kWriteWouldBlock;
  return kWriteFailed;
}

void fill_status(const struct stat& info, FileStatus& status) {
  status.kind = S_ISREG(info.st_mode)   ? FileKind::kRegular
                : S_ISDIR(info.st_mode) ? FileKind::kDirectory
                                        : FileKind::kOther;
  status.writable = (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
  status.hidden = false;
  status.device = static_cast<std::uint64_t>(info.st_dev);
  status.file = static_cast<std::uint64_t>(info.st_ino);
  status.size = S_ISREG(info.st_mode) ? static_cast<std::int64_t>(info.st_size) : 0;
}

class PosixOs final : public ModernMachine {
 public:
  Descriptor open(const char* path, OpenMode mode) override {
    // An existing file is opened without waiting (a FIFO without writer
    // would block); the layer above makes it blocking once it is known to
    // be a regular file. A terminal opened by a process without one never
    // becomes its controlling terminal.
    int flags = O_CLOEXEC | O_NOCTTY;
    switch (mode) {
      case OpenMode::kReadOnly: flags |= O_RDONLY | O_NONBLOCK; break;
      case OpenMode::kReadWrite: flags |= O_RDWR | O_NONBLOCK; break;
      case OpenMode::kCreateNew: flags |= O_RDWR | O_CREAT | O_EXCL; break;
    }
    int fd;
    do {
      fd = ::open(path, flags, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? kNoDescriptor : fd;
  }

  bool close(Descriptor descriptor) override {
    // A close interrupted by a signal has released the descriptor on Linux;
    // it is not repeated.
    return ::close(fd_of(descriptor)) == 0;
  }

  std::int64_t read(Descriptor descriptor, void* buffer, std::size_t count) override {
    ssize_t got;
    do {
      got = ::read(fd_of(descriptor), buffer, count);
    } while (got < 0 && errno == EINTR);
    return got;
  }

  std::int64_t read_at(Descriptor descriptor, void* buffer, std::size_t count,
                       std::int64_t offset) override {
    ssize_t got;
    do {
      got = ::pread(fd_of(descriptor), buffer, count, static_cast<off_t>(offset));
    } while (got < 0 && errno == EINTR);
    return got;
  }

  std::int64_t write(Descriptor descriptor, const void* buffer, std::size_t count) override {
    // A write that took every byte is the answer as it stands; only a
    // failed one looks at errno to say why, and the caller makes an
    // interrupted write again.
    const ssize_t put = ::write(fd_of(descriptor), buffer, count);
    if (static_cast<std::size_t>(put) == count) return put;
    return put >= 0 ? put : write_failure();
  }

  std::int64_t seek(Descriptor descriptor, std::int64_t offset, SeekFrom from) override {
    return ::lseek(fd_of(descriptor), static_cast<off_t>(offset),
                   from == SeekFrom::kStart ? SEEK_SET : SEEK_CUR);
  }

  bool truncate(Descriptor descriptor, std::int64_t size) override {
    int result;
    do {
      result = ::ftruncate(fd_of(descriptor), static_cast<off_t>(size));
    } while (result != 0 && errno == EINTR);
    return result == 0;
  }

  bool status(const char* path, FileStatus& status) override {
    struct stat info {};
    if (::stat(path, &info) != 0) return false;
    fill_status(info, status);
    return true;
  }

  bool entry_exists(const char* path) override {
    struct stat info {};
    if (::lstat(path, &info) == 0) return true;
    // Only "no such entry", "a folder on the way is none" and "no entry
    // can have so long a name" say that nothing is there. Any other
    // failure (no right to search a folder on the way, a loop of links)
    // means that something may well be there, which cannot be looked at.
    return errno != ENOENT && errno != ENOTDIR && errno != ENAMETOOLONG;
  }

  bool descriptor_status(Descriptor descriptor, FileStatus& status) override {
    struct stat info {};
    if (::fstat(fd_of(descriptor), &info) != 0) return false;
    fill_status(info, status);
    return true;
  }

  Descriptor duplicate_off_standard_streams(Descriptor descriptor) override {
    const int moved = ::fcntl(fd_of(descriptor), F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    return moved < 0 ? kNoDescriptor : moved;
  }

  bool make_blocking(Descriptor descriptor) override {
    const int flags = ::fcntl(fd_of(descriptor), F_GETFL);
    return flags >= 0 && ::fcntl(fd_of(descriptor), F_SETFL, flags & ~O_NONBLOCK) == 0;
  }

  bool wait_until_writable(Descriptor descriptor) override {
    struct pollfd wanted {};
    wanted.fd = fd_of(descriptor);
    wanted.events = POLLOUT;
    int ready;
    do {
      ready = ::poll(&wanted, 1, -1);
    } while (ready < 0 && errno == EINTR);
    // An error or hang-up on the descriptor is left to the next write to
    // report.
    return ready > 0;
  }

  Directory* open_directory(const char* path) override {
    DIR* stream = ::opendir(path);
    if (stream == nullptr) return nullptr;
    auto* directory = static_cast<Directory*>(std::malloc(sizeof(Directory)));
    if (directory == nullptr) {
      ::closedir(stream);
      return nullptr;
    }
    directory->stream = stream;
    return directory;
  }

  const char* next_entry(Directory* directory) override {
    const dirent* entry = ::readdir(directory->stream);
    return entry == nullptr ? nullptr : entry->d_name;
  }

  void close_directory(Directory* directory) override {
    ::closedir(directory->stream);
    std::free(directory);
  }

  void* allocate(std::size_t bytes) override { return std::malloc(bytes == 0 ? 1 : bytes); }

  void release(void* block) override { std::free(block); }

  Descriptor standard_stream(StandardStream stream) override {
    // Descriptors 0, 1 and 2 are the standard streams whether they are open
    // or not; a call on a closed one fails.
    return static_cast<Descriptor>(stream);
  }

  const char* const* environment() override { return environ; }

  const char* command_tail() override {
    return joined_arguments == nullptr ? "" : joined_arguments;
  }

  std::size_t program_file(char* path, std::size_t capacity) override {
    if (capacity == 0) return 0;
    // readlink cuts a longer path without saying so: a path that fills the
    // whole room may be cut, and is refused.
    const ssize_t length = ::readlink("/proc/self/exe", path, capacity);
    if (length <= 0 || static_cast<std::size_t>(length) >= capacity) return 0;
    path[length] = '\0';
    return static_cast<std::size_t>(length);
  }

  BreakInstall install_break_handler(BreakHandler handler) override {
    struct sigaction previous {};
    if (::sigaction(SIGINT, nullptr, &previous) != 0) return BreakInstall::kFailed;
    // A run started with breaks ignored (a background job, nohup) stays
    // unbreakable, as every program started so does.
    if (previous.sa_handler == SIG_IGN) return BreakInstall::kLeftIgnored;
    installed_break_handler = handler;
    // While the handler runs, further breaks wait (SIGINT is blocked until
    // the handler returns, which it never does): however many come, the
    // first one's message is the only one, and no break starts a handler
    // on top of another.
    struct sigaction on_break {};
    on_break.sa_handler = break_trampoline;
    sigemptyset(&on_break.sa_mask);
    sigaddset(&on_break.sa_mask, SIGINT);
    on_break.sa_flags = 0;
    return ::sigaction(SIGINT, &on_break, nullptr) == 0 ? BreakInstall::kInstalled
                                                        : BreakInstall::kFailed;
  }

  bool survive_failed_writes() override {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    return ::sigaction(SIGPIPE, &ignore, nullptr) == 0 &&
           ::sigaction(SIGXFSZ, &ignore, nullptr) == 0;
  }

  void hold_breaks() override {
    sigset_t breaks;
    sigemptyset(&breaks);
    sigaddset(&breaks, SIGINT);
    (void)::sigprocmask(SIG_BLOCK, &breaks, &mask_before_hold_);
  }

  // Puts back the mask of before the hold: a break the process had blocked
  // when it started stays blocked.
  void let_breaks_go() override { (void)::sigprocmask(SIG_SETMASK, &mask_before_hold_, nullptr); }

  [[noreturn]] void exit(int status) override { ::_exit(status); }

 private:
  sigset_t mask_before_hold_{};
};

}  // namespace

Os& native_os() {
  static PosixOs posix;
  return posix;
}

void set_program_arguments(int argc, const char* const* argv) {
  std::size_t length = 1;
  for (int i = 1; i < argc; ++i) length += std::strlen(argv[i]) + 1;
  char* tail = static_cast<char*>(std::malloc(length));
  if (tail == nullptr) return;  // the tail stays empty
  std::size_t at = 0;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail[at++] = ' ';
    const std::size_t piece = std::strlen(argv[i]);
    std::memcpy(tail + at, argv[i], piece);
    at += piece;
  }
  tail[at] = '\0';
  std::free(joined_arguments);
  joined_arguments = tail;
}

}  // namespace brisol::host

// The thin system layer: one short call per service of the operating system.
//
// Everything the program asks of its platform reaches the system through
// this interface and nothing else. Each call is a few lines over one system
// call (host/posix/posix_os.cpp, host/windows/windows_os.cpp); the rules the
// program builds on them (DOS paths, the read cache, the handle table, the
// read-only rule, keeping files off the standard streams) are written once,
// above it, in the rest of host/.
//
// A test puts an Os of its own in place (use_os) that forwards to the real
// one and fails, or shortens, the Nth call of its choice: every fault of a
// run, the ones beneath the read cache included, can be made to happen.
//
// Texts (paths, environment entries, the command tail) are the program's
// bytes: UTF-8 where the system's own texts are UTF-16.
#pragma once

#include <cstddef>
#include <cstdint>

namespace brisol::host {

// A descriptor of the system: a file descriptor on POSIX, a HANDLE's value
// on Windows.
using Descriptor = std::intptr_t;
inline constexpr Descriptor kNoDescriptor = -1;

enum class StandardStream : std::uint8_t { kInput = 0, kOutput = 1, kError = 2 };

enum class OpenMode : std::uint8_t {
  kReadOnly,   // an existing file, for reading
  kReadWrite,  // an existing file, for reading and writing
  kCreateNew,  // a new, empty file for reading and writing; fails when anything of the name exists
};

enum class SeekFrom : std::uint8_t { kStart, kCurrent };

enum class FileKind : std::uint8_t { kRegular, kDirectory, kOther };

struct FileStatus {
  FileKind kind = FileKind::kOther;
  // POSIX: some write permission bit is set. Windows: no read-only attribute.
  bool writable = false;
  // Windows: the hidden or the system attribute. POSIX: never.
  bool hidden = false;
  // Two open files are the same file when both numbers are equal (POSIX:
  // st_dev and st_ino; Windows: volume serial number and file index).
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  // The length of a regular file in bytes; 0 for anything else.
  std::int64_t size = 0;
};

// Called on a keyboard break; must not return.
using BreakHandler = void (*)();

enum class BreakInstall : std::uint8_t {
  kInstalled,
  kLeftIgnored,  // breaks were ignored when the process started, and stay so
  kFailed,
};

// An open directory listing, as the system layer keeps it.
struct Directory;

// What a write that wrote nothing gives instead of a number of bytes.
inline constexpr std::int64_t kWriteFailed = -1;
inline constexpr std::int64_t kWriteWouldBlock = -2;
inline constexpr std::int64_t kWriteInterrupted = -3;

class Os {
 public:
  virtual ~Os() = default;

  // Files. Each call is one system call. A call that a signal interrupts
  // (POSIX: EINTR) is repeated by the layer, except write, which hands
  // kWriteInterrupted back, and close, which is not repeated. Descriptors
  // the layer opens are not inherited by child processes, and a terminal
  // opened never becomes the process's controlling terminal.
  virtual Descriptor open(const char* path, OpenMode mode) = 0;
  virtual bool close(Descriptor descriptor) = 0;
  // Reads up to `count` bytes at the file position: the number read, fewer
  // than asked being no failure and 0 the end of the file; -1 on failure.
  virtual std::int64_t read(Descriptor descriptor, void* buffer, std::size_t count) = 0;
  // The same at `offset`, leaving the file position alone.
  virtual std::int64_t read_at(Descriptor descriptor, void* buffer, std::size_t count,
                               std::int64_t offset) = 0;
  // Writes up to `count` bytes at the file position: the number written,
  // fewer than asked being no failure; or, when it wrote nothing, why:
  // kWriteFailed, kWriteWouldBlock (a descriptor in non-blocking mode could
  // take nothing now) or kWriteInterrupted (a signal came first; the same
  // write may be made again). Only a number says more than "failed", so a
  // usual write compares its result with `count` and nothing else.
  virtual std::int64_t write(Descriptor descriptor, const void* buffer, std::size_t count) = 0;
  // The file position after the move, or -1.
  virtual std::int64_t seek(Descriptor descriptor, std::int64_t offset, SeekFrom from) = 0;
  virtual bool truncate(Descriptor descriptor, std::int64_t size) = 0;
  // What `path` names, a symbolic link followed; false when nothing.
  virtual bool status(const char* path, FileStatus& status) = 0;
  // Whether anything at all has the name `path`, a dangling link included.
  // False only when the system says that nothing can be there: no such
  // entry, a folder on the way that is no folder, a name longer than the
  // system takes (Windows also: no such drive or share, a name it cannot
  // take). Any other failure, such as no right to search a folder on the
  // way or a loop of links, counts as something there.
  virtual bool entry_exists(const char* path) = 0;
  virtual bool descriptor_status(Descriptor descriptor, FileStatus& status) = 0;
  // A new descriptor for the file of `descriptor` that is none of the
  // standard streams' (POSIX: 3 or above); `descriptor` stays open.
  virtual Descriptor duplicate_off_standard_streams(Descriptor descriptor) = 0;
  // Makes reads and writes of `descriptor` wait rather than fail with
  // "would block".
  virtual bool make_blocking(Descriptor descriptor) = 0;
  // Waits until `descriptor` can take bytes again.
  virtual bool wait_until_writable(Descriptor descriptor) = 0;

  // Directory listings: the names of the entries one by one, nullptr after
  // the last. A name stays valid until the next call on the listing.
  virtual Directory* open_directory(const char* path) = 0;
  virtual const char* next_entry(Directory* directory) = 0;
  virtual void close_directory(Directory* directory) = 0;

  // Memory.
  virtual void* allocate(std::size_t bytes) = 0;  // nullptr when refused
  virtual void release(void* block) = 0;

  // The process.
  // The descriptor of a standard stream; kNoDescriptor when the process has
  // none. POSIX: always 0, 1 or 2, open or not (a call on a closed one
  // fails), so that a file just opened can be told to have taken a standard
  // stream's place; no system call.
  virtual Descriptor standard_stream(StandardStream stream) = 0;
  // The environment: "NAME=VALUE" entries in the system's order, ended by
  // nullptr; nullptr when there is none.
  virtual const char* const* environment() = 0;
  // The text that the record size option is looked for in.
  virtual const char* command_tail() = 0;
  // The path of the program's own file, as the system tells it (POSIX: the
  // link /proc/self/exe; Windows: GetModuleFileNameW), zero-terminated in
  // `path`: its length, or 0 when the system cannot tell or the path and
  // its 0 do not fit in `capacity` bytes.
  virtual std::size_t program_file(char* path, std::size_t capacity) = 0;

  // The machine.
  virtual bool has_coprocessor() = 0;
  // Round to nearest, every floating-point exception masked.
  virtual void set_floating_point_mode() = 0;
  virtual bool give_back_memory() = 0;
  virtual bool system_version(int& major, int& minor) = 0;

  // Breaks. `handler` runs on a keyboard break (SIGINT, CTRL+C,
  // CTRL+BREAK), unless breaks were ignored at the start of the process.
  virtual BreakInstall install_break_handler(BreakHandler handler) = 0;
  // A write to a pipe without a reader or past the file-size limit fails
  // instead of ending the process.
  virtual bool survive_failed_writes() = 0;
  // Between hold and let go, a break waits (POSIX: SIGINT blocked), while
  // the holder's own calls, writes included, go on; so a break never sees a
  // descriptor that is not yet where it belongs. Holds do not nest.
  virtual void hold_breaks() = 0;
  virtual void let_breaks_go() = 0;

  [[noreturn]] virtual void exit(int status) = 0;
};

namespace detail {
// The layer in use. The native layer is put in place by a static
// initializer of os.cpp, before main() runs; nothing calls the layer from a
// static initializer of its own, so no call ever finds it missing.
extern Os* current_os;
// What standard_stream() of current_os gives for each stream, asked once
// when the layer was put in place: a run never moves a standard stream to
// another descriptor (a closed one keeps its value), so the answer cannot
// change while the layer is in use.
extern Descriptor standard_descriptors[3];
}  // namespace detail

// The system layer in use: the native one until use_os() puts another in
// place. use_os returns the previous one. Inline: every system call of a
// record asks for it.
inline Os& os() { return *detail::current_os; }
Os& use_os(Os& os);

// os().standard_stream(stream), without a call: the answer the layer in use
// gave when it was put in place. Async-signal-safe.
inline Descriptor standard_descriptor(StandardStream stream) {
  return detail::standard_descriptors[static_cast<std::size_t>(stream)];
}
// The system layer of this operating system.
Os& native_os();
// Hands the program's arguments to the native layer, for command_tail():
// on POSIX the arguments joined with one blank each. Called once by main().
void set_program_arguments(int argc, const char* const* argv);

}  // namespace brisol::host

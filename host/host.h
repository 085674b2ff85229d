// The host layer: every service of the operating system that the program
// uses, behind one narrow interface.
//
// Nothing outside host/ calls the operating system directly. A test can put a
// host of its own in place (see use()) that wraps the real one and makes any
// chosen call fail or write short, and then watch what the program does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace brisol::host {

// A system file handle; kNoHandle marks a failed open or create.
using Handle = int;
inline constexpr Handle kNoHandle = -1;
inline constexpr Handle kStandardInput = 0;
inline constexpr Handle kStandardOutput = 1;
inline constexpr Handle kStandardError = 2;

enum class Whence { kStart, kCurrent };

// Called by the host when the user breaks the run (SIGINT). It must do only
// async-signal-safe work and must not return.
using BreakHandler = void (*)();

class Host {
 public:
  virtual ~Host() = default;

  // Files. `path` is the program's own path text: a DOS path with a drive
  // letter ("c:\VELM\CALTEST.PRN"), which the host maps to a real file, or a
  // host path, used as it is. See dos_path.h.

  // The existence test: true when `path` names a regular file (a symbolic
  // link is followed). Directories, devices, FIFOs and sockets are not found.
  virtual bool find_regular_file(const char* path) = 0;
  // Creates a new, empty regular file; fails when anything of that name
  // exists already.
  virtual Handle create_new(const char* path) = 0;
  // Opens an existing regular file for reading and writing. A file without
  // any write permission bit counts as read-only and is refused.
  virtual Handle open_read_write(const char* path) = 0;
  // Opens an existing regular file for reading only.
  virtual Handle open_read_only(const char* path) = 0;
  virtual bool close(Handle handle) = 0;

  // Reads up to `count` bytes at the handle's position: the number read
  // (0 at the end of the file), or -1 on failure.
  virtual std::int64_t read(Handle handle, void* buffer, std::size_t count) = 0;
  // Writes `count` bytes: the number written, which is less than `count`
  // when the system took only part of them, or -1 when it took none.
  virtual std::int64_t write(Handle handle, const void* buffer, std::size_t count) = 0;
  // Moves the handle's position: the new position, or -1 on failure.
  virtual std::int64_t seek(Handle handle, std::int64_t offset, Whence whence) = 0;
  // Cuts the file back to `size` bytes.
  virtual bool truncate(Handle handle, std::int64_t size) = 0;

  // Memory.
  virtual void* allocate(std::size_t bytes) = 0;  // nullptr when refused
  virtual void release(void* block) = 0;

  // The process.
  // The index-th entry of the environment, "NAME=VALUE"; nullptr past the last.
  virtual const char* environment_entry(std::size_t index) = 0;
  // The program's arguments, joined with one blank each.
  virtual std::string_view command_tail() = 0;
  virtual bool has_coprocessor() = 0;
  // Round to nearest, every floating-point exception masked.
  virtual void set_floating_point_mode() = 0;
  // Gives back the memory the program does not need; false on failure.
  virtual bool give_back_memory() = 0;
  virtual bool system_version(int& major, int& minor) = 0;
  // Makes `handler` run on a keyboard break. Also keeps a write to a closed
  // pipe or past the file-size limit from killing the process: such a write
  // fails instead.
  virtual bool install_break_handler(BreakHandler handler) = 0;
  [[noreturn]] virtual void terminate(int status) = 0;
};

// The host in use. Until use() is called, this is the POSIX host.
Host& system();
// Puts `host` in place of the current one; returns the previous one.
Host& use(Host& host);

// Ends the process through the current host with `status`.
[[noreturn]] void end_process(int status);

}  // namespace brisol::host

// A host for tests: forwards every call to another host (the POSIX host by
// default) and makes the calls a test names fail, or a write come out short.
//
//   FaultHost host;
//   host.inject({.call = HostCall::kWrite, .nth = 2, .handle = 1});
//   // the second write to standard output returns -1; all others go through
//
// Calls are counted per kind, so a test can also check how many calls of a
// kind a run made.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"

namespace brisol::testing {

enum class HostCall {
  kFindRegularFile,
  kCreateNew,
  kOpenReadWrite,
  kOpenReadOnly,
  kClose,
  kRead,
  kWrite,
  kSeek,
  kTruncate,
  kAllocate,
  kRelease,
  kEnvironmentEntry,
  kCommandTail,
  kHasCoprocessor,
  kSetFloatingPointMode,
  kGiveBackMemory,
  kSystemVersion,
  kInstallBreakHandler,
  kTerminate,
};
inline constexpr std::size_t kHostCallKinds = static_cast<std::size_t>(HostCall::kTerminate) + 1;

// Which call fails. Calls are counted from 1 among those that match: of kind
// `call` and, when `handle` is given, on that handle (close, read, write,
// seek, truncate).
//
//   {.call = HostCall::kRead, .nth = 3}                       the third read
//   {.call = HostCall::kWrite, .handle = 1}                   the first write to handle 1
//   {.call = HostCall::kSeek, .nth = 2, .from_then_on = true} the second seek and all after it
//   {.call = HostCall::kWrite, .nth = 4, .short_count = 10}   the fourth write takes 10 bytes
//
// A failed call is not forwarded and returns: false (find, close, truncate,
// has_coprocessor, give_back_memory, system_version, install_break_handler),
// kNoHandle (create, open), -1 (read, write, seek), nullptr (allocate,
// environment_entry), an empty text (command_tail). release,
// set_floating_point_mode and terminate cannot fail; they are only counted.
struct Fault {
  HostCall call = HostCall::kWrite;
  int nth = 1;
  std::optional<host::Handle> handle = std::nullopt;
  // Every matching call from the nth on fails, not only the nth.
  bool from_then_on = false;
  // For kWrite: instead of failing, forward only the first `short_count`
  // bytes (fewer when the write is smaller) and return what that wrote.
  std::optional<std::size_t> short_count = std::nullopt;
  // For kWrite: instead of failing, make the whole write and then raise this
  // signal, as a keyboard break noticed during the write would.
  std::optional<int> then_raise = std::nullopt;
};

class FaultHost final : public host::Host {
 public:
  FaultHost();
  explicit FaultHost(host::Host& inner);

  // Adds a fault; several may be in force at once.
  void inject(const Fault& fault);
  // Replaces the command tail that the run sees.
  void set_command_tail(std::string tail);
  // Replaces the version that system_version() reports (and makes it succeed
  // unless a fault says otherwise).
  void set_system_version(int major, int minor);
  // Replaces the whole environment by these "NAME=VALUE" entries.
  void set_environment(std::vector<std::string> entries);

  // The number of calls of `kind` so far, failed ones included.
  int calls(HostCall kind) const;

  // A run in a child process keeps its counts to itself: this makes the
  // host write them to `path` when the run ends, and read_calls() reads
  // them back, indexed by HostCall.
  void write_calls_at_end(std::string path);
  static std::vector<int> read_calls(const std::string& path);

  bool find_regular_file(const char* path) override;
  host::Handle create_new(const char* path) override;
  host::Handle open_read_write(const char* path) override;
  host::Handle open_read_only(const char* path) override;
  bool close(host::Handle handle) override;
  std::int64_t read(host::Handle handle, void* buffer, std::size_t count) override;
  std::int64_t write(host::Handle handle, const void* buffer, std::size_t count) override;
  std::int64_t seek(host::Handle handle, std::int64_t offset, host::Whence whence) override;
  bool truncate(host::Handle handle, std::int64_t size) override;
  void* allocate(std::size_t bytes) override;
  void release(void* block) override;
  const char* environment_entry(std::size_t index) override;
  std::string_view command_tail() override;
  bool has_coprocessor() override;
  void set_floating_point_mode() override;
  bool give_back_memory() override;
  bool system_version(int& major, int& minor) override;
  bool install_break_handler(host::BreakHandler handler) override;
  [[noreturn]] void terminate(int status) override;

 private:
  struct ArmedFault {
    Fault fault;
    int matched = 0;  // matching calls seen so far
  };

  // Counts a call of `kind` on `handle` (kNoHandle for calls without one)
  // and returns the fault that hits it, or nullptr when it goes through.
  const Fault* count_call(HostCall kind, host::Handle handle = host::kNoHandle);

  host::Host& inner_;
  std::vector<ArmedFault> faults_;
  std::array<int, kHostCallKinds> calls_{};
  std::optional<std::string> command_tail_;
  std::optional<std::array<int, 2>> system_version_;
  std::optional<std::vector<std::string>> environment_;
  std::optional<std::string> calls_file_;
};

}  // namespace brisol::testing

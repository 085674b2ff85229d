// A system layer for tests: forwards every call to another one (the native
// layer by default) and makes the calls a test names fail, come out short,
// or be followed by a signal. It records every call of a run.
//
//   FaultOs os;
//   os.inject({.call = OsCall::kWrite, .nth = 2, .descriptor = 1});
//   // the second write to descriptor 1 fails; all other calls go through
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/os.h"
#include "runtime/statement_context.h"

namespace brisol::testing {

enum class OsCall : std::uint8_t {
  kOpen,
  kClose,
  kRead,
  kReadAt,
  kWrite,
  kSeek,
  kTruncate,
  kStatus,
  kEntryExists,
  kDescriptorStatus,
  kDuplicateOffStandardStreams,
  kMakeBlocking,
  kWaitUntilWritable,
  kOpenDirectory,
  kNextEntry,
  kCloseDirectory,
  kAllocate,
  kRelease,
  kStandardStream,
  kEnvironment,
  kCommandTail,
  kProgramFile,
  kHasCoprocessor,
  kSetFloatingPointMode,
  kGiveBackMemory,
  kSystemVersion,
  kInstallBreakHandler,
  kSurviveFailedWrites,
  kHoldBreaks,
  kLetBreaksGo,
  kExit,
};
inline constexpr std::size_t kOsCallKinds = static_cast<std::size_t>(OsCall::kExit) + 1;

// "read_at", "write", ...: the name of the call in host/os.h.
const char* call_name(OsCall call);

// Which call is hit. Calls are counted from 1 among those that match: of
// kind `call` and, when `descriptor` is given, on that descriptor.
//
//   {.call = OsCall::kReadAt, .nth = 3}                        the third read_at fails
//   {.call = OsCall::kWrite, .descriptor = 1}                  the first write to 1 fails
//   {.call = OsCall::kSeek, .nth = 2, .from_then_on = true}    the second seek and all after
//   {.call = OsCall::kWrite, .nth = 4, .short_count = 10}      the fourth write takes 10 bytes
//
// A failed call is not forwarded and returns: kNoDescriptor (open,
// duplicate_off_standard_streams), false (close, truncate, status,
// entry_exists, descriptor_status, make_blocking, wait_until_writable,
// has_coprocessor, give_back_memory, system_version,
// survive_failed_writes), -1 (read, read_at, seek), kWriteFailed (write), nullptr
// (open_directory, next_entry, allocate, environment), "" (command_tail),
// 0 (program_file),
// BreakInstall::kFailed (install_break_handler). The other calls cannot
// fail; they are only counted.
struct Fault {
  OsCall call = OsCall::kWrite;
  int nth = 1;
  std::optional<host::Descriptor> descriptor = std::nullopt;
  // Every matching call from the nth on is hit, not only the nth.
  bool from_then_on = false;
  // read, read_at, write: instead of failing, forward only the first
  // `short_count` bytes (fewer when the call asks fewer).
  std::optional<std::size_t> short_count = std::nullopt;
  // write: instead of failing with an error, give kWriteWouldBlock, as a
  // full non-blocking pipe does.
  bool would_block = false;
  // write: instead of failing with an error, give kWriteInterrupted, as a
  // write that a signal came before does.
  bool interrupted = false;
  // Any call but exit: instead of failing, make the call and then raise
  // this signal as it returns, as a keyboard break that arrives during the
  // call would. A read, read_at or write with a `short_count` as well
  // forwards only that many bytes (0: a write that takes nothing, which
  // counts as failed) before the signal.
  std::optional<int> then_raise = std::nullopt;
};

// One call of a run, as recorded.
struct RecordedCall {
  OsCall call = OsCall::kExit;
  host::Descriptor descriptor = host::kNoDescriptor;  // for calls on a descriptor
  std::size_t count = 0;                              // bytes asked (read, read_at, write)
  // The program's statement in progress, 0 before the first.
  runtime::StatementNumber statement = 0;
};

class FaultOs final : public host::Os {
 public:
  FaultOs();
  explicit FaultOs(host::Os& inner);

  // Adds a fault; several may be in force at once.
  void inject(const Fault& fault);
  // Replaces the command tail that the run sees.
  void set_command_tail(std::string tail);
  // Replaces the path of its own file that the program is told.
  void set_program_file(std::string path);
  // Replaces the version that system_version() reports (and makes it
  // succeed unless a fault says otherwise).
  void set_system_version(int major, int minor);
  // Replaces the whole environment by these "NAME=VALUE" entries.
  void set_environment(std::vector<std::string> entries);

  // The number of calls of `kind` so far, hit ones included.
  int calls(OsCall kind) const;
  // Records every call from now on; recorded() lists them in order.
  void record();
  const std::vector<RecordedCall>& recorded() const { return recorded_; }

  // A run in a child process keeps its record to itself: this records the
  // calls and makes the layer write them to `path` when the run exits;
  // read_calls() reads them back.
  void write_calls_at_end(std::string path);
  static std::vector<RecordedCall> read_calls(const std::string& path);

  host::Descriptor open(const char* path, host::OpenMode mode) override;
  bool close(host::Descriptor descriptor) override;
  std::int64_t read(host::Descriptor descriptor, void* buffer, std::size_t count) override;
  std::int64_t read_at(host::Descriptor descriptor, void* buffer, std::size_t count,
                       std::int64_t offset) override;
  std::int64_t write(host::Descriptor descriptor, const void* buffer, std::size_t count) override;
  std::int64_t seek(host::Descriptor descriptor, std::int64_t offset, host::SeekFrom from) override;
  bool truncate(host::Descriptor descriptor, std::int64_t size) override;
  bool status(const char* path, host::FileStatus& status) override;
  bool entry_exists(const char* path) override;
  bool descriptor_status(host::Descriptor descriptor, host::FileStatus& status) override;
  host::Descriptor duplicate_off_standard_streams(host::Descriptor descriptor) override;
  bool make_blocking(host::Descriptor descriptor) override;
  bool wait_until_writable(host::Descriptor descriptor) override;
  host::Directory* open_directory(const char* path) override;
  const char* next_entry(host::Directory* directory) override;
  void close_directory(host::Directory* directory) override;
  void* allocate(std::size_t bytes) override;
  void release(void* block) override;
  host::Descriptor standard_stream(host::StandardStream stream) override;
  const char* const* environment() override;
  const char* command_tail() override;
  std::size_t program_file(char* path, std::size_t capacity) override;
  bool has_coprocessor() override;
  void set_floating_point_mode() override;
  bool give_back_memory() override;
  bool system_version(int& major, int& minor) override;
  host::BreakInstall install_break_handler(host::BreakHandler handler) override;
  bool survive_failed_writes() override;
  void hold_breaks() override;
  void let_breaks_go() override;
  [[noreturn]] void exit(int status) override;

 private:
  struct ArmedFault {
    Fault fault;
    int matched = 0;  // matching calls seen so far
  };

  // The fault that hits a call, or none. A fault that raises a signal does
  // so when its Hit goes out of scope: after the call's value is made.
  class Hit {
   public:
    explicit Hit(const Fault* fault) : fault_(fault) {}
    ~Hit();
    Hit(const Hit&) = delete;
    Hit& operator=(const Hit&) = delete;
    const Fault* fault() const { return fault_; }
    // The call fails instead of being made.
    bool fails() const { return fault_ != nullptr && !fault_->then_raise; }
    void forget_signal() { fault_ = nullptr; }

   private:
    const Fault* fault_;
  };

  // Records a call of `kind` and returns the fault that hits it.
  Hit count_call(OsCall kind, host::Descriptor descriptor = host::kNoDescriptor,
                 std::size_t count = 0);
  // What a read or write of `count` bytes forwards under `fault`.
  static std::size_t shortened(const Fault& fault, std::size_t count);

  host::Os& inner_;
  std::vector<ArmedFault> faults_;
  bool recording_ = false;
  std::vector<RecordedCall> recorded_;
  std::vector<int> counts_ = std::vector<int>(kOsCallKinds, 0);
  std::optional<std::string> command_tail_;
  std::optional<std::string> program_file_;
  std::optional<std::pair<int, int>> system_version_;
  std::vector<std::string> environment_texts_;
  std::optional<std::vector<const char*>> environment_;
  std::optional<std::string> calls_file_;
};

}  // namespace brisol::testing

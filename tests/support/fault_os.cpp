#include "tests/support/fault_os.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "runtime/statement_context.h"

namespace brisol::testing {

const char* call_name(OsCall call) {
  static constexpr const char* kNames[kOsCallKinds] = {
      "open",          "close",         "read",
      "read_at",       "write",         "seek",
      "truncate",      "status",        "entry_exists",
      "descriptor_status", "duplicate_off_standard_streams", "make_blocking",
      "wait_until_writable", "open_directory", "next_entry",
      "close_directory", "allocate",    "release",
      "standard_stream", "environment", "command_tail",
      "program_file",  "has_coprocessor", "set_floating_point_mode", "give_back_memory",
      "system_version", "install_break_handler", "survive_failed_writes",
      "hold_breaks",   "let_breaks_go", "exit",
  };
  return kNames[static_cast<std::size_t>(call)];
}

FaultOs::FaultOs() : FaultOs(host::native_os()) {}

FaultOs::FaultOs(host::Os& inner) : inner_(inner) {}

void FaultOs::record() {
  recording_ = true;
  // A break handler's calls are recorded too; room made now keeps them
  // from allocating in most runs.
  recorded_.reserve(1 << 14);
}

void FaultOs::inject(const Fault& fault) { faults_.push_back({fault, 0}); }

void FaultOs::set_command_tail(std::string tail) { command_tail_ = std::move(tail); }

void FaultOs::set_program_file(std::string path) { program_file_ = std::move(path); }

void FaultOs::set_system_version(int major, int minor) { system_version_ = {major, minor}; }

void FaultOs::set_environment(std::vector<std::string> entries) {
  environment_texts_ = std::move(entries);
  std::vector<const char*> pointers;
  pointers.reserve(environment_texts_.size() + 1);
  for (const std::string& entry : environment_texts_) pointers.push_back(entry.c_str());
  pointers.push_back(nullptr);
  environment_ = std::move(pointers);
}

int FaultOs::calls(OsCall kind) const { return counts_[static_cast<std::size_t>(kind)]; }

void FaultOs::write_calls_at_end(std::string path) {
  record();
  calls_file_ = std::move(path);
}

std::vector<RecordedCall> FaultOs::read_calls(const std::string& path) {
  std::vector<RecordedCall> calls;
  if (std::FILE* in = std::fopen(path.c_str(), "r")) {
    unsigned kind = 0;
    long long descriptor = 0;
    unsigned long long count = 0;
    unsigned statement = 0;
    while (std::fscanf(in, "%u %lld %llu %u", &kind, &descriptor, &count, &statement) == 4) {
      calls.push_back({static_cast<OsCall>(kind), static_cast<host::Descriptor>(descriptor),
                       static_cast<std::size_t>(count), static_cast<runtime::StatementNumber>(statement)});
    }
    std::fclose(in);
  }
  return calls;
}

FaultOs::Hit::~Hit() {
  if (fault_ != nullptr && fault_->then_raise) std::raise(*fault_->then_raise);
}

FaultOs::Hit FaultOs::count_call(OsCall kind, host::Descriptor descriptor, std::size_t count) {
  ++counts_[static_cast<std::size_t>(kind)];
  if (recording_) {
    const auto statement = runtime::statement_context().statement;
    recorded_.push_back({kind, descriptor, count, statement});
  }
  const Fault* hit = nullptr;
  // Every matching fault counts the call, also when an earlier one hits it.
  for (ArmedFault& armed : faults_) {
    const Fault& fault = armed.fault;
    if (fault.call != kind || (fault.descriptor && *fault.descriptor != descriptor)) continue;
    ++armed.matched;
    const bool hits = fault.from_then_on ? armed.matched >= fault.nth : armed.matched == fault.nth;
    if (hits && hit == nullptr) hit = &fault;
  }
  return Hit(hit);
}

std::size_t FaultOs::shortened(const Fault& fault, std::size_t count) {
  return std::min(count, *fault.short_count);
}

host::Descriptor FaultOs::open(const char* path, host::OpenMode mode) {
  const Hit hit = count_call(OsCall::kOpen);
  if (hit.fails()) return host::kNoDescriptor;
  return inner_.open(path, mode);
}

bool FaultOs::close(host::Descriptor descriptor) {
  const Hit hit = count_call(OsCall::kClose, descriptor);
  if (hit.fails()) return false;
  return inner_.close(descriptor);
}

std::int64_t FaultOs::read(host::Descriptor descriptor, void* buffer, std::size_t count) {
  const Hit hit = count_call(OsCall::kRead, descriptor, count);
  const Fault* fault = hit.fault();
  if (fault == nullptr || (fault->then_raise && !fault->short_count)) {
    return inner_.read(descriptor, buffer, count);
  }
  if (!fault->short_count) return -1;
  return inner_.read(descriptor, buffer, shortened(*fault, count));
}

std::int64_t FaultOs::read_at(host::Descriptor descriptor, void* buffer, std::size_t count,
                              std::int64_t offset) {
  const Hit hit = count_call(OsCall::kReadAt, descriptor, count);
  const Fault* fault = hit.fault();
  if (fault == nullptr || (fault->then_raise && !fault->short_count)) {
    return inner_.read_at(descriptor, buffer, count, offset);
  }
  if (!fault->short_count) return -1;
  return inner_.read_at(descriptor, buffer, shortened(*fault, count), offset);
}

std::int64_t FaultOs::write(host::Descriptor descriptor, const void* buffer, std::size_t count) {
  const Hit hit = count_call(OsCall::kWrite, descriptor, count);
  const Fault* fault = hit.fault();
  if (fault == nullptr) return inner_.write(descriptor, buffer, count);
  if (fault->then_raise) {
    return inner_.write(descriptor, buffer, fault->short_count ? shortened(*fault, count) : count);
  }
  if (fault->would_block) return host::kWriteWouldBlock;
  if (fault->interrupted) return host::kWriteInterrupted;
  if (!fault->short_count) return host::kWriteFailed;
  return inner_.write(descriptor, buffer, shortened(*fault, count));
}

std::int64_t FaultOs::seek(host::Descriptor descriptor, std::int64_t offset, host::SeekFrom from) {
  const Hit hit = count_call(OsCall::kSeek, descriptor);
  if (hit.fails()) return -1;
  return inner_.seek(descriptor, offset, from);
}

bool FaultOs::truncate(host::Descriptor descriptor, std::int64_t size) {
  const Hit hit = count_call(OsCall::kTruncate, descriptor);
  if (hit.fails()) return false;
  return inner_.truncate(descriptor, size);
}

bool FaultOs::status(const char* path, host::FileStatus& status) {
  const Hit hit = count_call(OsCall::kStatus);
  if (hit.fails()) return false;
  return inner_.status(path, status);
}

bool FaultOs::entry_exists(const char* path) {
  const Hit hit = count_call(OsCall::kEntryExists);
  if (hit.fails()) return false;
  return inner_.entry_exists(path);
}

bool FaultOs::descriptor_status(host::Descriptor descriptor, host::FileStatus& status) {
  const Hit hit = count_call(OsCall::kDescriptorStatus, descriptor);
  if (hit.fails()) return false;
  return inner_.descriptor_status(descriptor, status);
}

host::Descriptor FaultOs::duplicate_off_standard_streams(host::Descriptor descriptor) {
  const Hit hit = count_call(OsCall::kDuplicateOffStandardStreams, descriptor);
  if (hit.fails()) return host::kNoDescriptor;
  return inner_.duplicate_off_standard_streams(descriptor);
}

bool FaultOs::make_blocking(host::Descriptor descriptor) {
  const Hit hit = count_call(OsCall::kMakeBlocking, descriptor);
  if (hit.fails()) return false;
  return inner_.make_blocking(descriptor);
}

bool FaultOs::wait_until_writable(host::Descriptor descriptor) {
  const Hit hit = count_call(OsCall::kWaitUntilWritable, descriptor);
  if (hit.fails()) return false;
  return inner_.wait_until_writable(descriptor);
}

host::Directory* FaultOs::open_directory(const char* path) {
  const Hit hit = count_call(OsCall::kOpenDirectory);
  if (hit.fails()) return nullptr;
  return inner_.open_directory(path);
}

const char* FaultOs::next_entry(host::Directory* directory) {
  const Hit hit = count_call(OsCall::kNextEntry);
  if (hit.fails()) return nullptr;
  return inner_.next_entry(directory);
}

void FaultOs::close_directory(host::Directory* directory) {
  const Hit hit = count_call(OsCall::kCloseDirectory);
  inner_.close_directory(directory);
}

void* FaultOs::allocate(std::size_t bytes) {
  const Hit hit = count_call(OsCall::kAllocate, host::kNoDescriptor, bytes);
  if (hit.fails()) return nullptr;
  return inner_.allocate(bytes);
}

void FaultOs::release(void* block) {
  const Hit hit = count_call(OsCall::kRelease);
  inner_.release(block);
}

host::Descriptor FaultOs::standard_stream(host::StandardStream stream) {
  const Hit hit = count_call(OsCall::kStandardStream);
  return inner_.standard_stream(stream);
}

const char* const* FaultOs::environment() {
  const Hit hit = count_call(OsCall::kEnvironment);
  if (hit.fails()) return nullptr;
  if (environment_) return environment_->data();
  return inner_.environment();
}

const char* FaultOs::command_tail() {
  const Hit hit = count_call(OsCall::kCommandTail);
  if (hit.fails()) return "";
  if (command_tail_) return command_tail_->c_str();
  return inner_.command_tail();
}

std::size_t FaultOs::program_file(char* path, std::size_t capacity) {
  const Hit hit = count_call(OsCall::kProgramFile);
  if (hit.fails()) return 0;
  if (!program_file_) return inner_.program_file(path, capacity);
  if (program_file_->size() >= capacity) return 0;
  std::memcpy(path, program_file_->c_str(), program_file_->size() + 1);
  return program_file_->size();
}

bool FaultOs::has_coprocessor() {
  const Hit hit = count_call(OsCall::kHasCoprocessor);
  if (hit.fails()) return false;
  return inner_.has_coprocessor();
}

void FaultOs::set_floating_point_mode() {
  const Hit hit = count_call(OsCall::kSetFloatingPointMode);
  inner_.set_floating_point_mode();
}

bool FaultOs::give_back_memory() {
  const Hit hit = count_call(OsCall::kGiveBackMemory);
  if (hit.fails()) return false;
  return inner_.give_back_memory();
}

bool FaultOs::system_version(int& major, int& minor) {
  const Hit hit = count_call(OsCall::kSystemVersion);
  if (hit.fails()) return false;
  if (!system_version_) return inner_.system_version(major, minor);
  major = system_version_->first;
  minor = system_version_->second;
  return true;
}

host::BreakInstall FaultOs::install_break_handler(host::BreakHandler handler) {
  const Hit hit = count_call(OsCall::kInstallBreakHandler);
  if (hit.fails()) return host::BreakInstall::kFailed;
  return inner_.install_break_handler(handler);
}

bool FaultOs::survive_failed_writes() {
  const Hit hit = count_call(OsCall::kSurviveFailedWrites);
  if (hit.fails()) return false;
  return inner_.survive_failed_writes();
}

void FaultOs::hold_breaks() {
  const Hit hit = count_call(OsCall::kHoldBreaks);
  inner_.hold_breaks();
}

void FaultOs::let_breaks_go() {
  const Hit hit = count_call(OsCall::kLetBreaksGo);
  inner_.let_breaks_go();
}

void FaultOs::exit(int status) {
  count_call(OsCall::kExit).forget_signal();
  if (calls_file_) {
    // One line per call: kind, descriptor, bytes asked, statement.
    if (std::FILE* out = std::fopen(calls_file_->c_str(), "w")) {
      for (const RecordedCall& call : recorded_) {
        std::fprintf(out, "%u %lld %llu %u\n", static_cast<unsigned>(call.call),
                     static_cast<long long>(call.descriptor),
                     static_cast<unsigned long long>(call.count),
                     static_cast<unsigned>(call.statement));
      }
      std::fclose(out);
    }
  }
  inner_.exit(status);
  std::abort();  // not reached: the inner layer's exit does not return
}

}  // namespace brisol::testing

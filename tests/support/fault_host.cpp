#include "tests/support/fault_host.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "host/posix_host.h"

namespace brisol::testing {

FaultHost::FaultHost() : FaultHost(host::posix_host()) {}

FaultHost::FaultHost(host::Host& inner) : inner_(inner) {}

void FaultHost::inject(const Fault& fault) { faults_.push_back({fault, 0}); }

void FaultHost::set_command_tail(std::string tail) { command_tail_ = std::move(tail); }

void FaultHost::set_system_version(int major, int minor) {
  system_version_ = std::array<int, 2>{major, minor};
}

void FaultHost::set_environment(std::vector<std::string> entries) {
  environment_ = std::move(entries);
}

void FaultHost::write_calls_at_end(std::string path) { calls_file_ = std::move(path); }

std::vector<int> FaultHost::read_calls(const std::string& path) {
  std::vector<int> counts;
  if (std::FILE* in = std::fopen(path.c_str(), "r")) {
    int count = 0;
    while (std::fscanf(in, "%d", &count) == 1) counts.push_back(count);
    std::fclose(in);
  }
  return counts;
}

int FaultHost::calls(HostCall kind) const { return calls_[static_cast<std::size_t>(kind)]; }

const Fault* FaultHost::count_call(HostCall kind, host::Handle handle) {
  ++calls_[static_cast<std::size_t>(kind)];
  const Fault* hit = nullptr;
  // Every matching fault counts the call, also when an earlier one hits it.
  for (ArmedFault& armed : faults_) {
    const Fault& fault = armed.fault;
    if (fault.call != kind || (fault.handle && *fault.handle != handle)) continue;
    ++armed.matched;
    const bool hits = fault.from_then_on ? armed.matched >= fault.nth : armed.matched == fault.nth;
    if (hits && hit == nullptr) hit = &fault;
  }
  return hit;
}

bool FaultHost::find_regular_file(const char* path) {
  if (count_call(HostCall::kFindRegularFile)) return false;
  return inner_.find_regular_file(path);
}

host::Handle FaultHost::create_new(const char* path) {
  if (count_call(HostCall::kCreateNew)) return host::kNoHandle;
  return inner_.create_new(path);
}

host::Handle FaultHost::open_read_write(const char* path) {
  if (count_call(HostCall::kOpenReadWrite)) return host::kNoHandle;
  return inner_.open_read_write(path);
}

host::Handle FaultHost::open_read_only(const char* path) {
  if (count_call(HostCall::kOpenReadOnly)) return host::kNoHandle;
  return inner_.open_read_only(path);
}

bool FaultHost::close(host::Handle handle) {
  if (count_call(HostCall::kClose, handle)) return false;
  return inner_.close(handle);
}

std::int64_t FaultHost::read(host::Handle handle, void* buffer, std::size_t count) {
  if (count_call(HostCall::kRead, handle)) return -1;
  return inner_.read(handle, buffer, count);
}

std::int64_t FaultHost::write(host::Handle handle, const void* buffer, std::size_t count) {
  const Fault* fault = count_call(HostCall::kWrite, handle);
  if (fault == nullptr) return inner_.write(handle, buffer, count);
  if (fault->then_raise) {
    const std::int64_t written = inner_.write(handle, buffer, count);
    std::raise(*fault->then_raise);
    return written;
  }
  if (!fault->short_count) return -1;
  const std::size_t prefix = std::min(count, *fault->short_count);
  if (prefix == 0) return 0;
  return inner_.write(handle, buffer, prefix);
}

std::int64_t FaultHost::seek(host::Handle handle, std::int64_t offset, host::Whence whence) {
  if (count_call(HostCall::kSeek, handle)) return -1;
  return inner_.seek(handle, offset, whence);
}

bool FaultHost::truncate(host::Handle handle, std::int64_t size) {
  if (count_call(HostCall::kTruncate, handle)) return false;
  return inner_.truncate(handle, size);
}

void* FaultHost::allocate(std::size_t bytes) {
  if (count_call(HostCall::kAllocate)) return nullptr;
  return inner_.allocate(bytes);
}

void FaultHost::release(void* block) {
  count_call(HostCall::kRelease);
  inner_.release(block);
}

const char* FaultHost::environment_entry(std::size_t index) {
  if (count_call(HostCall::kEnvironmentEntry)) return nullptr;
  if (!environment_) return inner_.environment_entry(index);
  return index < environment_->size() ? (*environment_)[index].c_str() : nullptr;
}

std::string_view FaultHost::command_tail() {
  if (count_call(HostCall::kCommandTail)) return {};
  if (command_tail_) return *command_tail_;
  return inner_.command_tail();
}

bool FaultHost::has_coprocessor() {
  if (count_call(HostCall::kHasCoprocessor)) return false;
  return inner_.has_coprocessor();
}

void FaultHost::set_floating_point_mode() {
  count_call(HostCall::kSetFloatingPointMode);
  inner_.set_floating_point_mode();
}

bool FaultHost::give_back_memory() {
  if (count_call(HostCall::kGiveBackMemory)) return false;
  return inner_.give_back_memory();
}

bool FaultHost::system_version(int& major, int& minor) {
  if (count_call(HostCall::kSystemVersion)) return false;
  if (!system_version_) return inner_.system_version(major, minor);
  major = (*system_version_)[0];
  minor = (*system_version_)[1];
  return true;
}

bool FaultHost::install_break_handler(host::BreakHandler handler) {
  if (count_call(HostCall::kInstallBreakHandler)) return false;
  return inner_.install_break_handler(handler);
}

void FaultHost::terminate(int status) {
  count_call(HostCall::kTerminate);
  if (calls_file_) {
    // One line per kind of call, in the order of HostCall.
    if (std::FILE* out = std::fopen(calls_file_->c_str(), "w")) {
      for (const int count : calls_) std::fprintf(out, "%d\n", count);
      std::fclose(out);
    }
  }
  inner_.terminate(status);
  std::abort();  // not reached: the inner host's terminate does not return
}

}  // namespace brisol::testing

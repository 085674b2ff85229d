// The host layer on POSIX.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/host.h"

namespace brisol::host {

class PosixHost final : public Host {
 public:
  // Keeps the program's arguments for command_tail().
  void set_arguments(int argc, const char* const* argv);

  bool find_regular_file(const char* path) override;
  Handle create_new(const char* path) override;
  Handle open_read_write(const char* path) override;
  Handle open_read_only(const char* path) override;
  bool close(Handle handle) override;
  std::int64_t read(Handle handle, void* buffer, std::size_t count) override;
  std::int64_t write(Handle handle, const void* buffer, std::size_t count) override;
  std::int64_t seek(Handle handle, std::int64_t offset, Whence whence) override;
  bool truncate(Handle handle, std::int64_t size) override;
  void* allocate(std::size_t bytes) override;
  void release(void* block) override;
  const char* environment_entry(std::size_t index) override;
  std::string_view command_tail() override;
  bool has_coprocessor() override;
  void set_floating_point_mode() override;
  bool give_back_memory() override;
  bool system_version(int& major, int& minor) override;
  bool install_break_handler(BreakHandler handler) override;
  [[noreturn]] void terminate(int status) override;

 private:
  std::string command_tail_;
};

// The process's one POSIX host.
PosixHost& posix_host();

}  // namespace brisol::host

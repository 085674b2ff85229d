// A system layer in memory for the fuzz targets: files are byte strings,
// the directory tree is a set of paths, the environment a list of entries.
// One call of the caller's choice can be made to fail: the Nth read (read
// or read_at) or the Nth allocation. Reads can be held to a largest count,
// as a system may give fewer bytes than asked.
//
// Paths are looked up as POSIX would after dropping empty and "."
// components: "./VELM//x" is "VELM/x", "/d/x" is absolute. ".." is an
// ordinary name here, which no entry has.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/os.h"

namespace brisol::fuzz {

class MemoryOs final : public host::Os {
 public:
  // The lookup key of `path`.
  static std::string key_of(const std::string& path);

  void add_file(const std::string& path, std::string bytes);
  void add_directory(const std::string& path);
  bool exists(const std::string& path) const;
  // The names in directory `path` ("." and ".." first, as a listing gives
  // them), or nothing when it is no directory.
  std::vector<std::string> names_in(const std::string& path) const;
  const std::string* file_bytes(const std::string& path) const;

  std::vector<std::string> environment_entries;
  bool has_environment = true;
  std::string tail;
  // 1-based number of the read, or of the allocation, that fails; 0: none.
  std::uint64_t fail_read = 0;
  std::uint64_t fail_allocation = 0;
  std::uint64_t reads = 0;
  std::uint64_t allocations = 0;
  bool read_failed() const { return fail_read != 0 && reads >= fail_read; }
  // The offset of the read that failed, -1 while none has.
  std::int64_t failed_read_at = -1;
  // The most bytes one read gives; 0: as many as asked.
  std::size_t largest_read = 0;
  bool allocation_failed() const { return fail_allocation != 0 && allocations >= fail_allocation; }
  // Descriptors and listings the code has open, allocations not given back.
  std::size_t open_descriptors() const { return descriptors_.size(); }
  std::size_t open_listings = 0;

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
  bool make_blocking(host::Descriptor) override { return true; }
  bool wait_until_writable(host::Descriptor) override { return true; }
  host::Directory* open_directory(const char* path) override;
  const char* next_entry(host::Directory* directory) override;
  void close_directory(host::Directory* directory) override;
  void* allocate(std::size_t bytes) override;
  void release(void* block) override;
  host::Descriptor standard_stream(host::StandardStream stream) override {
    return static_cast<host::Descriptor>(stream);
  }
  const char* const* environment() override;
  const char* command_tail() override { return tail.c_str(); }
  std::size_t program_file(char*, std::size_t) override { return 0; }
  bool has_coprocessor() override { return true; }
  void set_floating_point_mode() override {}
  bool give_back_memory() override { return true; }
  bool system_version(int& major, int& minor) override {
    major = 5;
    minor = 0;
    return true;
  }
  host::BreakInstall install_break_handler(host::BreakHandler) override {
    return host::BreakInstall::kInstalled;
  }
  bool survive_failed_writes() override { return true; }
  void hold_breaks() override {}
  void let_breaks_go() override {}
  [[noreturn]] void exit(int status) override;

 private:
  struct OpenDescriptor {
    std::string key;
    std::int64_t position = 0;
  };
  struct Listing {
    std::vector<std::string> names;
    std::size_t next = 0;
  };

  std::map<std::string, std::string> files_;
  std::set<std::string> directories_{"", "/"};
  std::map<host::Descriptor, OpenDescriptor> descriptors_;
  host::Descriptor next_descriptor_ = 3;
  std::vector<const char*> environment_pointers_;
};

}  // namespace brisol::fuzz

#include "tests/fuzz/memory_os.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace brisol::fuzz {

std::string MemoryOs::key_of(const std::string& path) {
  std::string key = !path.empty() && path[0] == '/' ? "/" : "";
  std::size_t begin = 0;
  while (begin <= path.size()) {
    std::size_t end = path.find('/', begin);
    if (end == std::string::npos) end = path.size();
    const std::string component = path.substr(begin, end - begin);
    begin = end + 1;
    if (component.empty() || component == ".") continue;
    if (!key.empty() && key.back() != '/') key += '/';
    key += component;
  }
  return key;
}

void MemoryOs::add_file(const std::string& path, std::string bytes) {
  files_[key_of(path)] = std::move(bytes);
}

void MemoryOs::add_directory(const std::string& path) { directories_.insert(key_of(path)); }

bool MemoryOs::exists(const std::string& path) const {
  const std::string key = key_of(path);
  return files_.count(key) != 0 || directories_.count(key) != 0;
}

std::vector<std::string> MemoryOs::names_in(const std::string& path) const {
  const std::string key = key_of(path);
  if (directories_.count(key) == 0) return {};
  const std::string prefix = key.empty() ? "" : (key.back() == '/' ? key : key + "/");
  std::vector<std::string> names = {".", ".."};
  const auto add_if_child = [&](const std::string& entry) {
    if (entry.size() <= prefix.size() || entry.compare(0, prefix.size(), prefix) != 0) return;
    const std::string rest = entry.substr(prefix.size());
    if (rest.find('/') == std::string::npos) names.push_back(rest);
  };
  for (const auto& file : files_) add_if_child(file.first);
  for (const std::string& directory : directories_) add_if_child(directory);
  // A listing has no order to rely on: the largest names come first here.
  std::sort(names.begin() + 2, names.end(), std::greater<>());
  return names;
}

const std::string* MemoryOs::file_bytes(const std::string& path) const {
  const auto found = files_.find(key_of(path));
  return found == files_.end() ? nullptr : &found->second;
}

host::Descriptor MemoryOs::open(const char* path, host::OpenMode mode) {
  const std::string key = key_of(path);
  const bool is_file = files_.count(key) != 0;
  const bool is_directory = directories_.count(key) != 0;
  if (mode == host::OpenMode::kCreateNew) {
    const std::size_t slash = key.rfind('/');
    const std::string parent = slash == std::string::npos ? "" : key.substr(0, slash == 0 ? 1 : slash);
    if (is_file || is_directory || directories_.count(parent) == 0) return host::kNoDescriptor;
    files_[key];
  } else if (!is_file && !(is_directory && mode == host::OpenMode::kReadOnly)) {
    return host::kNoDescriptor;
  }
  descriptors_[next_descriptor_] = {key, 0};
  return next_descriptor_++;
}

bool MemoryOs::close(host::Descriptor descriptor) { return descriptors_.erase(descriptor) == 1; }

std::int64_t MemoryOs::read(host::Descriptor descriptor, void* buffer, std::size_t count) {
  const auto found = descriptors_.find(descriptor);
  if (found == descriptors_.end()) return -1;
  const std::int64_t got = read_at(descriptor, buffer, count, found->second.position);
  if (got > 0) found->second.position += got;
  return got;
}

std::int64_t MemoryOs::read_at(host::Descriptor descriptor, void* buffer, std::size_t count,
                               std::int64_t offset) {
  ++reads;
  if (reads == fail_read) {
    failed_read_at = offset;
    return -1;
  }
  const auto found = descriptors_.find(descriptor);
  if (found == descriptors_.end() || offset < 0) return -1;
  const auto file = files_.find(found->second.key);
  if (file == files_.end()) return -1;  // a directory
  const std::string& bytes = file->second;
  if (static_cast<std::uint64_t>(offset) >= bytes.size()) return 0;
  if (largest_read != 0) count = std::min(count, largest_read);
  const std::size_t n = std::min(count, bytes.size() - static_cast<std::size_t>(offset));
  std::memcpy(buffer, bytes.data() + offset, n);
  return static_cast<std::int64_t>(n);
}

std::int64_t MemoryOs::write(host::Descriptor descriptor, const void* buffer, std::size_t count) {
  const auto found = descriptors_.find(descriptor);
  if (found == descriptors_.end()) return -1;
  const auto file = files_.find(found->second.key);
  if (file == files_.end()) return -1;
  std::string& bytes = file->second;
  const auto at = static_cast<std::size_t>(found->second.position);
  if (bytes.size() < at + count) bytes.resize(at + count, '\0');
  std::memcpy(bytes.data() + at, buffer, count);
  found->second.position += static_cast<std::int64_t>(count);
  return static_cast<std::int64_t>(count);
}

std::int64_t MemoryOs::seek(host::Descriptor descriptor, std::int64_t offset, host::SeekFrom from) {
  const auto found = descriptors_.find(descriptor);
  if (found == descriptors_.end()) return -1;
  const std::int64_t base = from == host::SeekFrom::kStart ? 0 : found->second.position;
  if (offset < -base) return -1;
  found->second.position = base + offset;
  return found->second.position;
}

bool MemoryOs::truncate(host::Descriptor descriptor, std::int64_t size) {
  const auto found = descriptors_.find(descriptor);
  if (found == descriptors_.end() || size < 0) return false;
  const auto file = files_.find(found->second.key);
  if (file == files_.end()) return false;
  file->second.resize(static_cast<std::size_t>(size), '\0');
  return true;
}

bool MemoryOs::status(const char* path, host::FileStatus& status) {
  const std::string key = key_of(path);
  const auto file = files_.find(key);
  if (file == files_.end() && directories_.count(key) == 0) return false;
  status = {};
  status.kind = file != files_.end() ? host::FileKind::kRegular : host::FileKind::kDirectory;
  status.writable = true;
  status.device = 1;
  status.file = std::hash<std::string>{}(key);
  return true;
}

bool MemoryOs::entry_exists(const char* path) { return exists(path); }

bool MemoryOs::descriptor_status(host::Descriptor descriptor, host::FileStatus& status) {
  const auto found = descriptors_.find(descriptor);
  if (found == descriptors_.end()) return false;  // the standard streams are closed
  return this->status(found->second.key.c_str(), status);
}

host::Descriptor MemoryOs::duplicate_off_standard_streams(host::Descriptor descriptor) {
  const auto found = descriptors_.find(descriptor);
  if (found == descriptors_.end()) return host::kNoDescriptor;
  descriptors_[next_descriptor_] = found->second;
  return next_descriptor_++;
}

host::Directory* MemoryOs::open_directory(const char* path) {
  if (directories_.count(key_of(path)) == 0) return nullptr;
  auto* listing = new Listing{names_in(path), 0};
  ++open_listings;
  return reinterpret_cast<host::Directory*>(listing);
}

const char* MemoryOs::next_entry(host::Directory* directory) {
  auto* listing = reinterpret_cast<Listing*>(directory);
  if (listing->next == listing->names.size()) return nullptr;
  return listing->names[listing->next++].c_str();
}

void MemoryOs::close_directory(host::Directory* directory) {
  delete reinterpret_cast<Listing*>(directory);
  --open_listings;
}

void* MemoryOs::allocate(std::size_t bytes) {
  ++allocations;
  if (allocations == fail_allocation) return nullptr;
  return std::malloc(bytes == 0 ? 1 : bytes);
}

void MemoryOs::release(void* block) { std::free(block); }

const char* const* MemoryOs::environment() {
  if (!has_environment) return nullptr;
  environment_pointers_.clear();
  for (const std::string& entry : environment_entries) environment_pointers_.push_back(entry.c_str());
  environment_pointers_.push_back(nullptr);
  return environment_pointers_.data();
}

void MemoryOs::exit(int status) {
  std::fprintf(stderr, "fuzz: the code ended the process with status %d\n", status);
  std::abort();
}

}  // namespace brisol::fuzz

#include "tests/support/temp_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include <gtest/gtest.h>

namespace brisol::testing {
namespace {

std::string temporary_root() {
  const char* tmpdir = std::getenv("TMPDIR");
  if (tmpdir != nullptr && tmpdir[0] != '\0') return tmpdir;
  return "/tmp";
}

// Makes every directory on the way to `path`, ignoring ones that exist.
void make_directories(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  if (error) ADD_FAILURE() << "cannot make directory " << path << ": " << error.message();
}

}  // namespace

TempDir::TempDir() : TempDir(temporary_root()) {}

TempDir::TempDir(const std::string& root) {
  std::string pattern = root + "/brisol-test-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "mkdtemp(" << pattern << "): " << std::strerror(errno);
    std::abort();
  }
  std::error_code error;
  path_ = std::filesystem::canonical(pattern, error).string();
  if (error) path_ = pattern;
}

TempDir::~TempDir() {
  // A test may have taken away permissions (a read-only file, a directory
  // without search rights); give them back so everything can be removed.
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(
           path_, std::filesystem::directory_options::none, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (it->is_directory(error) && !it->is_symlink(error)) {
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, error);
    }
  }
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, error);
  std::filesystem::remove_all(path_, error);
}

std::string TempDir::path_of(std::string_view relpath) const {
  std::string full = path_;
  full += '/';
  full += relpath;
  return full;
}

void TempDir::write_file(std::string_view relpath, std::string_view bytes) const {
  const std::string full = path_of(relpath);
  const std::filesystem::path parent = std::filesystem::path(full).parent_path();
  make_directories(parent.string());
  const int fd = ::open(full.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    ADD_FAILURE() << "cannot create " << full << ": " << std::strerror(errno);
    return;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ADD_FAILURE() << "cannot write " << full << ": " << std::strerror(errno);
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

std::string TempDir::read_file(std::string_view relpath) const {
  const std::string full = path_of(relpath);
  std::string bytes;
  const int fd = ::open(full.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    ADD_FAILURE() << "cannot open " << full << ": " << std::strerror(errno);
    return bytes;
  }
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ADD_FAILURE() << "cannot read " << full << ": " << std::strerror(errno);
      break;
    }
    if (n == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

bool TempDir::exists(std::string_view relpath) const {
  struct stat status {};
  return ::lstat(path_of(relpath).c_str(), &status) == 0;
}

void TempDir::make_directory(std::string_view relpath) const {
  make_directories(path_of(relpath));
}

}  // namespace brisol::testing

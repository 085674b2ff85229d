// A private temporary directory for one test, removed with everything in it
// when the object goes.
#pragma once

#include <string>
#include <string_view>

namespace brisol::testing {

class TempDir {
 public:
  // Makes a fresh directory under $TMPDIR (or /tmp when that is unset).
  TempDir();
  // Makes it under `root` instead (for example a memory file system).
  explicit TempDir(const std::string& root);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The absolute path of the directory.
  const std::string& path() const { return path_; }
  // The absolute path of `relpath` inside the directory.
  std::string path_of(std::string_view relpath) const;

  // Writes `bytes` to `relpath` (replacing any file there), making the
  // directories on the way. Fails the test on error.
  void write_file(std::string_view relpath, std::string_view bytes) const;
  // The bytes of `relpath`; fails the test when it cannot be read.
  std::string read_file(std::string_view relpath) const;
  // True when anything (a file, directory, link, ...) is named `relpath`.
  bool exists(std::string_view relpath) const;
  // Makes the directory `relpath` and the ones on the way.
  void make_directory(std::string_view relpath) const;

 private:
  std::string path_;
};

}  // namespace brisol::testing

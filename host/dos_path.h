// How the program's DOS paths reach files of this host.
//
// A path that begins with a drive letter and a colon ("C:") is a DOS path.
// The drive maps to the directory named by the environment variable
// BRISOL_DRIVE_<letter> (the letter in upper case; on Windows, where
// environment names ignore case, the whole name in any case) when it is
// set and not empty. Otherwise, on Windows, the path goes to the system as
// it is: the drives are the system's own. On other systems drive C is then
// the current directory and every other drive does not exist.
// Both "\" and "/" separate components; the host's path is joined with
// "\" on Windows, "/" elsewhere. Each component that exists is found with
// ASCII letters in any case, an exact match first (other letters must
// match exactly; on Windows the file system folds them itself); one that
// does not exist keeps its spelling, so a created file is named as
// written. ".." never climbs above the drive's directory.
//
// Any other path is a host path and is used as it is.
#pragma once

#include <cstddef>
#include <string_view>

namespace brisol::host {

// The host's path for one path of the program, in memory of the system
// layer, held while the object lives.
class HostPath {
 public:
  enum class Outcome { kMapped, kNoSuchDrive, kNoMemory };

  explicit HostPath(std::string_view path);
  ~HostPath();
  HostPath(const HostPath&) = delete;
  HostPath& operator=(const HostPath&) = delete;

  Outcome outcome() const { return outcome_; }
  bool ok() const { return outcome_ == Outcome::kMapped; }
  // The zero-terminated path; only when ok().
  const char* c_str() const { return text_; }

 private:
  char* text_ = nullptr;
  Outcome outcome_ = Outcome::kNoMemory;
};

}  // namespace brisol::host

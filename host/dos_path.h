// How the program's DOS paths reach files of this host.
//
// A path that begins with a drive letter and a colon ("C:") is a DOS path.
// The drive maps to the directory named by the environment variable
// BRISOL_DRIVE_<letter> (the letter in upper case) when it is set and not
// empty; otherwise drive C is the current directory and every other drive
// does not exist.
// Both "\" and "/" separate components. Each component that exists is found
// without regard to letter case, an exact match first; one that does not
// exist keeps its spelling, so a created file is named as written. ".."
// never climbs above the drive's directory.
//
// Any other path is a host path and is used as it is.
#pragma once

#include <string>
#include <string_view>

namespace brisol::host {

// Sets `host_path` to the host's path for `path`. Returns false when `path`
// is a DOS path on a drive that does not exist.
bool to_host_path(std::string_view path, std::string& host_path);

}  // namespace brisol::host

// The data files installed with the program, found from where the program
// itself is, so that an installed program finds them wherever it runs:
//
// - POSIX: the data directory of the installation, share/brisol/ under the
//   prefix the program's bin/ directory is in: /usr/bin/brisol has
//   /usr/bin/../share/brisol/BRISOL.ERR.
// - Windows: the program's own folder, where the zip unpacks BRISOL.ERR
//   beside brisol.exe.
//
// A program with no such copy beside it, as the one of a build tree, finds
// nothing. The copy is opened by its whole path, which the system must
// take: on Linux at most 4,095 bytes, so a program whose own path is
// longer than 4,075 bytes finds no copy (and from 4,096 bytes on the
// system cannot tell the program's path at all).
#include <string_view>

#include "host/host.h"
#include "host/os_text.h"
#include "host/path_components.h"

namespace brisol::host {
namespace {

#ifdef _WIN32
constexpr std::string_view kFromProgramDirectory = "";
#else
constexpr std::string_view kFromProgramDirectory = "../share/brisol/";
#endif

// The longest path of the program's own file that is looked at; a longer
// one finds no installed copy.
constexpr std::size_t kProgramPathCapacity = 32767;

}  // namespace

Handle Host::open_installed_copy(std::string_view name) {
  OsText program(kProgramPathCapacity);
  if (!program.ok()) return kNoHandle;
  const std::size_t length = os().program_file(program.data(), kProgramPathCapacity + 1);
  // The program's directory, with its separator: all up to the last one.
  std::size_t directory = length;
  while (directory > 0 && !is_host_separator(program.data()[directory - 1])) --directory;
  if (directory == 0) return kNoHandle;

  OsText path(directory + kFromProgramDirectory.size() + name.size());
  path.append({program.data(), directory});
  path.append(kFromProgramDirectory);
  path.append(name);
  if (!path.ok()) return kNoHandle;
  return open_host_path_read_only(path.c_str());
}

}  // namespace brisol::host

#include "host/dos_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace brisol::host {
namespace {

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
  }
  return true;
}

// The directory that stands for drive `letter` (upper case): the value of
// BRISOL_DRIVE_<letter> when it is set and not empty, else "." for drive C.
// False when the drive does not exist.
bool drive_root(char letter, std::string& root) {
  const char name[] = {'B', 'R', 'I', 'S', 'O', 'L', '_', 'D', 'R', 'I', 'V', 'E', '_', letter, '\0'};
  const char* value = std::getenv(name);
  if (value != nullptr && value[0] != '\0') {
    root = value;
    return true;
  }
  if (letter == 'C') {
    root = ".";
    return true;
  }
  return false;
}

// `directory` followed by `name`, with one "/" between them.
std::string joined(const std::string& directory, std::string_view name) {
  std::string path = directory;
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

// The root followed by the resolved components: "./VELM/CALTEST.PRN".
std::string path_below(const std::string& root, const std::vector<std::string>& names) {
  std::string path = root;
  for (const std::string& name : names) path = joined(path, name);
  return path;
}

bool entry_exists(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

// The name under which `component` is found in `directory`: the name itself
// when an entry of exactly that name exists; otherwise the entry equal to it
// without regard to letter case, the bytewise first when there are several
// ("Velm" before "vELM"); otherwise `component` as written.
std::string name_on_disk(const std::string& directory, std::string_view component) {
  if (entry_exists(joined(directory, component))) return std::string(component);
  std::string found;
  if (DIR* stream = ::opendir(directory.c_str())) {
    while (const dirent* entry = ::readdir(stream)) {
      const std::string_view name = entry->d_name;
      if (!equal_ignoring_ascii_case(name, component)) continue;
      if (found.empty() || name < found) found = name;
    }
    ::closedir(stream);
  }
  if (found.empty()) return std::string(component);
  return found;
}

}  // namespace

bool to_host_path(std::string_view path, std::string& host_path) {
  if (path.size() < 2 || !is_ascii_letter(path[0]) || path[1] != ':') {
    host_path = path;
    return true;
  }
  std::string root;
  if (!drive_root(ascii_upper(path[0]), root)) return false;

  // Components resolved so far, below the root. For example
  // "c:\velm\..\..\Data\x" resolves to the root's "Data/x": ".." at the
  // root stays at the root.
  std::vector<std::string> resolved;
  std::size_t begin = 2;
  while (begin <= path.size()) {
    std::size_t end = begin;
    while (end < path.size() && !is_separator(path[end])) ++end;
    const std::string_view component = path.substr(begin, end - begin);
    begin = end + 1;
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      if (!resolved.empty()) resolved.pop_back();
    } else {
      resolved.push_back(name_on_disk(path_below(root, resolved), component));
    }
  }
  host_path = path_below(root, resolved);
  return true;
}

}  // namespace brisol::host

#include "host/dos_path.h"

#include <cstring>

#include "common/ascii.h"
#include "host/os.h"
#include "host/os_text.h"
#include "host/path_components.h"

namespace brisol::host {
namespace {

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Whether the system has drives of its own (Windows): there, a DOS path on
// a drive that no BRISOL_DRIVE_<letter> maps goes to the system as it is,
// so "c:\VELM\CALTEST.PRN" is that file on drive C. Elsewhere drive C is
// the current directory and no other drive exists.
#ifdef _WIN32
constexpr bool kSystemHasDrives = true;
#else
constexpr bool kSystemHasDrives = false;
#endif

// Whether the environment entry `entry` is the variable `name` (upper
// case, with its "="): the name matches in any letter case where the
// system's environment names do (Windows), exactly elsewhere.
bool is_variable(const char* entry, std::string_view name) {
  for (const char c : name) {
    const char given = *entry++;  // the entry's end matches no character of `name`
    if ((kSystemHasDrives ? ascii_upper(given) : given) != c) return false;
  }
  return true;
}

// The directory that stands for drive `letter` (upper case): the value of
// the first environment entry BRISOL_DRIVE_<letter> when it is not empty,
// else "." for drive C where the system has no drives; an empty view when
// the drive is not mapped.
std::string_view drive_root(char letter) {
  const char prefix[] = {'B', 'R', 'I', 'S', 'O', 'L', '_', 'D', 'R', 'I', 'V', 'E', '_', letter, '='};
  if (const char* const* entry = os().environment()) {
    for (; *entry != nullptr; ++entry) {
      if (!is_variable(*entry, std::string_view(prefix, sizeof prefix))) continue;
      const char* value = *entry + sizeof prefix;
      if (value[0] != '\0') return value;
      break;
    }
  }
  if (letter == 'C' && !kSystemHasDrives) return ".";
  return {};
}

// Appends the separator and `name` to the directory in `path`; the
// separator is left out when the directory already ends in one.
void append_component(OsText& path, std::string_view name) {
  if (path.length() == 0 || !is_host_separator(path.view().back())) {
    path.append(std::string_view(&kHostSeparator, 1));
  }
  path.append(name);
}

// Appends the name under which `component` is found in the directory
// `path` holds: the name itself when an entry of exactly that name exists;
// otherwise the entry equal to it without regard to letter case, the
// bytewise first when there are several ("Velm" before "vELM"); otherwise
// `component` as written. A name found has the length of `component`, so
// it takes the place the component was written to.
void append_name_on_disk(OsText& path, std::string_view component) {
  const std::size_t directory_length = path.length();
  append_component(path, component);
  if (os().entry_exists(path.c_str())) return;

  const std::size_t name_at = path.length() - component.size();
  path.cut(directory_length);
  Directory* listing = os().open_directory(path.c_str());
  append_component(path, component);
  if (listing == nullptr) return;
  bool found = false;
  while (const char* entry = os().next_entry(listing)) {
    const std::string_view name(entry, std::strlen(entry));
    if (!equal_ignoring_ascii_case(name, component)) continue;
    if (found && name >= path.view().substr(name_at)) continue;
    std::memcpy(path.data() + name_at, name.data(), name.size());
    found = true;
  }
  os().close_directory(listing);
}

}  // namespace

HostPath::HostPath(std::string_view path) {
  bool dos_path = path.size() >= 2 && is_ascii_letter(path[0]) && path[1] == ':';
  std::string_view root;
  if (dos_path) {
    root = drive_root(ascii_upper(path[0]));
    if (root.empty() && kSystemHasDrives) {
      dos_path = false;  // the system's own drive
    } else if (root.empty()) {
      outcome_ = Outcome::kNoSuchDrive;
      return;
    }
  }
  // Every component takes at most its own characters and one separator, and the
  // drive letter and colon give room for the first one.
  OsText text(root.size() + path.size() + 1);
  if (!text.ok()) return;
  if (!dos_path) {
    text.append(path);
  } else {
    text.append(root);
    // For example "c:\velm\..\..\Data\x" resolves to the root's "Data/x":
    // ".." at the root stays at the root.
    std::size_t begin = 2;
    while (begin <= path.size()) {
      std::size_t end = begin;
      while (end < path.size() && !is_separator(path[end])) ++end;
      const std::string_view component = path.substr(begin, end - begin);
      begin = end + 1;
      if (component.empty() || component == ".") continue;
      if (component == "..") {
        drop_last_component(text.text(), root.size(), kHostSeparator);
      } else {
        append_name_on_disk(text, component);
      }
    }
  }
  // Every component fits by the count above; should one not, no path is
  // better than a cut one.
  if (!text.ok()) return;
  text_ = text.take();
  outcome_ = Outcome::kMapped;
}

HostPath::~HostPath() {
  if (text_ != nullptr) os().release(text_);
}

}  // namespace brisol::host

#include "host/windows/system_path.h"

#include "common/ascii.h"
#include "common/bounded_text.h"
#include "host/path_components.h"

namespace brisol::host::windows {
namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

bool has_drive(std::wstring_view path) {
  return path.size() >= 2 && ascii_upper(path[0]) >= L'A' && ascii_upper(path[0]) <= L'Z' &&
         path[1] == L':';
}

bool starts_with(std::wstring_view text, std::wstring_view start) {
  return text.substr(0, start.size()) == start;
}

// "\\?\..." and the system's own "\??\...", which go as written.
bool is_verbatim(std::wstring_view path) {
  return starts_with(path, L"\\\\?\\") || starts_with(path, L"\\??\\");
}

// "\\.\...", "//?/...", "//./...": two separators, "." or "?" and a
// separator, unless verbatim.
bool is_device_path(std::wstring_view path) {
  return path.size() >= 4 && is_separator(path[0]) && is_separator(path[1]) &&
         (path[2] == L'.' || path[2] == L'?') && is_separator(path[3]) && !is_verbatim(path);
}

// "\\server\share\...", with either separator.
bool is_network_path(std::wstring_view path) {
  return path.size() >= 2 && is_separator(path[0]) && is_separator(path[1]) &&
         !is_device_path(path);
}

using Text = BoundedText<wchar_t>;

// The component of `path` that starts at `begin`, up to the next separator.
std::wstring_view component_at(std::wstring_view path, std::size_t begin) {
  std::size_t end = begin;
  while (end < path.size() && !is_separator(path[end])) ++end;
  return path.substr(begin, end - begin);
}

// Writes the verbatim root of the full path `full` ("\\?\C:",
// "\\?\UNC\server\share") and returns the number of units of `full` it
// stands for; kNone when `full` is not a full path.
std::size_t write_root(std::wstring_view full, Text& text) {
  std::wstring_view rest;
  if (starts_with(full, L"\\\\?\\UNC\\")) {
    rest = full.substr(8);
  } else if (starts_with(full, L"\\\\?\\")) {
    const std::wstring_view volume = component_at(full, 4);
    text.append(full.substr(0, 4 + volume.size()));
    return 4 + volume.size();
  } else if (is_network_path(full)) {
    rest = full.substr(2);
  } else if (has_drive(full)) {
    text.append(L"\\\\?\\");
    text.append(full.substr(0, 2));
    return 2;
  } else {
    return kNone;
  }
  // \\server\share: both names are the root.
  const std::wstring_view server = component_at(rest, 0);
  text.append(L"\\\\?\\UNC\\");
  text.append(server);
  std::size_t used = full.size() - rest.size() + server.size();
  if (used < full.size()) {
    const std::wstring_view share = component_at(full, used + 1);
    text.append(L"\\");
    text.append(share);
    used += 1 + share.size();
  }
  return used;
}

// The name Win32 makes of a component of a path the user gave: the last
// one loses its trailing blanks and dots ("table.prn " is "table.prn"),
// every other one a single trailing dot ("dir." is "dir", "dir.." stays).
std::wstring_view trimmed(std::wstring_view component, bool last) {
  if (last) {
    while (!component.empty() && (component.back() == L' ' || component.back() == L'.')) {
      component.remove_suffix(1);
    }
  } else if (component.size() >= 2 && component.back() == L'.' &&
             component[component.size() - 2] != L'.') {
    component.remove_suffix(1);
  }
  return component;
}

enum class Names { kAsTheSystemGaveThem, kAsWin32ReadsThem };

// Appends the components of `components` to the path in `text`, one "\"
// before each; "" and "." are dropped, ".." drops the last component
// written but never the first `root_length` units. Names the user gave are
// trimmed as Win32 trims them.
void append_components(std::wstring_view components, std::size_t root_length, Names names,
                       Text& text) {
  std::size_t begin = 0;
  while (begin < components.size()) {
    std::wstring_view component = component_at(components, begin);
    begin += component.size() + 1;
    if (component.empty() || component == L".") continue;
    if (component == L"..") {
      drop_last_component(text, root_length, L'\\');
      continue;
    }
    if (names == Names::kAsWin32ReadsThem) {
      component = trimmed(component, begin > components.size());
      if (component.empty()) continue;
    }
    text.append(L"\\");
    text.append(component);
  }
}

// A device path, normalized into the verbatim form of the same object:
// "//./C:/x/../y" is "\\?\C:\y", "\\.\COM3" is "\\?\COM3" (both prefixes
// name the system's devices alike; only "\\?\" skips the normalizing).
bool write_device_path(std::wstring_view path, Text& text) {
  std::wstring_view rest = path.substr(4);
  const std::wstring_view volume = component_at(rest, 0);
  text.append(L"\\\\?\\");
  text.append(volume);
  rest = rest.substr(volume.size());
  if (equal_ignoring_ascii_case(volume, L"UNC")) {
    // The server and the share are the root.
    for (int name = 0; name < 2 && !rest.empty(); ++name) {
      const std::wstring_view part = component_at(rest, 1);
      text.append(L"\\");
      text.append(part);
      rest = rest.substr(1 + part.size());
    }
  }
  const std::size_t root_length = text.length();
  append_components(rest, root_length, Names::kAsWin32ReadsThem, text);
  // "//./C:/" is the root folder of the volume "//./C:".
  if (text.length() == root_length && is_separator(path.back()) && path.size() > 4) {
    text.append(L"\\");
  }
  return text.ok();
}

}  // namespace

std::size_t device_name_length(std::wstring_view component) {
  std::size_t end = 0;
  while (end < component.size() && component[end] != L'.' && component[end] != L':') ++end;
  while (end > 0 && component[end - 1] == L' ') --end;
  if (end < 3 || end > 7) return 0;
  wchar_t upper[7] = {};
  for (std::size_t i = 0; i < end; ++i) upper[i] = ascii_upper(component[i]);
  const std::wstring_view name(upper, end);
  if (name == L"NUL" || name == L"CON" || name == L"PRN" || name == L"AUX" ||
      name == L"CONIN$" || name == L"CONOUT$") {
    return end;
  }
  // COM and LPT with a digit, the superscripts 1, 2 and 3 among them.
  const std::wstring_view kind = name.substr(0, 3);
  const wchar_t digit = upper[3];
  const bool is_digit = (digit >= L'0' && digit <= L'9') || digit == L'\u00B9' ||
                        digit == L'\u00B2' || digit == L'\u00B3';
  return end == 4 && (kind == L"COM" || kind == L"LPT") && is_digit ? 4 : 0;
}

bool system_path(std::wstring_view path, std::wstring_view current, wchar_t* out,
                 std::size_t capacity) {
  Text text(out, capacity);
  if (path.empty()) return false;
  if (is_verbatim(path)) {
    text.append(path);
    return text.ok();
  }
  if (is_device_path(path)) return write_device_path(path, text);

  std::size_t last = path.size();
  while (last > 0 && !is_separator(path[last - 1])) --last;
  if (last == 0 && has_drive(path)) last = 2;
  const std::size_t device = is_network_path(path) ? 0 : device_name_length(path.substr(last));
  if (device != 0) {
    text.append(L"\\\\.\\");
    for (std::size_t i = 0; i < device; ++i) {
      const wchar_t upper = ascii_upper(path[last + i]);
      text.append(std::wstring_view(&upper, 1));
    }
    return text.ok();
  }

  std::size_t root_length = 0;
  std::wstring_view components = path;
  if (is_network_path(path) || (has_drive(path) && path.size() > 2 && is_separator(path[2]))) {
    components = path.substr(write_root(path, text));
    root_length = text.length();
  } else {
    // Relative to the current directory, to the root of its drive ("\x"),
    // or to drive X ("X:x": its current directory when it is the current
    // drive, else its root).
    const std::size_t used = write_root(current, text);
    if (used == kNone) return false;
    root_length = text.length();
    const bool same_drive = has_drive(path) && root_length >= 2 &&
                            ascii_upper(text.at(root_length - 2)) == ascii_upper(path[0]) &&
                            text.at(root_length - 1) == L':';
    if (has_drive(path) && !same_drive) {
      text.cut(0);
      text.append(L"\\\\?\\");
      text.append(path.substr(0, 2));
      root_length = text.length();
    } else if (has_drive(path) || !is_separator(path[0])) {
      append_components(current.substr(used), root_length, Names::kAsTheSystemGaveThem, text);
    }
    if (has_drive(path)) components = path.substr(2);
  }
  append_components(components, root_length, Names::kAsWin32ReadsThem, text);
  if (text.length() == root_length) text.append(L"\\");
  return text.ok();
}

}  // namespace brisol::host::windows

// Names, environment entries and small directory trees -> name
// substitution and the host path of a DOS path.
//
// The model of substitution: the first entry whose name (before its first
// "=") equals the file name, letters compared without regard to case and
// a surplus of blanks on either side ignored, gives its value from its
// first non-blank character; otherwise the name stands. The model of a DOS
// path: "X:" maps to BRISOL_DRIVE_X's value when its first entry is not
// empty, drive C to "." otherwise, any other drive to nothing; components
// split at "\" and "/"; empty ones and "." are skipped, ".." goes back one
// but never above the drive's directory; a component is joined with one
// "/" and named as the entry of exactly that name when there is one, else
// as the bytewise first entry equal to it without regard to case, else as
// written. Any other path is used as it is. An allocation refused gives
// "no memory" and nothing else. The existence test then finds a regular
// file exactly where the model's path names one.
//
// Input: lines. The first is the name; "=" lines are environment entries
// (without the "="), "d" lines directories and "f" lines files of the tree
// (the tree's paths as written, "/" between names); the first byte of a
// line "m" names the allocation that fails.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/dos_path.h"
#include "host/host.h"
#include "runtime/name_substitution.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/memory_os.h"

namespace {

using brisol::fuzz::check;
using brisol::fuzz::MemoryOs;

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

std::string model_substitute(const std::vector<std::string>& entries, const std::string& name) {
  for (const std::string& entry : entries) {
    const std::size_t equals = entry.find('=');
    if (equals == std::string::npos) continue;
    std::string entry_name = entry.substr(0, equals);
    std::string file_name = name;
    const std::size_t longer = std::max(entry_name.size(), file_name.size());
    entry_name.resize(longer, ' ');
    file_name.resize(longer, ' ');
    if (!equal_ignoring_case(entry_name, file_name)) continue;
    const std::string value = entry.substr(equals + 1);
    const std::size_t first = value.find_first_not_of(' ');
    return first == std::string::npos ? "" : value.substr(first);
  }
  return name;
}

struct Resolved {
  bool mapped;
  std::string path;
};

Resolved model_resolve(const MemoryOs& memory, const std::vector<std::string>& entries,
                       const std::string& path) {
  const char letter = upper(path.empty() ? ' ' : path[0]);
  const bool dos = path.size() >= 2 && letter >= 'A' && letter <= 'Z' && path[1] == ':';
  if (!dos) return {true, path};
  const std::string variable = std::string("BRISOL_DRIVE_") + letter + "=";
  std::string root;
  for (const std::string& entry : entries) {
    if (entry.compare(0, variable.size(), variable) != 0) continue;
    root = entry.substr(variable.size());
    break;
  }
  if (root.empty() && letter == 'C') root = ".";
  if (root.empty()) return {false, {}};

  std::string text = root;
  std::vector<std::size_t> before;  // the length of `text` before each component
  std::string component;
  for (std::size_t i = 2; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '\\' && path[i] != '/') {
      component += path[i];
      continue;
    }
    if (component.empty() || component == ".") {
    } else if (component == "..") {
      if (!before.empty()) {
        text.resize(before.back());
        before.pop_back();
      }
    } else {
      const std::string directory = text;
      before.push_back(text.size());
      const std::string joint = directory.empty() || directory.back() != '/' ? "/" : "";
      std::string name = component;
      if (!memory.exists(directory + joint + component)) {
        bool found = false;
        for (const std::string& entry : memory.names_in(directory)) {
          if (!equal_ignoring_case(entry, component)) continue;
          if (!found || entry < name) name = entry;
          found = true;
        }
      }
      text = directory + joint + name;
    }
    component.clear();
  }
  return {true, text};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c == '\0' ? '?' : c;  // texts of the system hold no NUL
    }
  }
  lines.push_back(line);
  if (lines.size() > 40) return 0;

  MemoryOs memory;
  std::vector<std::string> entries;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    const std::string rest = lines[i].substr(1);
    switch (lines[i][0]) {
      case '=': entries.push_back(rest); break;
      case 'd': memory.add_directory(rest); break;
      case 'f': memory.add_file(rest, "x"); break;
      case 'm': memory.fail_allocation = rest.empty() ? 0 : static_cast<unsigned char>(rest[0]) % 4; break;
      default: break;
    }
  }
  memory.environment_entries = entries;
  const std::string& name = lines[0];

  brisol::host::Os& previous = brisol::host::use_os(memory);
  const std::string_view substituted = brisol::runtime::substitute_name(name);
  const std::string expected_name = model_substitute(entries, name);
  check(substituted == expected_name, "substituted name");

  const std::string target(substituted);
  const Resolved expected = model_resolve(memory, entries, target);
  {
    const brisol::host::HostPath host_path(target);
    using Outcome = brisol::host::HostPath::Outcome;
    if (memory.allocation_failed()) {
      check(host_path.outcome() == Outcome::kNoMemory || !expected.mapped,
            "a refused allocation gives no memory");
    } else if (!expected.mapped) {
      check(host_path.outcome() == Outcome::kNoSuchDrive, "no such drive");
    } else {
      check(host_path.ok(), "mapped");
      check(std::string(host_path.c_str()) == expected.path, "host path");
    }
  }
  // The existence test of the program's file statements on the same path:
  // a regular file at the model's host path, and nothing when memory is
  // refused.
  memory.fail_allocation = 0;
  const bool found = brisol::host::system().find_regular_file(target.c_str());
  check(found == (expected.mapped && memory.file_bytes(expected.path) != nullptr),
        "existence test");
  brisol::host::use_os(previous);
  check(memory.open_listings == 0, "every listing closed");
  return 0;
}

// The components of a path: which characters separate them, and how ".."
// drops the one before it. Both the portable rules (host/dos_path.cpp,
// host/installed_files.cpp) and the Windows layer's system paths
// (host/windows/system_path.cpp) take them from here.
#pragma once

#include <cstddef>

#include "common/bounded_text.h"

namespace brisol::host {

// "\" and "/" both separate the components of a DOS path, and of every
// path Windows takes.
template <typename Char>
constexpr bool is_separator(Char c) {
  return c == Char{'\\'} || c == Char{'/'};
}

#ifdef _WIN32
inline constexpr bool kHostTakesBothSeparators = true;
#else
inline constexpr bool kHostTakesBothSeparators = false;
#endif

// The separator the host's paths are built with: "\" on Windows, where a
// verbatim root ("\\?\D:\deep") takes no other, "/" elsewhere.
inline constexpr char kHostSeparator = kHostTakesBothSeparators ? '\\' : '/';

// Whether `c` separates the components of a path of this host: on Windows
// "\" and "/", on POSIX "/" alone, "\" being a character of a name there.
constexpr bool is_host_separator(char c) {
  return kHostTakesBothSeparators ? is_separator(c) : c == '/';
}

// The step of "..": drops the last component of `path` and the separator
// before it, never the root's own first `root_length` units. Components
// of `path` are joined with `separator`. With the root ".":
// "./VELM/X" becomes "./VELM", "./VELM" becomes ".", and "." stays.
template <typename Char>
void drop_last_component(BoundedText<Char>& path, std::size_t root_length, Char separator) {
  std::size_t cut = path.length();
  while (cut > root_length && path.at(cut - 1) != separator) --cut;
  if (cut > root_length) --cut;  // the separator before the component
  path.cut(cut < root_length ? root_length : cut);
}

}  // namespace brisol::host

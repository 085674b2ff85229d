// The one place where a path of the program becomes the path the system is
// given: every call of the Win32 layer that takes a path uses it.
//
// The rule, as a Windows user of the program meets it:
// - A path already in the system's verbatim or device form ("\\?\...",
//   "\\.\...") goes as it is.
// - A path whose last component is a DOS device name opens the device:
//   the name before its first dot or colon, blanks ahead of that ignored, is
//   NUL, CON, PRN, AUX, COM1 to COM9 or LPT1 to LPT9 in any letter case
//   ("nul", "NUL.PRN", "c:\VELM\con.prn" are all a device, wherever their
//   folder). It becomes "\\.\NUL" and so on. A path on a network share
//   ("\\server\share\nul") names a file, as the system has it.
// - Every other path becomes its full verbatim form, "\\?\C:\..." or
//   "\\?\UNC\server\share\...": a relative path is taken from the current
//   directory, "/" becomes "\", empty and "." components are dropped and
//   ".." drops the component before it (never the root). Every other
//   component stays exactly as written: a trailing blank or dot is part of
//   the name, as on POSIX, where the system would otherwise drop it, and
//   the path may be longer than the classic limit of 260 characters.
#pragma once

#include <cstddef>
#include <string_view>

namespace brisol::host::windows {

// The length of the device name `component` (a last component) names, 3
// or 4; 0 when it names none.
std::size_t device_name_length(std::wstring_view component);

// Writes the system's form of `path`, ended with a 0, to `out`; `current`
// is the process's current directory (a full path). False when `path` is
// empty or the form does not fit in `capacity` units.
bool system_path(std::wstring_view path, std::wstring_view current, wchar_t* out,
                 std::size_t capacity);

}  // namespace brisol::host::windows

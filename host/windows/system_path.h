// The one place where a path of the program becomes the path the system is
// given: every call of the Win32 layer that takes a path uses it.
//
// A path is read as every Windows program reads it, so that a file the
// program creates is one that Explorer, cmd and other programs can open:
// - Only a verbatim path ("\\?\..." with backslashes, or the system's own
//   "\??\...") goes exactly as written.
// - A device path ("\\.\...", and "//?/...", "//./..." or any other mix of
//   separators) is normalized like the others below; its first component
//   is the volume or device ("C:", "COM3"; "UNC\server\share" for a
//   share), which ".." never leaves.
// - A path whose last component is a device name opens the device. The
//   name is the component's text before its first dot or colon, blanks
//   ahead of that ignored, in any letter case: CON, PRN, AUX, NUL,
//   COM0 to COM9, LPT0 to LPT9, COM and LPT with a superscript digit 1, 2
//   or 3, CONIN$ and CONOUT$ ("nul", "NUL.PRN", "c:\VELM\con.prn" are all
//   a device, wherever their folder). Windows 11 takes only the bare name
//   for a device, older versions also one with an extension: a name is a
//   device here whenever any of them would take it for one, so that no
//   file of the program is one that some Windows cannot open. It becomes
//   "\\.\NUL" and so on. A name on a network share ("\\server\share\nul")
//   is a file, as the system has it.
// - Every other path becomes its full verbatim form, "\\?\C:\..." or
//   "\\?\UNC\server\share\...", so that it may be longer than the classic
//   limit of 260 characters: a relative path is taken from the current
//   directory, "/" becomes "\", empty and "." components are dropped and
//   ".." drops the component before it (never the root). The last
//   component loses its trailing blanks and dots, every other one a single
//   trailing dot ("dir." is "dir"; "dir..", "..." and "dir " stay), as
//   Win32 trims them; the current directory is the system's own and is
//   taken as it is.
//
// For example, in the current directory C:\work,
//   "Data/./old/../table.prn "  is  \\?\C:\work\Data\table.prn
//   "//?/D:/deep./x."           is  \\?\D:\deep\x
//   "out\LPT1.txt"              is  \\.\LPT1
//   "\\?\D:\deep.\x."           is  \\?\D:\deep.\x.  (as written)
#pragma once

#include <cstddef>
#include <string_view>

namespace brisol::host::windows {

// The length of the device name `component` (a last component) names, 3
// to 7; 0 when it names none.
std::size_t device_name_length(std::wstring_view component);

// Writes the system's form of `path`, ended with a 0, to `out`; `current`
// is the process's current directory (a full path). False when `path` is
// empty or the form does not fit in `capacity` units.
bool system_path(std::wstring_view path, std::wstring_view current, wchar_t* out,
                 std::size_t capacity);

}  // namespace brisol::host::windows

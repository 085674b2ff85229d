// The command tail on Windows: what the command line holds after the
// program's name, as a DOS command tail did.
#pragma once

namespace brisol::host::windows {

// The text of `command_line` after the program's name, the blanks that
// separate them included. The name is read as the system's own start-up
// code reads it: in double quotes when the line begins with one (up to the
// next double quote; blanks inside are part of the name), otherwise up to
// the first blank or tab.
//   "C:\Program Files\brisol.exe" /R 19   gives   " /R 19"
//   brisol /R 19                          gives   " /R 19"
const wchar_t* after_program_name(const wchar_t* command_line);

}  // namespace brisol::host::windows

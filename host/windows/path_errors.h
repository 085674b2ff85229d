// What the error of a call that failed on a path tells of the entry there:
// the one reading of such errors that status() and entry_exists() share.
#pragma once

namespace brisol::host::windows {

// True when nothing has the name: no such entry or folder, a folder on
// the way that is a file (ERROR_PATH_NOT_FOUND, or ERROR_DIRECTORY), a name
// the system cannot take, a drive or share that is not there. Any other
// error, a drive without its disk or a chain of links without end among
// them, leaves something there that cannot be looked at.
bool names_nothing(unsigned long error);

// True when an entry is there but would not be opened to be looked at: it
// is in use (a sharing violation) or the user may not open it (access
// denied). Only then do its attributes tell what it is. Any other failure
// (a dangling link among them: its target is missing) means that the name
// leads to nothing that can be looked at.
bool is_there_but_refused(unsigned long error);

}  // namespace brisol::host::windows

// How the layer reads the error of a failed call on a path. A dangling
// link cannot be made here (Wine shows a Unix link as its target would
// be), so the rule is shown over the errors such an entry gives.
#include "host/windows/path_errors.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace brisol::host::windows {
namespace {

TEST(PathErrors, OnlyAnEntryInUseOrClosedToTheUserIsThereButRefused) {
  const struct {
    DWORD error;
    bool names_nothing;
    bool there_but_refused;
  } cases[] = {
      {ERROR_SHARING_VIOLATION, false, true},
      {ERROR_ACCESS_DENIED, false, true},
      // A link whose target is missing, or a chain of links without end:
      // the name leads to nothing, though the link itself has attributes.
      {ERROR_FILE_NOT_FOUND, true, false},
      {ERROR_PATH_NOT_FOUND, true, false},
      {ERROR_CANT_RESOLVE_FILENAME, false, false},
      {ERROR_CANT_ACCESS_FILE, false, false},
      // A device that cannot be opened (the console of a process without one).
      {ERROR_INVALID_HANDLE, false, false},
      {ERROR_INVALID_NAME, true, false},
      {ERROR_BAD_NETPATH, true, false},
      {ERROR_BAD_NET_NAME, true, false},
      {ERROR_INVALID_DRIVE, true, false},
      // A folder on the way that is a file.
      {ERROR_DIRECTORY, true, false},
      // A drive without its disk: something there that cannot be read.
      {ERROR_NOT_READY, false, false},
      {ERROR_FILENAME_EXCED_RANGE, true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(names_nothing(c.error), c.names_nothing) << c.error;
    EXPECT_EQ(is_there_but_refused(c.error), c.there_but_refused) << c.error;
  }
}

}  // namespace
}  // namespace brisol::host::windows

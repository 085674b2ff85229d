// Runs the program (or any piece of it) in a child process, on a system
// layer the test chooses, and collects what it left on the standard streams.
//
//   FaultOs os;
//   InProcessResult run = run_in_process(dir.path(), os, [] { brisol::BRISOL(); });
//   EXPECT_EQ(run.exit_status, 255);
#pragma once

#include <functional>
#include <string>

#include "host/os.h"

namespace brisol::testing {

struct InProcessResult {
  // The child's exit status, or 128 + the signal number when a signal
  // killed it.
  int exit_status = -1;
  std::string console_output;  // the bytes written to standard output
  std::string error_output;    // the bytes written to standard error
};

// Forks. The child changes to `directory`, reads standard input from
// /dev/null, writes standard output and standard error to private files
// (outside `directory`), puts `os` in place with host::use_os() and calls
// `body`; if `body` returns, the child exits with status 0 (126 if it threw,
// 125 if the child could not be set up). The parent waits for the child and
// returns what it did. Test assertions inside `body` do not reach the
// parent: report through the exit status or the streams.
InProcessResult run_in_process(const std::string& directory, host::Os& os,
                               std::function<void()> body);
// The same, with the private files of the streams in `streams_directory`
// (for many runs in a row).
InProcessResult run_in_process(const std::string& directory, const std::string& streams_directory,
                               host::Os& os, const std::function<void()>& body);

}  // namespace brisol::testing

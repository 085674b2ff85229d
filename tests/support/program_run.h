// Runs the built program in a child process, the way a user's shell would,
// and hands back what it left on its two output streams and its exit status.
//
// The child gets exactly the environment the test gives (no inherited
// variables), standard input on /dev/null, standard error captured, and
// standard output in the form the test asks for: captured, closed, on
// /dev/full, or a pipe nobody reads. Resource limits are set in the child
// before it starts the program. A run that does not end within the time
// limit is killed and fails the test, so nothing hangs.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace brisol::testing {

enum class ConsoleMode {
  kCaptured,    // standard output goes to a file the runner reads back
  kClosed,      // descriptor 1 is closed when the program starts
  kDeviceFull,  // standard output is /dev/full: every write fails (no space)
  kBrokenPipe,  // standard output is a pipe whose reading end is closed
  // standard output is a pipe set non-blocking (O_NONBLOCK), as a parent
  // may leave it; the runner reads it only once it is full, so the program
  // meets a full pipe at least once. The console is captured.
  kNonBlockingPipe,
  // standard output is `console_file`, opened for reading and writing at
  // its start, as the shell's `1<>file` does. The console is not captured.
  kReadWriteFile,
  // standard output and standard error are one pipe, which the runner
  // leaves unread until it is full, so the program waits on it; it then
  // sends `breaks_while_stalled` SIGINTs and only then reads the pipe to its
  // end. What both streams wrote is `console`; `errors` stays empty.
  kSharedStalledPipe,
};

struct RunOptions {
  // The program to start; empty: program_under_test().
  std::string program;
  // Directory the program starts in; empty keeps the test's own.
  std::string working_directory;
  // The program's arguments, after its name.
  std::vector<std::string> arguments;
  // The whole environment, "NAME=VALUE" each, passed to execve as it is (a
  // name need not be a shell name: "c:\VELM\CALTEST.PRN=/data/may.prn").
  std::vector<std::string> environment{"PATH=/usr/bin:/bin"};
  ConsoleMode console = ConsoleMode::kCaptured;
  // For kReadWriteFile: the file, relative to the working directory.
  std::string console_file;
  // The file-mode creation mask of the child; the runner's own otherwise.
  std::optional<mode_t> umask;
  // SIGINT ignored when the program starts, as for a background job or
  // under nohup.
  bool interrupts_ignored = false;
  // RLIMIT_FSIZE and RLIMIT_AS of the child, in bytes.
  std::optional<rlim_t> file_size_limit;
  std::optional<rlim_t> address_space_limit;
  // RLIMIT_NOFILE of the child: descriptors 0 to limit - 1 can be open.
  std::optional<rlim_t> open_file_limit;
  // Sends SIGINT once this many console bytes have arrived. The console is
  // then read through a pipe, which the runner stops reading while it sends
  // the signal, so the program cannot finish first however fast it is: it
  // stalls on the full pipe. Needs ConsoleMode::kCaptured or
  // kNonBlockingPipe.
  std::optional<std::size_t> interrupt_after_console_bytes;
  // For kSharedStalledPipe: the SIGINTs sent while the pipe is full.
  int breaks_while_stalled = 0;
  int time_limit_seconds = 60;
};

struct RunResult {
  // The exit status, or 128 + the signal number when a signal ended it.
  int status = -1;
  std::string console;       // bytes of standard output (captured mode only)
  std::string errors;        // bytes of standard error
  bool interrupted = false;  // SIGINT was sent
  bool timed_out = false;
};

// The program the tests run: BRISOL_BINARY, or the program that the
// environment variable BRISOL_TEST_PROGRAM names.
std::string program_under_test();

// Runs options.program (or program_under_test()). Fails the test (and
// reports it in the result) when the child cannot be started or runs past
// its time limit.
RunResult run_program(const RunOptions& options);

}  // namespace brisol::testing

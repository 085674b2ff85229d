#include "tests/support/in_process_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace brisol::testing {
namespace {

// The exit status of a child that could not set itself up, and of one whose
// body threw: the exception must not unwind into the test runner's copy in
// the child, which would go on running tests there.
constexpr int kSetupFailed = 125;
constexpr int kBodyThrew = 126;

// Makes `fd` refer to `path`, opened with `flags`; false on failure.
bool redirect(int fd, const char* path, int flags) {
  const int opened = ::open(path, flags | O_CLOEXEC, 0666);
  if (opened < 0) return false;
  if (opened == fd) return ::fcntl(fd, F_SETFD, 0) == 0;  // keep it across exec
  const bool moved = ::dup2(opened, fd) == fd;
  ::close(opened);
  return moved;
}

[[noreturn]] void run_child(const std::string& directory, const std::string& out_path,
                            const std::string& err_path, host::Os& os,
                            const std::function<void()>& body) {
  if (!redirect(STDERR_FILENO, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC) ||
      !redirect(STDOUT_FILENO, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC) ||
      !redirect(STDIN_FILENO, "/dev/null", O_RDONLY)) {
    ::_exit(kSetupFailed);
  }
  if (::chdir(directory.c_str()) != 0) {
    const char message[] = "run_in_process: cannot change to the run's directory\n";
    [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, message, sizeof message - 1);
    ::_exit(kSetupFailed);
  }
  host::use_os(os);
  try {
    body();
  } catch (...) {
    ::_exit(kBodyThrew);
  }
  ::_exit(0);
}

// The bytes of the file at `path`; none when it cannot be read.
std::string read_whole_file(const std::string& path) {
  std::string bytes;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  char chunk[65536];
  ssize_t n;
  while ((n = ::read(fd, chunk, sizeof chunk)) > 0) bytes.append(chunk, static_cast<std::size_t>(n));
  ::close(fd);
  return bytes;
}

}  // namespace

InProcessResult run_in_process(const std::string& directory, host::Os& os,
                               std::function<void()> body) {
  const TempDir streams;
  return run_in_process(directory, streams.path(), os, body);
}

InProcessResult run_in_process(const std::string& directory, const std::string& streams_directory,
                               host::Os& os, const std::function<void()>& body) {
  InProcessResult result;
  const std::string out_path = streams_directory + "/stdout";
  const std::string err_path = streams_directory + "/stderr";

  // Whatever the test has buffered must not be written twice.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) {
    ADD_FAILURE() << "fork: " << std::strerror(errno);
    return result;
  }
  if (child == 0) run_child(directory, out_path, err_path, os, body);

  int status = 0;
  pid_t waited;
  do {
    waited = ::waitpid(child, &status, 0);
  } while (waited < 0 && errno == EINTR);
  if (waited != child) {
    ADD_FAILURE() << "waitpid: " << std::strerror(errno);
    return result;
  }
  if (WIFEXITED(status)) {
    result.exit_status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.exit_status = 128 + WTERMSIG(status);
  }
  result.console_output = read_whole_file(out_path);
  result.error_output = read_whole_file(err_path);
  return result;
}

}  // namespace brisol::testing

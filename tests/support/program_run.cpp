#include "tests/support/program_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace brisol::testing {
namespace {

using Clock = std::chrono::steady_clock;

// A file without a name for one captured stream: made in the temporary
// directory and unlinked at once, so it goes when the last descriptor does.
int anonymous_file() {
  const char* tmpdir = std::getenv("TMPDIR");
  std::string name = (tmpdir != nullptr && tmpdir[0] != '\0') ? tmpdir : "/tmp";
  name += "/brisol-stream-XXXXXX";
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(name.c_str());
  return fd;
}

std::string read_from_start(int fd) {
  std::string bytes;
  char chunk[65536];
  off_t offset = 0;
  for (;;) {
    const ssize_t n = ::pread(fd, chunk, sizeof chunk, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
    offset += n;
  }
  return bytes;
}

void sleep_briefly() {
  const struct timespec pause { 0, 1'000'000 };  // 1 ms
  ::nanosleep(&pause, nullptr);
}

int decode_status(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return -1;
}

// Everything the child needs, prepared before fork so that the child does
// nothing but async-signal-safe calls.
struct ChildSetup {
  std::vector<char*> argv;
  std::vector<char*> envp;
  const char* directory = nullptr;
  int input = -1;   // /dev/null
  int output = -1;  // what becomes descriptor 1, or -1 to leave it closed
  int errors = -1;  // what becomes descriptor 2
  std::optional<rlim_t> file_size_limit;
  std::optional<rlim_t> address_space_limit;
  std::optional<rlim_t> open_file_limit;
  std::optional<mode_t> umask;
  bool interrupts_ignored = false;
};

[[noreturn]] void become_program(const ChildSetup& setup) {
  // The test process may block or ignore signals; the program must start as
  // a shell would start it, with every signal at its default.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  for (const int signal_number : {SIGINT, SIGPIPE, SIGXFSZ, SIGTERM, SIGQUIT, SIGHUP}) {
    sigaction(signal_number, &standard, nullptr);
  }
  if (setup.interrupts_ignored) {
    struct sigaction ignored {};
    ignored.sa_handler = SIG_IGN;
    sigemptyset(&ignored.sa_mask);
    sigaction(SIGINT, &ignored, nullptr);
  }
  if (setup.umask) ::umask(*setup.umask);
  if (setup.directory != nullptr && ::chdir(setup.directory) != 0) ::_exit(126);
  if (::dup2(setup.input, 0) < 0) ::_exit(126);
  if (setup.output >= 0) {
    if (::dup2(setup.output, 1) < 0) ::_exit(126);
  } else {
    ::close(1);
  }
  if (::dup2(setup.errors, 2) < 0) ::_exit(126);
  ::close_range(3, ~0U, 0);
  if (setup.file_size_limit) {
    const struct rlimit limit { *setup.file_size_limit, *setup.file_size_limit };
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
  }
  if (setup.address_space_limit) {
    const struct rlimit limit { *setup.address_space_limit, *setup.address_space_limit };
    if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(126);
  }
  if (setup.open_file_limit) {
    const struct rlimit limit { *setup.open_file_limit, *setup.open_file_limit };
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) ::_exit(126);
  }
  ::execve(setup.argv[0], setup.argv.data(), setup.envp.data());
  ::_exit(127);
}

class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() { reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

}  // namespace

std::string program_under_test() {
  // BRISOL_TEST_PROGRAM names another build to run the same tests on, such
  // as an older one, to see a test fail before its fix.
  const char* other_program = std::getenv("BRISOL_TEST_PROGRAM");
  return other_program != nullptr && other_program[0] != '\0' ? other_program : BRISOL_BINARY;
}

RunResult run_program(const RunOptions& options) {
  RunResult result;
  const bool shared_pipe = options.console == ConsoleMode::kSharedStalledPipe;
  const bool piped_console = options.console == ConsoleMode::kNonBlockingPipe ||
                             options.console == ConsoleMode::kBrokenPipe || shared_pipe ||
                             options.interrupt_after_console_bytes.has_value();
  if (options.interrupt_after_console_bytes && options.console != ConsoleMode::kCaptured &&
      options.console != ConsoleMode::kNonBlockingPipe) {
    ADD_FAILURE() << "an interrupted run needs a captured console";
    return result;
  }

  std::string program = options.program.empty() ? program_under_test() : options.program;
  std::vector<std::string> arguments{program};
  arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());
  std::vector<std::string> environment = options.environment;

  ChildSetup setup;
  for (std::string& argument : arguments) setup.argv.push_back(argument.data());
  setup.argv.push_back(nullptr);
  for (std::string& entry : environment) setup.envp.push_back(entry.data());
  setup.envp.push_back(nullptr);
  if (!options.working_directory.empty()) setup.directory = options.working_directory.c_str();
  setup.file_size_limit = options.file_size_limit;
  setup.address_space_limit = options.address_space_limit;
  setup.open_file_limit = options.open_file_limit;
  setup.umask = options.umask;
  setup.interrupts_ignored = options.interrupts_ignored;

  Descriptor input(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  Descriptor errors(anonymous_file());
  Descriptor console_file;
  Descriptor pipe_read;
  Descriptor pipe_write;
  if (piped_console) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
      ADD_FAILURE() << "pipe: " << std::strerror(errno);
      return result;
    }
    pipe_read.reset(ends[0]);
    pipe_write.reset(ends[1]);
    setup.output = pipe_write.get();
    // Nobody will read a broken pipe: its reading end is gone before the
    // program starts (the child's copy is closed with close-on-exec).
    if (options.console == ConsoleMode::kBrokenPipe) pipe_read.reset();
    if (options.console == ConsoleMode::kNonBlockingPipe &&
        ::fcntl(ends[1], F_SETFL, ::fcntl(ends[1], F_GETFL) | O_NONBLOCK) != 0) {
      ADD_FAILURE() << "fcntl: " << std::strerror(errno);
      return result;
    }
  } else if (options.console == ConsoleMode::kReadWriteFile) {
    std::string path = options.console_file;
    if (!options.working_directory.empty()) path = options.working_directory + "/" + path;
    console_file.reset(::open(path.c_str(), O_RDWR | O_CLOEXEC));
    setup.output = console_file.get();
  } else if (options.console == ConsoleMode::kCaptured) {
    console_file.reset(anonymous_file());
    setup.output = console_file.get();
  } else if (options.console == ConsoleMode::kDeviceFull) {
    console_file.reset(::open("/dev/full", O_WRONLY | O_CLOEXEC));
    setup.output = console_file.get();
  }
  if (input.get() < 0 || errors.get() < 0 ||
      (options.console != ConsoleMode::kClosed && setup.output < 0)) {
    ADD_FAILURE() << "cannot prepare the streams of the program: " << std::strerror(errno);
    return result;
  }
  setup.input = input.get();
  setup.errors = shared_pipe ? pipe_write.get() : errors.get();

  const pid_t child = ::fork();
  if (child < 0) {
    ADD_FAILURE() << "fork: " << std::strerror(errno);
    return result;
  }
  if (child == 0) become_program(setup);
  pipe_write.reset();

  const Clock::time_point deadline =
      Clock::now() + std::chrono::seconds(options.time_limit_seconds);
  auto kill_when_late = [&] {
    if (!result.timed_out && Clock::now() > deadline) {
      result.timed_out = true;
      ::kill(child, SIGKILL);
    }
  };

  // An interrupted run: read the console through the pipe; once enough has
  // arrived, send the break before reading on, then drain it to the end.
  if (pipe_read.get() >= 0) {
    if (options.console == ConsoleMode::kNonBlockingPipe || shared_pipe) {
      // Nothing is read until the pipe is full or the program has ended, so
      // that a write of the program finds it full.
      int capacity = ::fcntl(pipe_read.get(), F_GETPIPE_SZ);
      for (;;) {
        int queued = 0;
        if (::ioctl(pipe_read.get(), FIONREAD, &queued) != 0 || queued >= capacity - 512) break;
        siginfo_t ended {};
        if (::waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            ended.si_pid == child) {
          break;
        }
        if (Clock::now() > deadline) break;
        sleep_briefly();
      }
    }
    if (shared_pipe) {
      // The storm, while the program waits on the full pipe; a kill that
      // finds the program gone ends it.
      for (int i = 0; i < options.breaks_while_stalled; ++i) {
        if (::kill(child, SIGINT) != 0) break;
        result.interrupted = true;
      }
    }
    char chunk[65536];
    for (;;) {
      struct pollfd ready {
        pipe_read.get(), POLLIN, 0
      };
      const int n_ready = ::poll(&ready, 1, 100);
      kill_when_late();
      if (n_ready <= 0) continue;
      const ssize_t n = ::read(pipe_read.get(), chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      result.console.append(chunk, static_cast<std::size_t>(n));
      if (options.interrupt_after_console_bytes && !result.interrupted &&
          result.console.size() >= *options.interrupt_after_console_bytes) {
        ::kill(child, SIGINT);
        result.interrupted = true;
      }
    }
  }

  int wait_status = 0;
  for (;;) {
    const pid_t done = ::waitpid(child, &wait_status, WNOHANG);
    if (done == child) break;
    if (done < 0 && errno != EINTR) {
      ADD_FAILURE() << "waitpid: " << std::strerror(errno);
      return result;
    }
    kill_when_late();
    sleep_briefly();
  }
  result.status = decode_status(wait_status);
  if (result.status == 126 || result.status == 127) {
    ADD_FAILURE() << "the program could not be started: " << program;
  }
  if (result.timed_out) {
    ADD_FAILURE() << "the program ran longer than " << options.time_limit_seconds
                  << " s and was killed";
  }
  result.errors = read_from_start(errors.get());
  if (options.console == ConsoleMode::kCaptured && !options.interrupt_after_console_bytes) {
    result.console = read_from_start(console_file.get());
  }
  return result;
}

}  // namespace brisol::testing

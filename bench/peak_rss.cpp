// Runs a program and prints its peak resident memory in KiB, from
// getrusage() of the waited-for child: brisol_peak_rss PROGRAM [ARGUMENT...]
// The child's standard output goes to /dev/null, so that only the figure
// reaches this one's.
//
// Linux carries a process's high-water mark across exec, so the child's
// figure includes what it held before the exec: this launcher is kept small
// (and is linked statically where the program is) so that its own pages do
// not show up in the figure.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: brisol_peak_rss PROGRAM [ARGUMENT...]\n", stderr);
    return 2;
  }
  const pid_t child = ::fork();
  if (child < 0) {
    std::perror("fork");
    return 2;
  }
  if (child == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    if (null < 0 || ::dup2(null, 1) < 0) {
      std::perror("/dev/null");
      ::_exit(127);
    }
    ::close(null);
    ::execv(argv[1], argv + 1);
    std::perror("execv");
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage = {};
  if (::wait4(child, &status, 0, &usage) != child) {
    std::perror("wait4");
    return 2;
  }
  std::printf("%ld\n", usage.ru_maxrss);
  return 0;
}

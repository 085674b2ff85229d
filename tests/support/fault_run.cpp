#include "tests/support/fault_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include <utility>

#include "driver/brisol.h"

namespace brisol::testing {

namespace {

std::string runs_root() {
  struct stat status {};
  if (::stat("/dev/shm", &status) == 0 && S_ISDIR(status.st_mode) && ::access("/dev/shm", W_OK) == 0) {
    return "/dev/shm";
  }
  const char* tmpdir = std::getenv("TMPDIR");
  return tmpdir != nullptr && tmpdir[0] != '\0' ? tmpdir : "/tmp";
}

}  // namespace

FaultRunner::FaultRunner(FaultRunSetup setup)
    : setup_(std::move(setup)), dir_(runs_root()), streams_(runs_root()) {
  dir_.write_file("VELM/CALTEST.PRN", setup_.sample);
  if (!setup_.messages_file.empty()) dir_.write_file("BRISOL.ERR", setup_.messages_file);
}

FaultRunResult FaultRunner::run(FaultOs& os) {
  ::unlink(dir_.path_of("VELM/CALOUT.PRN").c_str());
  os.set_environment(setup_.environment);
  os.set_command_tail(setup_.command_tail);
  FaultRunResult run;
  run.streams = run_in_process(dir_.path(), streams_.path(), os, [this] {
    if (setup_.before) setup_.before();
    BRISOL();
  });
  if (dir_.exists("VELM/CALOUT.PRN")) run.result_file = dir_.read_file("VELM/CALOUT.PRN");
  run.sample_after = dir_.read_file("VELM/CALTEST.PRN");
  // The next run starts from the sample as set up, whatever this one did.
  if (run.sample_after != setup_.sample) dir_.write_file("VELM/CALTEST.PRN", setup_.sample);
  return run;
}

FaultRunResult run_program_on(FaultOs& os, const FaultRunSetup& setup) {
  FaultRunner runner(setup);
  return runner.run(os);
}

}  // namespace brisol::testing

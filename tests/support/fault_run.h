// Whole runs of the program in a forked child, on a fault layer, in a
// directory that is drive C: the sample at VELM/CALTEST.PRN, and what the
// run left there afterwards.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/fault_os.h"
#include "tests/support/in_process_run.h"
#include "tests/support/temp_dir.h"

namespace brisol::testing {

struct FaultRunSetup {
  std::string sample;
  // The messages file in the run's directory; none when empty.
  std::string messages_file;
  std::vector<std::string> environment;
  std::string command_tail;
  // Runs in the child just before the program, after the streams are set.
  std::function<void()> before;
};

struct FaultRunResult {
  InProcessResult streams;
  std::optional<std::string> result_file;  // nullopt: not created
  std::string sample_after;
};

// Runs one setup again and again in the same directories, each run as
// from scratch: no result file, the sample as set up.
class FaultRunner {
 public:
  explicit FaultRunner(FaultRunSetup setup);
  // Runs the program on `os` (environment and command tail set from the
  // setup).
  FaultRunResult run(FaultOs& os);

 private:
  FaultRunSetup setup_;
  // In memory where the machine has a memory file system: thousands of runs
  // then wait for no disk.
  TempDir dir_;
  TempDir streams_;
};

// One run in fresh directories.
FaultRunResult run_program_on(FaultOs& os, const FaultRunSetup& setup);

}  // namespace brisol::testing

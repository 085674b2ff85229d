#include "tests/support/fault_run.h"

#include "driver/brisol.h"
#include "tests/support/temp_dir.h"

namespace brisol::testing {

FaultRunResult run_program_on(FaultOs& os, const FaultRunSetup& setup) {
  TempDir dir;
  dir.write_file("VELM/CALTEST.PRN", setup.sample);
  if (!setup.messages_file.empty()) dir.write_file("BRISOL.ERR", setup.messages_file);
  os.set_environment(setup.environment);
  os.set_command_tail(setup.command_tail);
  FaultRunResult run;
  run.streams = run_in_process(dir.path(), os, [&setup] {
    if (setup.before) setup.before();
    BRISOL();
  });
  if (dir.exists("VELM/CALOUT.PRN")) run.result_file = dir.read_file("VELM/CALOUT.PRN");
  run.sample_after = dir.read_file("VELM/CALTEST.PRN");
  return run;
}

}  // namespace brisol::testing

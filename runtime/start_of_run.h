#pragma once

namespace brisol::runtime {

// Checks the machine, sets the floating-point mode, installs the break
// handler, locates the messages file, takes the record size from the command
// line and obtains the record buffer. Returns only when all of it succeeded.
void start_of_run();

}  // namespace brisol::runtime

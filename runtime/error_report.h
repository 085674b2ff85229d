// The run-time error report: the last thing a failing run does.
#pragma once

#include "runtime/error_numbers.h"

namespace brisol::runtime {

// The line report for a failure inside a file statement: it names the
// statement in progress. Ends the process with status 255 (252 when the
// messages file cannot be read).
[[noreturn]] void raise_runtime_error(error::Number number);

// The routine report for a failure that belongs to no statement (start of
// run).
[[noreturn]] void raise_routine_error(error::Number number);

// Where reports look for the messages file; fixed by start of run. Until
// then it is kDefaultMessagesFile.
void set_messages_location(const char* path);

}  // namespace brisol::runtime

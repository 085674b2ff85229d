// Where the run is: the statement in progress and the routine that issued it.
// Every error report shows both.
#pragma once

#include <cstdint>
#include <string_view>

namespace brisol::runtime {

// The number a file statement carries, 0 to 65535, from the driver's call
// to the report.
using StatementNumber = std::uint16_t;

// Routine names are 8 characters, padded with blanks.
inline constexpr std::string_view kDriverRoutine = "BRISOL  ";

struct StatementContext {
  StatementNumber statement = 0;
  std::string_view routine = kDriverRoutine;
};

// Called by every statement as it begins (connect, read, write), before
// anything of it can fail. Every statement of the program is the driver's,
// so the routine stays the driver's and only the statement number changes.
void begin_statement(StatementNumber statement);
const StatementContext& statement_context();

}  // namespace brisol::runtime

// Where the run is: the statement in progress and the routine that issued it.
// Every error report shows both.
#pragma once

#include <cstdint>
#include <string_view>

namespace brisol::runtime {

// Routine names are 8 characters, padded with blanks.
inline constexpr std::string_view kDriverRoutine = "BRISOL  ";

struct StatementContext {
  std::uint16_t statement = 0;
  std::string_view routine = kDriverRoutine;
};

// Called by the operations that begin a statement (connect, begin read,
// begin write); the ones that continue it keep the context.
void begin_statement(std::uint16_t statement, std::string_view routine = kDriverRoutine);
const StatementContext& statement_context();

}  // namespace brisol::runtime

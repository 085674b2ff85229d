// Where the run is: the statement in progress and the routine that issued it.
// Every error report shows both.
#pragma once

#include <cstdint>
#include <string_view>

namespace brisol::runtime {

// Routine names are 8 characters, padded with blanks.
inline constexpr std::string_view kDriverRoutine = "BRISOL  ";

struct StatementContext {
  // A statement number, 0 to 65535, held in a whole word: noting one is a
  // single store of a constant.
  std::uint32_t statement = 0;
  std::string_view routine = kDriverRoutine;
};

// Called by the operations that begin a statement (connect, begin read,
// begin write); the ones that continue it keep the context. Every
// statement of the program is the driver's, so the routine stays the
// driver's and only the statement number changes.
void begin_statement(std::uint16_t statement);
const StatementContext& statement_context();

}  // namespace brisol::runtime

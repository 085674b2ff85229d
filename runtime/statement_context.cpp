#include "runtime/statement_context.h"

namespace brisol::runtime {
namespace {

StatementContext context;

}  // namespace

void begin_statement(std::uint16_t statement, std::string_view routine) {
  context.statement = statement;
  context.routine = routine;
}

const StatementContext& statement_context() { return context; }

}  // namespace brisol::runtime

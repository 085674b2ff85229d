#include "runtime/statement_context.h"

namespace brisol::runtime {
namespace {

StatementContext context;

}  // namespace

void begin_statement(std::uint16_t statement) { context.statement = statement; }

const StatementContext& statement_context() { return context; }

}  // namespace brisol::runtime

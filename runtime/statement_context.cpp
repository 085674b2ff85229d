#include "runtime/statement_context.h"

namespace brisol::runtime {
namespace {

StatementContext context;

}  // namespace

void begin_statement(StatementNumber statement) { context.statement = statement; }

const StatementContext& statement_context() { return context; }

}  // namespace brisol::runtime

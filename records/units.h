// Connecting units to files and to the console.
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/statement_context.h"
#include "runtime/unit_table.h"

namespace brisol::records {

using runtime::HandleSlot;
using runtime::kConsoleUnit;
using runtime::Unit;

// Connects `unit` to the file `file_name` with status "OLD" or "NEW" and
// form "FORMATTED" (compared without regard to case, trailing blanks
// ignored). An old file must exist; it is opened at its first read. A new
// file must not exist; it is created now. Raises the run-time error of any
// failure, after taking the unit's entry out again.
void connect(std::int32_t unit, std::string_view file_name, std::string_view status,
             std::string_view form);

// The connect statement `statement`: its report names that statement.
void connect_statement(runtime::StatementNumber statement, std::int32_t unit,
                       std::string_view file_name, std::string_view status, std::string_view form);

// The handle of `unit`, opening its file on this first use when needed.
HandleSlot& opened_slot(Unit& unit);

// The console unit, connected on its first use.
HandleSlot& console_slot();

}  // namespace brisol::records

#include "records/write_statement.h"

namespace brisol::records::detail {

runtime::HandleSlot& begin_unusual_write(runtime::StatementNumber statement, std::int32_t unit,
                                         const CompiledLayout& layout, int items) {
  runtime::begin_statement(statement);
  runtime::HandleSlot* slot = remembered_slot(unit);
  if (slot == nullptr) slot = &look_up_slot_to_write(unit);
  // Each field is held to the record size S as its item comes to it:
  // "(3(I9,1X),2(F13.5,1X))" with S = 19 has YEAR end in column 19 and
  // JDMID begin in column 21, beyond it: 2532 at the third item.
  const std::int64_t size = runtime::record_buffer().size();
  for (int i = 0; i < items; ++i) {
    const CompiledField& compiled = layout.field(i);
    if (compiled.last_column > size) {
      runtime::raise_runtime_error(compiled.field.first_column > size
                                       ? runtime::error::kFieldBeginsBeyondRecord
                                       : runtime::error::kFieldEndsBeyondRecord);
    }
  }
  return *slot;
}

}  // namespace brisol::records::detail

#include "records/units.h"

#include <cstring>
#include <new>

#include "common/ascii.h"
#include "host/host.h"
#include "runtime/console_line.h"
#include "runtime/error_report.h"
#include "runtime/name_substitution.h"

namespace brisol::records {
namespace {

namespace error = runtime::error;
enum class UnitStatus : std::uint8_t { kOld, kNew };

std::string_view without_trailing_blanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// "old", "OLD " and "Old" all name the keyword OLD.
bool is_keyword(std::string_view text, std::string_view keyword) {
  text = without_trailing_blanks(text);
  if (text.size() != keyword.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (ascii_upper(text[i]) != keyword[i]) return false;
  }
  return true;
}

// Copies `text` into memory of the host, zero-terminated; nullptr when the
// host refuses the memory.
char* copy_text(std::string_view text) {
  auto* copy = static_cast<char*>(host::system().allocate(text.size() + 1));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

Unit* append_unit(std::int32_t number, std::string_view name) {
  void* memory = host::system().allocate(sizeof(Unit));
  if (memory == nullptr) return nullptr;
  Unit* unit = new (memory) Unit{};
  unit->number = number;
  if (!name.empty()) {
    unit->name = copy_text(name);
    if (unit->name == nullptr) {
      host::system().release(memory);
      return nullptr;
    }
    unit->name_length = name.size();
  }
  runtime::append_unit(*unit);
  return unit;
}

// A connect that fails takes its entry out again before the report.
[[noreturn]] void fail_connect(Unit* unit, error::Number number) {
  runtime::remove_unit(*unit);
  if (unit->name != nullptr) host::system().release(unit->name);
  host::system().release(unit);
  runtime::raise_runtime_error(number);
}

std::string_view name_of(const Unit& unit) { return {unit.name, unit.name_length}; }

// The path of a unit's file after name substitution, zero-terminated: the
// unit's name copy is, and so is an environment entry, whose value runs to
// its end.
std::string_view substituted_path(const Unit& unit) {
  return runtime::substitute_name(name_of(unit));
}

void free_slot_again(HandleSlot& slot) { slot = HandleSlot{}; }

}  // namespace

void connect(std::int32_t number, std::string_view file_name, std::string_view status,
             std::string_view form) {
  file_name = without_trailing_blanks(file_name);
  UnitStatus unit_status;
  if (is_keyword(status, "OLD")) {
    unit_status = UnitStatus::kOld;
  } else if (is_keyword(status, "NEW")) {
    unit_status = UnitStatus::kNew;
  } else {
    runtime::raise_runtime_error(error::kUnknownStatus);
  }
  if (!is_keyword(form, "FORMATTED")) runtime::raise_runtime_error(error::kUnknownForm);

  Unit* unit = append_unit(number, file_name);
  if (unit == nullptr) runtime::raise_runtime_error(error::kNoMemoryForUnit);
  host::Host& host = host::system();

  if (unit_status == UnitStatus::kOld) {
    // An old file is only looked for now; it is opened at its first read.
    if (file_name.empty()) fail_connect(unit, error::kOldWithoutName);
    if (!host.find_regular_file(substituted_path(*unit).data())) {
      fail_connect(unit, error::kFileNotFound);
    }
    return;
  }

  if (file_name.empty()) fail_connect(unit, error::kNewWithoutName);
  const std::string_view substituted = substituted_path(*unit);
  if (host.find_regular_file(substituted.data())) fail_connect(unit, error::kFileExists);
  char* path = copy_text(substituted);
  if (path == nullptr) fail_connect(unit, error::kNoMemoryForPath);
  // The file is created exclusively, so one that appeared since the test
  // above is left alone: the create fails.
  const host::Handle created = host.create_new(path);
  if (created == host::kNoHandle) fail_connect(unit, error::kOpenFailed);
  HandleSlot* slot = runtime::free_slot();
  if (slot == nullptr) fail_connect(unit, error::kTooManyOpenUnits);
  *slot = HandleSlot{number, created, 0};
  // The new file is closed and opened again for reading and writing. The
  // host keeps a created file's descriptor open for that reopen, so the
  // close makes no system call and cannot fail (see Host::close).
  (void)host.close(created);
  const host::Handle reopened = host.open_read_write(path);
  if (reopened == host::kNoHandle) {
    free_slot_again(*slot);
    fail_connect(unit, error::kOpenFailed);
  }
  slot->handle = reopened;
  unit->opened = true;
  host.release(path);
}

void connect_statement(runtime::StatementNumber statement, std::int32_t unit,
                       std::string_view file_name, std::string_view status, std::string_view form) {
  runtime::begin_statement(statement);
  connect(unit, file_name, status, form);
}

HandleSlot& opened_slot(Unit& unit) {
  if (unit.opened) return *runtime::find_slot(unit.number);
  char* path = copy_text(substituted_path(unit));
  if (path == nullptr) runtime::raise_runtime_error(error::kNoMemoryForPath);
  const host::Handle handle = host::system().open_read_write(path);
  if (handle == host::kNoHandle) runtime::raise_runtime_error(error::kOpenFailed);
  HandleSlot* slot = runtime::free_slot();
  if (slot == nullptr) runtime::raise_runtime_error(error::kTooManyOpenUnits);
  *slot = HandleSlot{unit.number, handle, 0};
  unit.opened = true;
  host::system().release(path);
  return *slot;
}

HandleSlot& console_slot() {
  if (runtime::find_unit(kConsoleUnit) != nullptr) return *runtime::find_slot(kConsoleUnit);
  Unit* unit = append_unit(kConsoleUnit, {});
  if (unit == nullptr) runtime::raise_runtime_error(error::kNoMemoryForUnit);
  HandleSlot* slot = runtime::free_slot();
  if (slot == nullptr) runtime::raise_runtime_error(error::kTooManyOpenUnits);
  *slot = HandleSlot{kConsoleUnit, host::kStandardOutput, 0};
  unit->opened = true;
  runtime::open_console_line();
  return *slot;
}

}  // namespace brisol::records

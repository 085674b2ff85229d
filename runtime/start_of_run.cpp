#include "runtime/start_of_run.h"

#include "host/host.h"
#include "runtime/break_handler.h"
#include "runtime/command_tail.h"
#include "runtime/error_report.h"
#include "runtime/help_and_version.h"
#include "runtime/messages_file.h"
#include "runtime/name_substitution.h"
#include "runtime/record_buffer.h"

namespace brisol::runtime {
namespace {

// Version 2.10, as major * 256 + minor.
constexpr int kOldestVersion = 0x020A;

}  // namespace

void start_of_run() {
  host::Host& host = host::system();
  // "--help" and "--version" are answered before anything else, and the
  // run ends there.
  answer_question(host.command_tail());
  // Until the messages file is located below, a report looks for it under
  // its default name.
  if (!host.has_coprocessor()) raise_routine_error(error::kNoCoprocessor);
  host.set_floating_point_mode();
  // Neither call can fail on the hosts of the program; should one do so, the
  // other still takes effect, and the run goes on as the system left it.
  (void)host.install_break_handler(on_keyboard_break);
  (void)host.survive_failed_writes();
  set_messages_location(substitute_name(kDefaultMessagesFile).data());

  if (!host.give_back_memory()) raise_routine_error(error::kMemoryNotGivenBack);
  int major = 0;
  int minor = 0;
  if (!host.system_version(major, minor)) raise_routine_error(error::kVersionQueryFailed);
  if (major * 256 + minor < kOldestVersion) raise_routine_error(error::kVersionTooOld);

  RecordBuffer& buffer = RecordBuffer::the_buffer();
  if (!scan_record_size(host.command_tail(), buffer.size_)) {
    raise_routine_error(error::kBadRecordSize);
  }
  // The buffer is obtained once and kept to the end of the run. Only the
  // columns a record uses are ever touched, so a large size costs nothing
  // per record.
  buffer.data_ = static_cast<char*>(host.allocate(record_buffer_capacity(buffer.size_)));
  if (buffer.data_ == nullptr) raise_routine_error(error::kNoRecordBuffer);
}

}  // namespace brisol::runtime

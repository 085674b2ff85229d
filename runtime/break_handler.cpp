#include "runtime/break_handler.h"

#include "host/host.h"
#include "host/record_in_flight.h"
#include "runtime/console_line.h"

namespace brisol::runtime {

void on_keyboard_break() {
  static constexpr char kBreakMessage[] = "\r\nExecution terminated because of CTRL-BREAK\r\n";
  // First the file: a record the break fell inside is cut off again.
  host::cut_back_record_in_flight();
  host::Host& host = host::system();
  (void)host.write(host::kStandardError, kBreakMessage, sizeof kBreakMessage - 1);
  close_console_line();
  host::end_process(254);
}

}  // namespace brisol::runtime

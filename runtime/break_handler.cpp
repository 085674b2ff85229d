#include "runtime/break_handler.h"

#include "host/host.h"
#include "runtime/console_line.h"

namespace brisol::runtime {

void on_keyboard_break() {
  static constexpr char kBreakMessage[] = "\r\nExecution terminated because of CTRL-BREAK\r\n";
  host::Host& host = host::system();
  (void)host.write(host::kStandardError, kBreakMessage, sizeof kBreakMessage - 1);
  close_console_line();
  host::end_process(254);
}

}  // namespace brisol::runtime

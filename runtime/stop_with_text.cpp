#include "runtime/stop_with_text.h"

#include "host/host.h"
#include "runtime/console_line.h"
#include "runtime/unit_table.h"

namespace brisol::runtime {

void stop_with_text(const char* text, std::uint16_t length) {
  release_units();
  host::Host& host = host::system();
  if (length == 0) {
    close_console_line();
    host::end_process(0);
  }
  // Three writes; a failed one is ignored.
  static constexpr char kPrefix[] = "\r\nExecution terminated : ";
  (void)host.write(host::kStandardError, kPrefix, sizeof kPrefix - 1);
  (void)host.write(host::kStandardError, text, length);
  (void)host.write(host::kStandardError, "\r\n", 2);
  close_console_line();
  host::end_process(1);
}

}  // namespace brisol::runtime

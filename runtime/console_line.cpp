#include "runtime/console_line.h"

#include <csignal>

#include "host/host.h"

namespace brisol::runtime {
namespace {

volatile std::sig_atomic_t line_open = 0;

}  // namespace

void open_console_line() { line_open = 1; }

void close_console_line() {
  if (line_open == 0) return;
  line_open = 0;
  static constexpr char kLineEnd[2] = {'\r', '\n'};
  (void)host::system().write(host::kStandardOutput, kLineEnd, sizeof kLineEnd);
}

}  // namespace brisol::runtime

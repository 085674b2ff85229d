// The host's services of memory and of the process: the environment and
// the command tail, the machine checks, breaks, and the end of the process.
#include "host/host.h"

#include <cstdlib>
#include <cstring>

namespace brisol::host {

void* Host::allocate(std::size_t bytes) { return os().allocate(bytes); }

void Host::release(void* block) { os().release(block); }

const char* const* Host::environment() { return os().environment(); }

std::string_view Host::command_tail() {
  const char* tail = os().command_tail();
  if (tail == nullptr) return {};
  return {tail, std::strlen(tail)};
}

bool Host::has_coprocessor() { return os().has_coprocessor(); }

void Host::set_floating_point_mode() { os().set_floating_point_mode(); }

bool Host::give_back_memory() { return os().give_back_memory(); }

bool Host::system_version(int& major, int& minor) { return os().system_version(major, minor); }

bool Host::install_break_handler(BreakHandler handler) {
  return os().install_break_handler(handler) != BreakInstall::kFailed;
}

bool Host::survive_failed_writes() { return os().survive_failed_writes(); }

void Host::terminate(int status) {
  os().exit(status);
  // A system layer's exit never returns; should one do so, the process
  // still must not go on.
  std::abort();
}

Host& system() {
  static Host host;
  return host;
}

void end_process(int status) { system().terminate(status); }

}  // namespace brisol::host

#include "host/host.h"

#include <cstdlib>

#include "host/posix_host.h"

namespace brisol::host {
namespace {

Host* current_host = nullptr;

}  // namespace

Host& system() {
  if (current_host == nullptr) current_host = &posix_host();
  return *current_host;
}

void end_process(int status) {
  system().terminate(status);
  // A host's terminate never returns; should one do so, the process still
  // must not go on.
  std::abort();
}

Host& use(Host& host) {
  Host& previous = system();
  current_host = &host;
  return previous;
}

}  // namespace brisol::host

#include "host/host.h"

#include "host/posix_host.h"

namespace brisol::host {
namespace {

Host* current_host = nullptr;

}  // namespace

Host& system() {
  if (current_host == nullptr) current_host = &posix_host();
  return *current_host;
}

Host& use(Host& host) {
  Host& previous = system();
  current_host = &host;
  return previous;
}

}  // namespace brisol::host

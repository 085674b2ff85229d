#include "host/os.h"

namespace brisol::host {
namespace {

Os* current_os = nullptr;

}  // namespace

Os& os() {
  if (current_os == nullptr) current_os = &native_os();
  return *current_os;
}

Os& use_os(Os& replacement) {
  Os& previous = os();
  current_os = &replacement;
  return previous;
}

}  // namespace brisol::host

#include "host/os.h"

namespace brisol::host {
namespace detail {

Os* current_os = nullptr;

Os& first_os() {
  current_os = &native_os();
  return *current_os;
}

}  // namespace detail

Os& use_os(Os& replacement) {
  Os& previous = os();
  detail::current_os = &replacement;
  return previous;
}

}  // namespace brisol::host

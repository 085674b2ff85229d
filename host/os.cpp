#include "host/os.h"

namespace brisol::host {
namespace detail {

Os* current_os = nullptr;
Descriptor standard_descriptors[3] = {kNoDescriptor, kNoDescriptor, kNoDescriptor};

namespace {

void put_in_place(Os& layer) {
  for (std::size_t stream = 0; stream < 3; ++stream) {
    standard_descriptors[stream] = layer.standard_stream(static_cast<StandardStream>(stream));
  }
  current_os = &layer;
}

}  // namespace

Os& first_os() {
  put_in_place(native_os());
  return *current_os;
}

}  // namespace detail

Os& use_os(Os& replacement) {
  Os& previous = os();
  detail::put_in_place(replacement);
  return previous;
}

}  // namespace brisol::host

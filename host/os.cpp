#include "host/os.h"

namespace brisol::host {
namespace detail {
namespace {

Os* put_in_place(Os& layer) {
  for (std::size_t stream = 0; stream < 3; ++stream) {
    standard_descriptors[stream] = layer.standard_stream(static_cast<StandardStream>(stream));
  }
  return &layer;
}

}  // namespace

Descriptor standard_descriptors[3] = {kNoDescriptor, kNoDescriptor, kNoDescriptor};
Os* current_os = put_in_place(native_os());

}  // namespace detail

Os& use_os(Os& replacement) {
  Os& previous = os();
  detail::current_os = detail::put_in_place(replacement);
  return previous;
}

}  // namespace brisol::host

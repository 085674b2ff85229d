#include "host/write_all.h"

namespace brisol::host {

std::size_t write_rest(Descriptor descriptor, const void* bytes, std::size_t count,
                       std::int64_t put) {
  const auto* next = static_cast<const unsigned char*>(bytes);
  std::size_t done = 0;
  for (;;) {
    if (put == kWriteWouldBlock) {
      if (!os().wait_until_writable(descriptor)) break;
    } else if (put == kWriteInterrupted) {
      // Nothing was written: the same write again.
    } else if (put <= 0) {
      break;
    } else {
      done += static_cast<std::size_t>(put);
    }
    if (done >= count) break;
    put = os().write(descriptor, next + done, count - done);
  }
  return done;
}

}  // namespace brisol::host

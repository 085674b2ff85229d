#include "host/write_all.h"

namespace brisol::host {

std::size_t write_rest(Descriptor descriptor, const void* bytes, std::size_t count,
                       std::int64_t put, bool would_block) {
  const auto* next = static_cast<const unsigned char*>(bytes);
  std::size_t done = 0;
  for (;;) {
    if (put < 0 && would_block) {
      if (!os().wait_until_writable(descriptor)) break;
    } else if (put <= 0) {
      break;
    } else {
      done += static_cast<std::size_t>(put);
    }
    if (done >= count) break;
    would_block = false;
    put = os().write(descriptor, next + done, count - done, would_block);
  }
  return done;
}

}  // namespace brisol::host

#include "host/write_all.h"

namespace brisol::host {

std::size_t write_all(Descriptor descriptor, const void* bytes, std::size_t count) {
  const auto* next = static_cast<const unsigned char*>(bytes);
  std::size_t done = 0;
  while (done < count) {
    bool would_block = false;
    const std::int64_t put = os().write(descriptor, next + done, count - done, would_block);
    if (put < 0 && would_block) {
      if (!os().wait_until_writable(descriptor)) break;
      continue;
    }
    if (put <= 0) break;
    done += static_cast<std::size_t>(put);
  }
  return done;
}

}  // namespace brisol::host

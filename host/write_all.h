// Writing every byte of a buffer through the system layer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/usual_and_rare_paths.h"
#include "host/os.h"

namespace brisol::host {

// Writes the `count` bytes at `bytes` to `descriptor`: a write that takes
// only part of them is followed by one for the rest, and a descriptor that
// could take nothing now ("would block", a non-blocking pipe that is full)
// is waited for, and one that a signal interrupted is made again. The
// number of bytes written: fewer than `count` only when a write, or the
// wait, failed. Async-signal-safe as long as the system layer's write and
// wait are.
//
// The usual write takes every byte at once; it is made here, inline, and
// only a write that took fewer (or would block) goes on in write_rest, with
// what that first write did.
BRISOL_RARE_PATH std::size_t write_rest(Descriptor descriptor, const void* bytes, std::size_t count,
                                        std::int64_t put);

BRISOL_USUAL_PATH std::size_t write_all(Descriptor descriptor, const void* bytes, std::size_t count) {
  if (count == 0) return 0;
  const std::int64_t put = os().write(descriptor, bytes, count);
  if (put == static_cast<std::int64_t>(count)) return count;
  return write_rest(descriptor, bytes, count, put);
}

}  // namespace brisol::host

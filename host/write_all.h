// Writing every byte of a buffer through the system layer.
#pragma once

#include <cstddef>

#include "host/os.h"

namespace brisol::host {

// Writes the `count` bytes at `bytes` to `descriptor`: a write that takes
// only part of them is followed by one for the rest, and a descriptor that
// could take nothing now ("would block", a non-blocking pipe that is full)
// is waited for. The number of bytes written: fewer than `count` only when
// a write, or the wait, failed. Async-signal-safe as long as the system
// layer's write and wait are.
std::size_t write_all(Descriptor descriptor, const void* bytes, std::size_t count);

}  // namespace brisol::host

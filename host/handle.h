// A file handle of the program: what a unit holds to reach its file, named
// here apart from the host's services so that code which only keeps a
// handle does not depend on them.
#pragma once

namespace brisol::host {

// A file handle of the program; kNoHandle marks a failed open or create.
// Handles 0, 1 and 2 are always the standard streams.
using Handle = int;
inline constexpr Handle kNoHandle = -1;
inline constexpr Handle kStandardInput = 0;
inline constexpr Handle kStandardOutput = 1;
inline constexpr Handle kStandardError = 2;

constexpr bool is_standard_handle(Handle handle) {
  return handle >= kStandardInput && handle <= kStandardError;
}

}  // namespace brisol::host

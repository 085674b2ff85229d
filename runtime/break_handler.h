#pragma once

namespace brisol::runtime {

// Runs on a keyboard break: the record in flight cut back to whole records,
// the break message, the console line end, and exit status 254.
// Async-signal-safe.
[[noreturn]] void on_keyboard_break();

}  // namespace brisol::runtime

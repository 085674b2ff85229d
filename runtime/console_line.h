// The open console line: console records carry their line end in front of
// their text, so the last one has none until the run ends. Every ending of
// the run closes the line. This piece is shared by the record writer and
// by every ending, the break handler included, so it does only
// async-signal-safe work.
#pragma once

namespace brisol::runtime {

// The console has received record text without a line end after it.
void open_console_line();
// Writes CR LF to the console when the line is open, and clears the flag.
// A failure of the write is ignored.
void close_console_line();

}  // namespace brisol::runtime

#pragma once

#include <cstdint>

namespace brisol::runtime {

// The normal end: releases the units, writes the end text to the error
// output and ends the process with status 1; an empty text ends it with
// status 0 and writes nothing.
[[noreturn]] void stop_with_text(const char* text, std::uint16_t length);

}  // namespace brisol::runtime

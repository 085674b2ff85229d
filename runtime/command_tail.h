// The one option of the command line: "/R" and a number, the record size.
#pragma once

#include <cstdint>
#include <string_view>

namespace brisol::runtime {

// Scans the command tail for the record size. The option may stand anywhere,
// glued to other text, with "r" or "R"; blanks may follow it; the first
// option followed by a digit decides. Returns false when its number is
// rejected (0, or above 2147483649). Without the option, `size` is 1024.
bool scan_record_size(std::string_view tail, std::uint32_t& size);

}  // namespace brisol::runtime

// Name substitution: a file name equal to the name of an environment entry
// stands for that entry's value.
#pragma once

#include <string_view>

namespace brisol::runtime {

// Names are compared letter by letter without regard to case; where one is
// longer, its surplus must be blanks. The first matching entry wins; its value
// counts from its first non-blank character. Without a match the name stands
// for itself. The result points into the environment or into `file_name`;
// a value runs to the end of its entry, so it is zero-terminated, and so is
// the result whenever `file_name` is.
std::string_view substitute_name(std::string_view file_name);

}  // namespace brisol::runtime

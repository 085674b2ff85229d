// Character classes of the program's texts, in ASCII and independent of any
// locale: the keywords of a connect, DOS paths, names in the environment,
// digits of fields, options and messages.
#pragma once

namespace brisol {

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

// 'a' to 'z' become 'A' to 'Z'; every other character stays as it is.
inline char ascii_upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace brisol

// Character classes of the program's texts, in ASCII and independent of any
// locale: the keywords of a connect, DOS paths, names in the environment,
// digits of fields, options and messages.
#pragma once

#include <cstddef>
#include <string_view>
#include <type_traits>

namespace brisol {

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

// 'a' to 'z' become 'A' to 'Z'; every other character stays as it is. For
// the program's bytes and for the UTF-16 units of Windows paths alike.
template <typename Char>
constexpr Char ascii_upper(Char c) {
  return c >= Char{'a'} && c <= Char{'z'} ? static_cast<Char>(c - Char{'a'} + Char{'A'}) : c;
}

// Whether `a` and `b` are the same text but for the case of ASCII letters:
// "Velm" and "VELM" are, "Velm " and "VELM" are not.
template <typename Char>
constexpr bool equal_ignoring_ascii_case(std::basic_string_view<Char> a,
                                         std::type_identity_t<std::basic_string_view<Char>> b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
  }
  return true;
}

}  // namespace brisol

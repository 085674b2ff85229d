// What a fuzz target does when the code and its model disagree: it says
// what differed on standard error and aborts, which libFuzzer reports as a
// finding and keeps the input for.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace brisol::fuzz {

[[noreturn]] inline void disagree(const char* what) {
  std::fprintf(stderr, "fuzz: the code and its model disagree: %s\n", what);
  std::abort();
}

inline void check(bool holds, const char* what) {
  if (!holds) disagree(what);
}

}  // namespace brisol::fuzz

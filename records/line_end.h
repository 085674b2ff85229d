// Where a record ends among the bytes read ahead: its first CR that an LF
// follows. A lone CR is an ordinary character of the record.
//
//   "  12 1900\r\n"      -> 9
//   "a\rb\r\n"           -> 3 (the CR at 1 has a "b" after it)
//   "abc\r"              -> none (the LF after the CR is not among them)
#pragma once

#include <bit>
#include <cstddef>
#include <cstring>

#include "common/usual_and_rare_paths.h"

// Every x86-64 processor compares sixteen bytes at once (SSE2); elsewhere
// the search goes from one CR to the next.
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define BRISOL_LINE_END_BY_SIXTEEN 1
#endif

namespace brisol::records::detail {

inline constexpr std::size_t kNoLineEnd = static_cast<std::size_t>(-1);

// The index of the first CR among the `count` bytes at `bytes` whose next
// byte, also among them, is an LF; kNoLineEnd when there is none.
BRISOL_USUAL_PATH std::size_t first_line_end(const char* bytes, std::size_t count) {
  if (count < 2) return kNoLineEnd;  // a line end takes two bytes
  std::size_t at = 0;
#if defined(BRISOL_LINE_END_BY_SIXTEEN)
  // Sixteen places at a time: one comparison marks the CRs among bytes
  // at..at+15, another the LFs among bytes at+1..at+16, so a mark in both
  // is a CR with an LF after it; the lowest such mark is the first line
  // end. The last byte a block looks at is at+16, within `count`.
  const __m128i carriage_returns = _mm_set1_epi8('\r');
  const __m128i line_feeds = _mm_set1_epi8('\n');
#if defined(__GNUC__)
#pragma GCC unroll 8  // the look-ahead's five blocks in a row
#endif
  for (; at + 17 <= count; at += 16) {
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at + 1));
    const auto ends = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_and_si128(_mm_cmpeq_epi8(here, carriage_returns), _mm_cmpeq_epi8(next, line_feeds))));
    if (ends != 0) return at + static_cast<std::size_t>(std::countr_zero(ends));
  }
#endif
  // The rest one CR at a time (for the last places of a block search, all
  // of them otherwise).
  const char* const last = bytes + count - 1;  // no line end can start here
  for (const char* cr = bytes + at;
       (cr = static_cast<const char*>(
            std::memchr(cr, '\r', static_cast<std::size_t>(last - cr)))) != nullptr;
       ++cr) {
    if (cr[1] == '\n') return static_cast<std::size_t>(cr - bytes);
  }
  return kNoLineEnd;
}

}  // namespace brisol::records::detail

#include "records/line_end.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "runtime/record_buffer.h"

namespace brisol::records {
namespace {

constexpr std::size_t kCount = runtime::kLookAheadBytes;

// The first CR with an LF right after it, byte by byte.
std::size_t first_line_end_by_bytes(const std::string& bytes) {
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
    if (bytes[i] == '\r' && bytes[i + 1] == '\n') return i;
  }
  return detail::kNoLineEnd;
}

void expect_found_as_by_bytes(const std::string& bytes) {
  ASSERT_EQ(bytes.size(), kCount);
  EXPECT_EQ(detail::first_line_end(bytes.data(), kCount), first_line_end_by_bytes(bytes))
      << "in \"" << bytes << "\"";
}

// Every place of a CR LF, of a lone CR and of a lone LF among the bytes
// read ahead, each also left out: the line ends at a block's last place
// and across two blocks, a CR or an LF alone in either place of a pair, a
// CR LF after or before a decoy, and the last two places, where no line end
// can start at the very last.
TEST(FirstLineEnd, FindsTheFirstCarriageReturnThatALineFeedFollows) {
  for (std::size_t pair = 0; pair <= kCount; ++pair) {
    for (std::size_t cr = 0; cr <= kCount; ++cr) {
      for (std::size_t lf = 0; lf <= kCount; ++lf) {
        std::string bytes(kCount, 'x');
        if (cr < kCount) bytes[cr] = '\r';
        if (lf < kCount) bytes[lf] = '\n';
        if (pair + 1 < kCount) {
          bytes[pair] = '\r';
          bytes[pair + 1] = '\n';
        }
        expect_found_as_by_bytes(bytes);
        if (HasFailure()) return;
      }
    }
  }
}

// Bytes that differ from CR or LF in one bit, and runs of CRs: only a CR
// right before an LF counts.
TEST(FirstLineEnd, TakesNothingButCarriageReturnThenLineFeed) {
  for (const char* text : {"\r\r\r\n", "\n\r", "\x0d\x0b", "\x0c\x0a", "\x8d\x8a", "\r\x8a\r\n"}) {
    for (std::size_t at = 0; at + std::char_traits<char>::length(text) <= kCount; ++at) {
      std::string bytes(kCount, 'y');
      bytes.replace(at, std::char_traits<char>::length(text), text);
      expect_found_as_by_bytes(bytes);
    }
  }
  EXPECT_EQ(detail::first_line_end(std::string(kCount, '\r').data(), kCount), detail::kNoLineEnd);
  EXPECT_EQ(detail::first_line_end(std::string(kCount, '\n').data(), kCount), detail::kNoLineEnd);
}

// A read near the end of a file gives fewer bytes than the look-ahead: a
// line end counts only when both its bytes are among them, so a CR LF at
// the last place of `count` bytes, or one beyond them, is not found.
TEST(FirstLineEnd, LooksOnlyAtTheBytesItIsGiven) {
  for (std::size_t count = 0; count <= kCount; ++count) {
    for (std::size_t pair = 0; pair + 1 < kCount; ++pair) {
      std::string bytes(kCount, 'z');
      bytes[pair] = '\r';
      bytes[pair + 1] = '\n';
      EXPECT_EQ(detail::first_line_end(bytes.data(), count),
                first_line_end_by_bytes(bytes.substr(0, count)))
          << "count " << count << ", line end at " << pair;
      if (HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace brisol::records

// The bounded text every path and heading is built in: a piece goes in
// whole or not at all, and a text that once did not fit stays refused.
#include "common/bounded_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string_view>

namespace brisol {
namespace {

TEST(BoundedText, TakesPiecesUpToItsSizeAndNeverACutOffOne) {
  char buffer[8];
  std::memset(buffer, 'x', sizeof buffer);
  BoundedText<char> text(buffer, sizeof buffer);
  EXPECT_TRUE(text.append("C:"));
  EXPECT_TRUE(text.append("\\VELM"));  // 7 characters and the 0: full
  EXPECT_EQ(std::string_view(buffer), "C:\\VELM");
  EXPECT_FALSE(text.append("\\"));
  EXPECT_FALSE(text.ok());
  // Refused for good: nothing more goes in, nothing is cut.
  text.cut(2);
  EXPECT_FALSE(text.append(""));
  EXPECT_EQ(text.view(), "C:\\VELM");
  EXPECT_EQ(buffer[7], '\0');

  BoundedText<char> again(buffer, sizeof buffer);
  EXPECT_TRUE(again.append("C:\\VELM\\X"[0]));
  EXPECT_TRUE(again.append(":\\a\\b"));
  again.cut(4);
  again.cut(6);  // longer than the text: no change
  EXPECT_STREQ(again.c_str(), "C:\\a");

  BoundedText<wchar_t> none(nullptr, 0);
  EXPECT_FALSE(none.ok());
  EXPECT_FALSE(none.append(L""));
}

}  // namespace
}  // namespace brisol

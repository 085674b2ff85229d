// The conversion between the program's bytes and the system's UTF-16,
// checked against the system's own converter over every code.
#include "host/windows/wide_text.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace brisol::host::windows {
namespace {

std::wstring units_of(std::uint32_t code) {
  if (code < 0x10000) return std::wstring(1, static_cast<wchar_t>(code));
  code -= 0x10000;
  return {static_cast<wchar_t>(0xD800 + (code >> 10)), static_cast<wchar_t>(0xDC00 + (code & 0x3FF))};
}

TEST(WideTextTest, EveryCodeConvertsAsTheSystemConvertsIt) {
  std::uint32_t mismatches = 0;
  for (std::uint32_t code = 1; code <= 0x10FFFF; ++code) {
    if (code >= 0xD800 && code <= 0xDFFF) continue;
    const std::wstring wide = L"x" + units_of(code) + L"y";
    char expected[16] = {};
    const int expected_size = ::WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, expected,
                                                    sizeof expected, nullptr, nullptr);
    char bytes[16] = {};
    wchar_t back[8] = {};
    const bool converted = to_utf8(wide.c_str(), bytes, sizeof bytes) &&
                           utf8_size(wide.c_str()) == static_cast<std::size_t>(expected_size) &&
                           std::string(bytes) == expected && to_utf16(bytes, back, 8) &&
                           wide == back;
    if (!converted && ++mismatches <= 5) ADD_FAILURE() << "code " << std::hex << code;
  }
  EXPECT_EQ(mismatches, 0u);
}

TEST(WideTextTest, UnpairedSurrogatesComeBackAsThemselves) {
  for (const std::wstring& wide : {std::wstring{L'a', wchar_t(0xD800), L'b'},
                                   std::wstring{wchar_t(0xDFFF)},
                                   std::wstring{wchar_t(0xDC00), wchar_t(0xD800)},
                                   std::wstring{wchar_t(0xD83D)}}) {
    char bytes[16] = {};
    ASSERT_TRUE(to_utf8(wide.c_str(), bytes, sizeof bytes));
    EXPECT_EQ(std::string(bytes).size() + 1, utf8_size(wide.c_str()));
    wchar_t back[8] = {};
    ASSERT_TRUE(to_utf16(bytes, back, 8));
    EXPECT_EQ(wide, back);
  }
}

TEST(WideTextTest, BytesThatAreNotUtf8NameNothing) {
  wchar_t out[16];
  for (const char* bytes : {"\x80", "a\xC0\x80", "\xC1\xBF", "\xE0\x80\x80", "\xF0\x80\x80\x80",
                            "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xFF", "\xE9\x80", "\xC3",
                            "\xC3\x28", "\xF0\x9F\x98"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(bytes)));
    EXPECT_FALSE(to_utf16(bytes, out, 16));
  }
}

TEST(WideTextTest, ResultsThatDoNotFitAreRefused) {
  // "é😀" takes 3 UTF-16 units and a 0, and 6 bytes and a 0.
  const char* bytes = "\xC3\xA9\xF0\x9F\x98\x80";
  wchar_t wide[4];
  EXPECT_TRUE(to_utf16(bytes, wide, 4));
  EXPECT_FALSE(to_utf16(bytes, wide, 3));
  EXPECT_FALSE(to_utf16(bytes, wide, 2));
  EXPECT_FALSE(to_utf16("", wide, 0));
  char back[7];
  EXPECT_EQ(utf8_size(wide), 7u);
  EXPECT_TRUE(to_utf8(wide, back, 7));
  EXPECT_EQ(std::string(back), bytes);
  EXPECT_FALSE(to_utf8(wide, back, 6));
  EXPECT_FALSE(to_utf8(wide, back, 3));
}

}  // namespace
}  // namespace brisol::host::windows

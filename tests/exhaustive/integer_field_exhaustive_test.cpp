// Every 32-bit integer through the "I9" editor, and every number of up to 8
// digits read back from an I9 field, compared with texts made by
// std::to_chars, on all cores.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "records/integer_field.h"
#include "tests/support/parallel_mismatches.h"

namespace brisol::records {
namespace {

using testing::mismatches_over;

namespace error = runtime::error;

// `value` in decimal, right-aligned in 9 columns; false when it needs more.
bool right_aligned(std::int64_t value, char (&text)[9]) {
  char digits[24];
  const char* const end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  const auto length = static_cast<std::size_t>(end - digits);
  if (length > 9) return false;
  std::memset(text, ' ', 9 - length);
  std::memcpy(text + 9 - length, digits, length);
  return true;
}

TEST(IntegerFieldExhaustive, EveryIntegerInI9IsItsDecimalTextOrAsterisks) {
  const auto shown = mismatches_over(std::uint64_t{1} << 32, [](std::uint64_t first,
                                                                std::uint64_t last) {
    std::vector<std::string> found;
    char actual[9];
    char expected[9];
    for (std::uint64_t pattern = first; pattern < last; ++pattern) {
      const auto value = static_cast<std::int32_t>(static_cast<std::uint32_t>(pattern));
      if (!right_aligned(value, expected)) std::memset(expected, '*', 9);
      write_integer_field(actual, 9, value);
      if (std::memcmp(actual, expected, 9) != 0) {
        found.push_back(std::to_string(value) + ": \"" + std::string(actual, 9) + "\"");
      }
    }
    return found;
  });
  for (const std::string& text : shown) ADD_FAILURE() << text;
  EXPECT_TRUE(shown.empty());
}

// Each number below 10^8 as it stands in a sample record (right-aligned),
// with leading zeros, left-aligned and negative.
TEST(IntegerFieldExhaustive, EveryNumberOfUpToEightDigitsReadsBackFromI9) {
  constexpr std::int64_t kNumbers = 100'000'000;
  const auto shown = mismatches_over(kNumbers, [](std::uint64_t first, std::uint64_t last) {
    std::vector<std::string> found;
    const auto expect = [&](const char (&field)[9], std::int64_t want) {
      std::int32_t value = -7;
      const error::Number got = read_integer_field(field, 9, value);
      if (got != error::kNone || value != want) {
        found.push_back("\"" + std::string(field, 9) + "\": error " + std::to_string(got) +
                        ", value " + std::to_string(value));
      }
    };
    char field[9];
    for (auto number = static_cast<std::int64_t>(first); number < static_cast<std::int64_t>(last);
         ++number) {
      right_aligned(number, field);
      expect(field, number);
      for (char& c : field) c = c == ' ' ? '0' : c;
      expect(field, number);
      right_aligned(-number, field);
      expect(field, -number);
      const auto shift = static_cast<std::size_t>(std::find_if(field, field + 9, [](char c) {
                                                     return c != ' ';
                                                   }) - field);
      std::rotate(field, field + shift, field + 9);
      expect(field, -number);
    }
    return found;
  });
  for (const std::string& text : shown) ADD_FAILURE() << text;
  EXPECT_TRUE(shown.empty());
}

}  // namespace
}  // namespace brisol::records

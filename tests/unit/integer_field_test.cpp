#include "records/integer_field.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/fuzz/integer_field_model.h"
#include "tests/support/oracles.h"

namespace brisol::records {
namespace {

namespace error = runtime::error;

struct InputCase {
  const char* field;  // nine columns; '~' stands for a TAB
  error::Number error;
  std::int32_t value;
};

const InputCase kInputCases[] = {InputCase{"        1", error::kNone, 1},
                                 InputCase{"1        ", error::kNone, 1},
                                 InputCase{"     2000", error::kNone, 2000},
                                 InputCase{"   -12 3 ", error::kNone, -123},
                                 InputCase{"         ", error::kNone, 0},
                                 InputCase{"~2000    ", error::kNone, 2000},
                                 InputCase{"+7~ ~ 0  ", error::kNone, 70},
                                 InputCase{"999999999", error::kNone, 999999999},
                                 InputCase{"-99999999", error::kNone, -99999999},
                                 InputCase{"-00000000", error::kNone, 0},
                                 InputCase{"    +   5", error::kBadIntegerCharacter, 0},
                                 InputCase{"        -", error::kSignAtFieldEnd, 0},
                                 InputCase{"        +", error::kSignAtFieldEnd, 0},
                                 InputCase{"    12.5 ", error::kBadIntegerCharacter, 0},
                                 InputCase{"     19x9", error::kBadIntegerCharacter, 0},
                                 InputCase{"  1-2    ", error::kBadIntegerCharacter, 0},
                                 InputCase{"--1      ", error::kBadIntegerCharacter, 0},
                                 InputCase{"   \r     ", error::kBadIntegerCharacter, 0},
                                 InputCase{"   1\x1a    ", error::kBadIntegerCharacter, 0}};

TEST(IntegerFieldInput, ReadsOrRefuses) {
  for (const InputCase& c : kInputCases) {
    std::string text = c.field;
    ASSERT_EQ(text.size(), 9u);
    for (char& ch : text) {
      if (ch == '~') ch = '\t';
    }
    std::int32_t value = 12345;
    const error::Number got = read_integer_field(text.data(), 9, value);
    EXPECT_EQ(got, c.error) << '"' << c.field << '"';
    if (c.error == error::kNone) {
      EXPECT_EQ(value, c.value) << '"' << c.field << '"';
    }
  }
}

// The read against the plain model of the rules, for fields where blanks,
// TABs, digits and signs stand in every order, and for every byte in every
// column of a few fields that are otherwise plain numbers. The I9 of a read
// statement (its width a constant) and runtime widths around 8 and 16 are
// read so.
TEST(IntegerFieldInput, AgreesWithTheModelForEveryMixOfCharacters) {
  int mismatches = 0;
  const auto compare = [&](const char* field, std::int32_t width, error::Number got,
                           std::int32_t value) {
    std::int64_t expected = 0;
    const error::Number want = fuzz::model_read_integer(field, width, expected);
    if ((got != want || (want == error::kNone && value != expected)) && ++mismatches <= 5) {
      ADD_FAILURE() << "I" << width << " \"" << std::string(field, static_cast<std::size_t>(width))
                    << "\": error " << got << ", value " << value;
    }
  };
  const auto read_as_i9 = [&](const char* field) {
    std::int32_t value = 12345;
    const error::Number got = read_integer_field(field, 9, value);
    compare(field, 9, got, value);
  };
  const auto read_in_widths = [&](const std::string& text) {
    for (const std::int32_t width : {1, 7, 8, 9, 10, 15, 16, 17}) {
      std::string field = text;
      field.resize(static_cast<std::size_t>(width), ' ');
      std::int32_t value = 12345;
      const error::Number got = read_integer_field(field.data(), width, value);
      compare(field.data(), width, got, value);
    }
  };

  // Every field of nine columns over these five characters: 5^9 fields.
  const char alphabet[] = {' ', '\t', '0', '7', '-'};
  char field[9];
  for (std::int32_t code = 0; code < 1'953'125; ++code) {
    std::int32_t rest = code;
    for (char& c : field) {
      c = alphabet[rest % 5];
      rest /= 5;
    }
    read_as_i9(field);
    if (code % 97 == 0) read_in_widths(std::string(field, 9));
  }

  // Every byte in every column, the other columns a plain number or blank.
  for (const char* plain : {"        1", "     1900", " 12345678", "         ", "987654321"}) {
    for (std::size_t column = 0; column < 9; ++column) {
      for (int byte = 0; byte < 256; ++byte) {
        std::memcpy(field, plain, 9);
        field[column] = static_cast<char>(byte);
        read_as_i9(field);
        read_in_widths(std::string(field, 9) + "12");
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(IntegerFieldInput, WideFieldsOutsideThe32BitRangeAreRefused) {
  std::int32_t value = 0;
  EXPECT_EQ(read_integer_field("2147483647", 10, value), error::kNone);
  EXPECT_EQ(value, 2147483647);
  EXPECT_EQ(read_integer_field("-2147483648", 11, value), error::kNone);
  EXPECT_EQ(value, INT32_MIN);
  EXPECT_EQ(read_integer_field("2147483648", 10, value), error::kIntegerOutOfRange);
  EXPECT_EQ(read_integer_field("-2147483649", 11, value), error::kIntegerOutOfRange);
  EXPECT_EQ(read_integer_field("99999999999999999999999", 23, value), error::kIntegerOutOfRange);
  // The characters are checked before the range, however wide the field.
  EXPECT_EQ(read_integer_field("99999999999x", 12, value), error::kBadIntegerCharacter);
  EXPECT_EQ(read_integer_field("9999999999999999999999x", 23, value), error::kBadIntegerCharacter);
}

TEST(IntegerFieldOutput, RightAlignedOrAsterisks) {
  const struct {
    std::int32_t value;
    const char* text;
  } cases[] = {
      {1, "        1"},          {2451559, "  2451559"},    {-1, "       -1"},
      {0, "        0"},          {-99999999, "-99999999"},  {999999999, "999999999"},
      {-100000000, "*********"}, {1000000000, "*********"}, {INT32_MIN, "*********"},
      {INT32_MAX, "*********"},
  };
  for (const auto& c : cases) {
    char field[9];
    write_integer_field(field, 9, c.value);
    EXPECT_EQ(std::string(field, 9), c.text) << c.value;
  }
}

// Every width from 1 to 12 against the oracle's text, for the values around
// each power of ten (where the number of digits changes), the ends of the
// 32-bit range and random values.
TEST(IntegerFieldOutput, AgreesWithTheOracleInEveryWidth) {
  std::vector<std::int32_t> values = {0, INT32_MIN, INT32_MIN + 1, INT32_MAX};
  for (std::int64_t power = 1; power <= 1'000'000'000; power *= 10) {
    for (const std::int64_t v : {power - 1, power, power + 1}) {
      values.push_back(static_cast<std::int32_t>(v));
      values.push_back(static_cast<std::int32_t>(-v));
    }
  }
  std::mt19937 random(2022);
  std::uniform_int_distribution<std::int32_t> any(INT32_MIN, INT32_MAX);
  for (int i = 0; i < 20000; ++i) values.push_back(any(random));
  int mismatches = 0;
  for (std::int32_t width = 1; width <= 12; ++width) {
    for (const std::int32_t value : values) {
      const std::string expected = "#" + testing::integer_field_text(value, width) + "#";
      std::string field(static_cast<std::size_t>(width) + 2, '#');
      write_integer_field(field.data() + 1, width, value);
      if (field != expected && ++mismatches <= 5) {
        ADD_FAILURE() << "I" << width << " of " << value << ": \"" << field << "\"";
      }
      // On columns the caller has blanked, the same text.
      std::string on_blanks = "#" + std::string(static_cast<std::size_t>(width), ' ') + "#";
      write_integer_field<true>(on_blanks.data() + 1, width, value);
      if (on_blanks != expected && ++mismatches <= 5) {
        ADD_FAILURE() << "I" << width << " of " << value << " on blanks: \"" << on_blanks << "\"";
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace brisol::records

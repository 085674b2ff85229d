// Real fields: the cases that show each rule of "F13.5", the same rules in
// other widths and decimals, and the whole result record that the oracle
// composes for the end-to-end tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "records/real_field.h"
#include "tests/support/oracles.h"

namespace brisol::testing {
namespace {

// Texts in the tables below write a blank as "_".
std::string with_blanks(std::string text) {
  std::replace(text.begin(), text.end(), '_', ' ');
  return text;
}

std::string written(float value, std::int32_t width, std::int32_t decimals) {
  std::string field(static_cast<std::size_t>(width), '#');
  records::write_real_field(field.data(), width, decimals, value);
  return field;
}

struct Case {
  float value;
  const char* text;
};

TEST(RealField, WritesF13Point5ByEachRule) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {100.04166412353516f, "____100.04166"},  // FRACYR of MONTH 1, YEAR 2000
      {100.03559112548828f, "____100.03559"},  // its ELAPYR
      {0.0416666679084301f, "______0.04167"},
      {-1900.0416259765625f, "__-1900.04163"},
      {0.5f, "______0.50000"},
      {-0.5f, "_____-0.50000"},
      {50.125f, "_____50.12500"},
      // A remainder of exactly one half is dropped, also where ties to even
      // would round up (4687.5 hundred-thousandths).
      {0.015625f, "______0.01562"},
      {-0.015625f, "_____-0.01562"},
      {100.015625f, "____100.01562"},
      {0.046875f, "______0.04687"},
      {-0.046875f, "_____-0.04687"},
      // Carries, and an increase with no kept digit.
      {0.999996f, "______1.00000"},
      {9.999996f, "_____10.00000"},
      {0.0000051f, "______0.00001"},
      // Negative values that print as zeros have no sign.
      {-0.000004f, "______0.00000"},
      {-0.000006f, "_____-0.00001"},
      {0.0f, "______0.00000"},
      {-0.0f, "______0.00000"},
      {std::numeric_limits<float>::denorm_min(), "______0.00000"},
      {-std::numeric_limits<float>::denorm_min(), "______0.00000"},
      // Digits beyond binary32's precision come from the exact value.
      {1234567.9f, "1234567.87500"},
      {1234567.875f, "1234567.87500"},
      {9999999.0f, "9999999.00000"},
      {10000000.0f, "*************"},
      {-999999.0f, "-999999.00000"},
      {-1000000.0f, "*************"},
      {std::numeric_limits<float>::max(), "*************"},
      {std::nanf(""), "?????????????"},
      {-std::nanf(""), "?????????????"},
      {kInf, "+++++++++++++"},
      {-kInf, "-------------"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(written(c.value, 13, 5), with_blanks(c.text)) << std::hexfloat << c.value;
  }
}

TEST(RealField, KeepsTheRulesInOtherWidthsAndDecimals) {
  struct Sized {
    std::int32_t width;
    std::int32_t decimals;
    float value;
    const char* text;
  };
  const Sized cases[] = {
      // The "0" before the point needs a free column, and two for a
      // negative value, one of them kept for the sign.
      {7, 5, 0.5f, "0.50000"},
      {6, 5, 0.5f, ".50000"},
      {8, 5, -0.5f, "-0.50000"},
      {7, 5, -0.5f, "-.50000"},
      {6, 5, -0.5f, "******"},
      {7, 5, -0.000001f, "_.00000"},  // negative, prints as zeros: no sign, still no "0"
      // No decimals: the point still ends the text; halves are dropped.
      {3, 0, 0.5f, "_0."},
      {2, 0, 0.6f, "1."},
      {3, 0, 2.5f, "_2."},
      {3, 0, 3.5f, "_3."},
      {2, 0, 5.0f, "5."},
      {1, 0, 5.0f, "*"},
      {4, 0, -12.0f, "-12."},
      {3, 0, -12.0f, "***"},
      // Every digit of the widest integer part.
      {50, 9, std::numeric_limits<float>::max(),
       "_340282346638528859811704183484516925440.000000000"},
      {49, 9, -std::numeric_limits<float>::max(), "*************************************************"},
      {12, 9, -0x1p-30f, "-0.000000001"},
      {12, 9, std::numeric_limits<float>::denorm_min(), "_0.000000000"},
      {9, 2, 0.375f, "_____0.37"},
  };
  for (const Sized& c : cases) {
    EXPECT_EQ(written(c.value, c.width, c.decimals), with_blanks(c.text))
        << "F" << c.width << "." << c.decimals << " of " << std::hexfloat << c.value;
  }
}

TEST(RealField, AgreesWithTheOracleForRandomValuesWidthsAndDecimalsAndStaysInItsField) {
  std::mt19937_64 random(1900);
  std::uniform_int_distribution<std::uint32_t> any_bits;
  std::uniform_int_distribution<std::int32_t> any_width(1, 60);
  std::uniform_int_distribution<std::int32_t> any_decimals(0, records::kMaxRealDecimals);
  // Most values of interest have a magnitude near the field's: bias half of
  // them to exponents from 2^-35 to 2^40.
  std::uniform_int_distribution<std::uint32_t> useful_exponent(127 - 35, 127 + 40);
  int mismatches = 0;
  for (int i = 0; i < 400'000; ++i) {
    std::uint32_t bits = any_bits(random);
    if (i % 2 == 0) {
      bits = (bits & 0x807FFFFFu) | (useful_exponent(random) << 23);
    }
    const auto value = std::bit_cast<float>(bits);
    const std::int32_t width = any_width(random);
    const std::int32_t decimals = std::min(width, any_decimals(random));
    // Guard bytes on both sides of the field.
    std::string buffer(static_cast<std::size_t>(width) + 8, '#');
    records::write_real_field(buffer.data() + 4, width, decimals, value);
    const std::string expected = "####" + real_field_text(value, width, decimals) + "####";
    if (buffer != expected && ++mismatches <= 5) {
      ADD_FAILURE() << "F" << width << "." << decimals << " of bits 0x" << std::hex << bits
                    << ": \"" << buffer << "\", oracle \"" << expected << "\"";
    }
    // On columns the caller has blanked, the same text.
    std::string on_blanks = "####" + std::string(static_cast<std::size_t>(width), ' ') + "####";
    records::write_real_field<true>(on_blanks.data() + 4, width, decimals, value);
    if (on_blanks != expected && ++mismatches <= 5) {
      ADD_FAILURE() << "F" << width << "." << decimals << " of bits 0x" << std::hex << bits
                    << " on blanks: \"" << on_blanks << "\", oracle \"" << expected << "\"";
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// Around the ends of the short way of the editor: the largest magnitude
// below 2^15 and 2^15 itself, 2^-3d and the value below it, for every number
// of decimals and the widths that just do and just do not give the short way
// its room; values whose rounding carries into a new digit; both signs.
TEST(RealField, AgreesWithTheOracleAroundTheEndsOfItsShortWay) {
  int mismatches = 0;
  for (std::int32_t decimals = 0; decimals <= records::kMaxRealDecimals; ++decimals) {
    const float low = std::ldexp(1.0f, -3 * decimals);
    const float magnitudes[] = {std::nextafter(32768.0f, 0.0f),
                                32768.0f,
                                std::nextafter(32768.0f, 1e9f),
                                low,
                                std::nextafter(low, 0.0f),
                                std::nextafter(low, 1.0f),
                                9999.999f,
                                0.99999994f,
                                9.9999995f,
                                std::ldexp(1.0f, -17),
                                std::ldexp(1.0f, -18),
                                std::nextafter(65536.0f, 0.0f)};
    for (const std::int32_t width : {decimals + 5, decimals + 6, decimals + 7, decimals + 8, 13}) {
      for (const float magnitude : magnitudes) {
        for (const float value : {magnitude, -magnitude}) {
          const std::string expected = real_field_text(value, width, decimals);
          if (written(value, width, decimals) != expected && ++mismatches <= 5) {
            ADD_FAILURE() << "F" << width << "." << decimals << " of " << std::hexfloat << value
                          << ": \"" << written(value, width, decimals) << "\", oracle \""
                          << expected << "\"";
          }
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(ResultRecordOracle, ComposesTheWorkedRecords) {
  EXPECT_EQ(result_record(1, 2000),
            with_blanks("________1______2000___2451559_____100.04166_____100.03559_"));
  EXPECT_EQ(result_record(0, 0),
            with_blanks("________0_________0___1721044___-1900.04163___-1900.00549_"));
  EXPECT_EQ(result_record(0, 0).size(), 58u);
}

}  // namespace
}  // namespace brisol::testing

// Every one of the 2^32 binary32 bit patterns through the "F13.5" editor,
// compared with the oracle's text, on all cores.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "records/real_field.h"
#include "tests/support/oracles.h"
#include "tests/support/parallel_mismatches.h"

namespace brisol::testing {
namespace {

TEST(RealFieldExhaustive, EveryBinary32ValueInF13Point5MatchesTheOracle) {
  constexpr std::int32_t kWidth = 13;
  constexpr std::int32_t kDecimals = 5;
  const auto shown = mismatches_over(std::uint64_t{1} << 32, [](std::uint64_t first,
                                                                std::uint64_t last) {
    std::vector<std::string> found;
    char actual[kWidth];
    char expected[kWidth];
    for (std::uint64_t pattern = first; pattern < last; ++pattern) {
      const auto bits = static_cast<std::uint32_t>(pattern);
      const auto value = std::bit_cast<float>(bits);
      records::write_real_field(actual, kWidth, kDecimals, value);
      real_field_text_into(expected, value, kWidth, kDecimals);
      if (std::memcmp(actual, expected, kWidth) != 0) {
        std::ostringstream text;
        text << "bits 0x" << std::hex << bits << " (" << std::hexfloat << value << "): \""
             << std::string(actual, kWidth) << "\", oracle \"" << std::string(expected, kWidth)
             << "\"";
        found.push_back(text.str());
      }
    }
    return found;
  });
  for (const std::string& text : shown) ADD_FAILURE() << text;
  EXPECT_TRUE(shown.empty());
}

}  // namespace
}  // namespace brisol::testing

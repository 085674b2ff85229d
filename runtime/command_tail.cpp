#include "runtime/command_tail.h"

#include "common/ascii.h"
#include "runtime/record_buffer.h"

namespace brisol::runtime {
namespace {

// A value above this cannot take another digit: 214748364 followed by 9 is
// the largest size accepted, 2147483649.
constexpr std::uint32_t kLargestBeforeDigit = 214748364;

}  // namespace

bool scan_record_size(std::string_view tail, std::uint32_t& size) {
  size = kDefaultRecordSize;
  std::size_t i = 0;
  const auto skip_blanks = [&] {
    while (i < tail.size() && tail[i] == ' ') ++i;
  };
  for (;;) {
    skip_blanks();
    if (i == tail.size()) return true;
    if (tail[i] != '/' || i + 1 == tail.size() || (tail[i + 1] != 'R' && tail[i + 1] != 'r')) {
      ++i;
      continue;
    }
    i += 2;
    skip_blanks();
    if (i == tail.size()) return true;
    // "/R x /R 300": an option without a number does not count, and the
    // search goes on at the "x".
    if (!is_digit(tail[i])) continue;
    std::uint32_t value = 0;
    for (; i < tail.size() && is_digit(tail[i]); ++i) {
      if (value > kLargestBeforeDigit) return false;
      value = value * 10 + static_cast<std::uint32_t>(tail[i] - '0');
    }
    if (value == 0) return false;
    size = value;
    return true;
  }
}

}  // namespace brisol::runtime

// Command tails -> the record size scan. The model reads the rule in the
// plainest way: find each "/R" or "/r" from the left; blanks after it, then
// the end of the tail, end the search with no option; a digit there starts
// the number that decides; anything else lets the search go on. The number
// is taken exactly (saturated far above the limit), and 0 or more than
// 2147483649 is refused.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/command_tail.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

struct Scan {
  bool accepted;
  std::uint32_t size;
};

Scan model(std::string_view tail) {
  for (std::size_t at = 0; at + 1 < tail.size(); ++at) {
    if (tail[at] != '/' || (tail[at + 1] != 'R' && tail[at + 1] != 'r')) continue;
    std::size_t i = at + 2;
    while (i < tail.size() && tail[i] == ' ') ++i;
    if (i == tail.size()) return {true, 1024};
    if (tail[i] < '0' || tail[i] > '9') continue;
    std::uint64_t value = 0;
    for (; i < tail.size() && tail[i] >= '0' && tail[i] <= '9'; ++i) {
      value = value * 10 + static_cast<std::uint64_t>(tail[i] - '0');
      if (value > 100'000'000'000ULL) value = 100'000'000'000ULL;  // far past the limit
    }
    if (value == 0 || value > 2'147'483'649ULL) return {false, 0};
    return {true, static_cast<std::uint32_t>(value)};
  }
  return {true, 1024};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view tail(reinterpret_cast<const char*>(data), size);
  std::uint32_t scanned = 0;
  const bool accepted = brisol::runtime::scan_record_size(tail, scanned);
  const Scan expected = model(tail);
  brisol::fuzz::check(accepted == expected.accepted, "accepted or refused");
  if (accepted) brisol::fuzz::check(scanned == expected.size, "record size");
  return 0;
}

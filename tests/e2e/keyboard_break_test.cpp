// A real keyboard break (SIGINT) sent to a long run of the built program.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "tests/e2e/program_test.h"
#include "tests/support/oracles.h"

namespace brisol::testing {
namespace {

constexpr std::size_t kRecords = 200000;
constexpr std::size_t kConsoleRecordBytes = 59;  // CR LF and columns 2 to 58
constexpr std::size_t kResultRecordBytes = 60;   // 58 columns and CR LF
constexpr std::size_t kBreakAfter = 1 << 20;     // console bytes before the break

// The i-th record of the long sample: the months of 1900 to 2021 over and
// over, so the year never reaches 2022 and the run would go on to the end of
// the file.
std::pair<int, int> long_sample_record(std::size_t i) {
  const std::size_t month_index = i % (122 * 12);
  return {static_cast<int>(month_index % 12) + 1, static_cast<int>(1900 + month_index / 12)};
}

class KeyboardBreakTest : public ProgramTest {
 protected:
  void write_long_sample() {
    std::string sample;
    sample.reserve(kRecords * 20);
    for (std::size_t i = 0; i < kRecords; ++i) {
      const auto [month, year] = long_sample_record(i);
      sample += sample_line(month, year);
    }
    write_sample(sample);
  }
};

TEST_F(KeyboardBreakTest, BreakEndsTheRunLeavingWholeRecords) {
  write_long_sample();

  RunOptions run_options = options();
  run_options.interrupt_after_console_bytes = kBreakAfter;
  const RunResult result = run(run_options);

  ASSERT_TRUE(result.interrupted);
  EXPECT_EQ(result.status, 254);
  EXPECT_TRUE(same_bytes(result.errors, break_message_bytes()));

  // The console: k whole records, perhaps the line start of the next one,
  // then the CR LF that closes the console line.
  const std::string& console = result.console;
  ASSERT_GE(console.size(), kBreakAfter);
  ASSERT_EQ(console.substr(console.size() - 2), "\r\n");
  const std::size_t records_bytes = console.size() - 2;
  const std::size_t shown = records_bytes / kConsoleRecordBytes;
  const std::size_t rest = records_bytes % kConsoleRecordBytes;
  ASSERT_TRUE(rest == 0 || rest == 2) << "a console record was cut: " << rest << " bytes left";
  if (rest == 2) {
    EXPECT_EQ(console.substr(records_bytes - 2, 2), "\r\n");
  }

  const std::string result_file = dir_.read_file(kResultPath);
  ASSERT_EQ(result_file.size() % kResultRecordBytes, 0u)
      << "the result file holds a partial record";
  const std::size_t written = result_file.size() / kResultRecordBytes;
  // The break may fall between the console write of a pass and its result
  // write, never elsewhere.
  if (rest == 2) {
    EXPECT_EQ(written, shown);
  } else {
    EXPECT_TRUE(written == shown || written + 1 == shown)
        << written << " written, " << shown << " shown";
  }

  std::map<std::pair<int, int>, std::string> records;
  ExpectedRun expected;
  const std::size_t passes = std::max(shown, written);
  for (std::size_t i = 0; i < passes; ++i) {
    const std::pair<int, int> key = long_sample_record(i);
    auto found = records.find(key);
    if (found == records.end())
      found = records.emplace(key, result_record(key.first, key.second)).first;
    expected.pass_record(found->second);
  }
  EXPECT_TRUE(same_bytes(console.substr(0, shown * kConsoleRecordBytes),
                         expected.console_so_far().substr(0, shown * kConsoleRecordBytes)));
  EXPECT_TRUE(same_bytes(result_file,
                         expected.result_file_so_far().substr(0, written * kResultRecordBytes)));
}

// A storm of breaks while the console and the error output share a pipe
// that nobody reads: the first break's message waits on the full pipe, and
// every further break waits for it. Once the pipe is read, the run ends
// with 254 and one break message, followed only by the console line end.
TEST_F(KeyboardBreakTest, AStormOfBreaksOnAStalledOutputGivesOneBreakMessage) {
  write_long_sample();
  RunOptions run_options = options();
  run_options.console = ConsoleMode::kSharedStalledPipe;
  run_options.breaks_while_stalled = 10000;
  const RunResult result = run(run_options);

  ASSERT_TRUE(result.interrupted);
  EXPECT_EQ(result.status, 254);
  const std::string ending = break_message_bytes() + "\r\n";
  const std::string& output = result.console;
  ASSERT_GE(output.size(), ending.size());
  EXPECT_TRUE(same_bytes(output.substr(output.size() - ending.size()), ending));
  EXPECT_EQ(output.find(break_message_bytes()), output.size() - ending.size())
      << "more than one break message";
  // Before it, the console records as far as they got, each whole.
  const std::size_t records_bytes = output.size() - ending.size();
  const std::size_t rest = records_bytes % kConsoleRecordBytes;
  EXPECT_TRUE(rest == 0 || rest == 2) << "a console record was cut: " << rest << " bytes left";
}

}  // namespace
}  // namespace brisol::testing

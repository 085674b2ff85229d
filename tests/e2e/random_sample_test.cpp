// Sample files of random bytes: whatever the file holds, the run ends with
// the end text or one report, the console and the result file agree record
// for record, and every record written is the right one for its MONTH and
// YEAR.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>

#include "tests/e2e/program_test.h"
#include "tests/support/oracles.h"

namespace brisol::testing {
namespace {

constexpr std::size_t kResultRecordBytes = 60;

// Mostly well-formed records with random values, broken here and there by
// bytes that matter to records and fields.
std::string random_sample(std::mt19937& random) {
  static const char kTroublemakers[] = {'\r', '\n', '\x1a', '\t', ' ', '+', '-', '.', 'x', '\0',
                                        '\xff'};
  std::uniform_int_distribution<int> percent(0, 99);
  std::uniform_int_distribution<std::int64_t> month(-99999999, 999999999);
  std::uniform_int_distribution<std::int64_t> year(1890, 2030);
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kTroublemakers - 1);
  std::string sample;
  const int records = std::uniform_int_distribution<int>(0, 12)(random);
  for (int r = 0; r < records; ++r) {
    std::string line = sample_line(percent(random) < 80 ? month(random) % 13 : month(random),
                                   year(random));
    if (percent(random) < 15) line.insert(line.size() - 2, std::string(80 + pick(random) * 20, 'r'));
    if (percent(random) < 3) line.insert(line.size() - 2, std::string(1010, 'r'));
    if (percent(random) < 12) {
      line[std::uniform_int_distribution<std::size_t>(0, line.size() - 1)(random)] =
          kTroublemakers[pick(random)];
    }
    sample += line;
  }
  if (percent(random) < 30) sample.resize(sample.size() / 2);
  return sample;
}

// The console's reading of column 1.
std::string line_start(char control) {
  if (control == '1') return "\x0c\r";
  if (control == '0') return "\r\n\r\n";
  if (control == '+') return "\r";
  return "\r\n";
}

std::int32_t field_value(const std::string& record, std::size_t first, std::size_t width) {
  return static_cast<std::int32_t>(std::stoll(record.substr(first, width)));
}

class RandomSampleTest : public ProgramTest {};

TEST_F(RandomSampleTest, AnyBytesEndInTheEndTextOrOneReport) {
  std::mt19937 random(20261222);
  const std::set<int> read_errors = {-1, 2514, 2530, 3023, 3024};
  for (int run_number = 0; run_number < 300; ++run_number) {
    const std::string sample = random_sample(random);
    SCOPED_TRACE("run " + std::to_string(run_number));
    TempDir dir;
    dir.write_file(kSamplePath, sample);
    RunOptions run_options;
    run_options.working_directory = dir.path();
    const RunResult result = run_program(run_options);

    const std::string file = dir.read_file(kResultPath);
    ASSERT_EQ(file.size() % kResultRecordBytes, 0u);
    const std::size_t records = file.size() / kResultRecordBytes;
    std::string console;
    std::int32_t last_year = 0;
    for (std::size_t r = 0; r < records; ++r) {
      const std::string record = file.substr(r * kResultRecordBytes, 58);
      ASSERT_EQ(file.substr(r * kResultRecordBytes + 58, 2), "\r\n");
      const std::int32_t month = field_value(record, 0, 9);
      last_year = field_value(record, 10, 9);
      EXPECT_EQ(record, result_record(month, last_year));
      // The run goes on only while the year is below 2022.
      if (r + 1 < records) {
        EXPECT_LT(last_year, 2022);
      }
      console += line_start(record[0]) + record.substr(1);
    }
    if (records > 0) console += "\r\n";
    EXPECT_TRUE(same_bytes(result.console, console));

    if (result.status == 1) {
      EXPECT_GE(last_year, 2022);
      EXPECT_EQ(result.errors, "\r\nExecution terminated : END BRISOL PROGRAM\r\n");
      continue;
    }
    ASSERT_EQ(result.status, 255) << result.errors;
    const std::string heading = "\r\nError at line 25 in BRISOL    Error number ";
    ASSERT_EQ(result.errors.substr(0, heading.size()), heading);
    ASSERT_EQ(result.errors.substr(result.errors.size() - 2), "\r\n");
    const std::string number =
        result.errors.substr(heading.size(), result.errors.size() - heading.size() - 2);
    EXPECT_TRUE(read_errors.count(std::stoi(number)) == 1) << number;
  }
}

}  // namespace
}  // namespace brisol::testing

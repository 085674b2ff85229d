// Runs of the built program where the system around it is unusual: a umask
// that leaves no write bit (with as few descriptors as the run has files),
// standard output onto the sample file or a non-blocking pipe, breaks
// ignored from the start.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "tests/e2e/program_test.h"
#include "tests/support/sanitizer.h"

namespace brisol::testing {
namespace {

class HostFaultsTest : public ProgramTest {
 protected:
  // Writes a sample of `records` months from January 1900 on, each year
  // `months_per_year` times over, then one record of 2022, and adds every
  // pass to `expected`.
  void write_long_sample(int records, int months_per_year, ExpectedRun& expected) {
    std::string sample;
    for (int i = 0; i < records; ++i) {
      sample += sample_line(1 + i % 12, 1900 + i / months_per_year);
      expected.pass(1 + i % 12, 1900 + i / months_per_year);
    }
    sample += sample_line(1, 2022);
    expected.pass(1, 2022);
    write_sample(sample);
  }
};

// The run creates its result file without write permission bits and must
// still write it: its own reopen does not apply the read-only rule.
TEST_F(HostFaultsTest, AUmaskWithoutWriteBitsStillLetsTheRunWriteItsResultFile) {
  write_sample(sample_line(1, 2000) + sample_line(1, 2022));
  RunOptions run_options = options();
  run_options.umask = 0222;
  const RunResult result = run(run_options);
  ExpectedRun expected;
  expected.pass(1, 2000).pass(1, 2022);
  expect_run(result, expected.normal_end());
  struct stat status {};
  ASSERT_EQ(::stat(dir_.path_of(kResultPath).c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0444U);
}

// Under the same umask the run needs no descriptor beyond one for each of
// its files: with four (the standard streams and the result file) it fails
// only at the sample's open; with five it ends normally.
TEST_F(HostFaultsTest, AUmaskWithoutWriteBitsNeedsNoDescriptorOfItsOwn) {
  if (kAddressSanitizer) GTEST_SKIP() << "the sanitizers' runtime needs descriptors of its own";
  for (const rlim_t limit : {rlim_t{4}, rlim_t{5}}) {
    SCOPED_TRACE("descriptors: " + std::to_string(limit));
    const TempDir drive;
    drive.write_file(kSamplePath, sample_line(1, 2000) + sample_line(1, 2022));
    RunOptions run_options = options();
    run_options.working_directory = drive.path();
    run_options.umask = 0222;
    run_options.open_file_limit = limit;
    ExpectedRun expected;
    if (limit == 5) expected.pass(1, 2000).pass(1, 2022);
    expect_streams(drive, run(run_options),
                   limit == 4 ? expected.line_report(25, 3012, MessageLine::none())
                              : expected.normal_end());
  }
}

// The sample file stays read-only under the rule, also when the umask makes
// everything so: only the file the run created is exempt.
TEST_F(HostFaultsTest, AUmaskWithoutWriteBitsKeepsAReadOnlySampleRefused) {
  write_sample(sample_line(1, 2022));
  ASSERT_EQ(::chmod(dir_.path_of(kSamplePath).c_str(), 0444), 0);
  RunOptions run_options = options();
  run_options.umask = 0222;
  expect_run(run(run_options), ExpectedRun{}.line_report(25, 3012, MessageLine::none()));
}

// Standard output opened read-write onto the sample file: the first console
// record overwrites the second sample record, and the next read sees the
// file as it now is, a record without its end.
TEST_F(HostFaultsTest, ASampleFileThatIsAlsoTheConsoleIsReadAsItIsThen) {
  const std::string sample = sample_line(1, 2000) + sample_line(1, 2022);
  write_sample(sample);
  RunOptions run_options = options();
  run_options.console = ConsoleMode::kReadWriteFile;
  run_options.console_file = kSamplePath;
  const RunResult result = run(run_options);
  ExpectedRun expected;
  expected.pass(1, 2000);
  const ExpectedStreams want = expected.line_report(25, 3023, MessageLine::none());
  EXPECT_EQ(result.status, want.status);
  EXPECT_TRUE(same_bytes(result.errors, want.errors));
  EXPECT_TRUE(same_bytes(dir_.read_file(kResultPath), want.result_file));
  // The sample file now holds what the console received.
  EXPECT_TRUE(same_bytes(dir_.read_file(kSamplePath), want.console));
}

// A parent that set the console pipe non-blocking: a full pipe is waited
// for, and the run goes on to its normal end with every byte.
TEST_F(HostFaultsTest, ANonBlockingConsolePipeIsWaitedFor) {
  ExpectedRun expected;
  // 1,500 console records of 59 bytes: more than a pipe holds.
  write_long_sample(1500, 24, expected);
  RunOptions run_options = options();
  run_options.console = ConsoleMode::kNonBlockingPipe;
  expect_run(run(run_options), expected.normal_end());
}

// A run started with breaks ignored (a background job, nohup) cannot be
// broken: the break is not armed again.
TEST_F(HostFaultsTest, ABreakIgnoredAtTheStartStaysIgnored) {
  ExpectedRun expected;
  write_long_sample(3000, 120, expected);
  RunOptions run_options = options();
  run_options.interrupts_ignored = true;
  run_options.interrupt_after_console_bytes = 1000;
  const RunResult result = run(run_options);
  EXPECT_TRUE(result.interrupted);
  expect_run(result, expected.normal_end());
}

}  // namespace
}  // namespace brisol::testing

// Faults beneath the host's rules: a failing read under the read cache, a
// break in the middle of an open, of a result write or after a failed one, a break
// handler that cannot be installed, a cut that fails after a short write, a
// console that would block, another file put in the place of the new
// result file. Each is a whole run in a forked child on a fault layer.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <optional>
#include <string>

#include "tests/support/expected_output.h"
#include "tests/support/fault_run.h"

namespace brisol::testing {
namespace {

constexpr std::size_t kCacheSize = 64 * 1024;
constexpr std::size_t kSampleRecordBytes = 20;

void expect_ending(const FaultRunResult& run, const ExpectedStreams& want, const std::string& sample) {
  EXPECT_EQ(run.streams.exit_status, want.status);
  EXPECT_EQ(run.streams.error_output, want.errors);
  EXPECT_EQ(run.streams.console_output, want.console);
  ASSERT_TRUE(run.result_file.has_value());
  EXPECT_EQ(*run.result_file, want.result_file);
  EXPECT_EQ(run.sample_after, sample);
}

// The first record whose 82-byte look-ahead reaches past `offset`.
std::size_t first_record_reading_past(std::size_t offset) {
  return (offset - 82) / kSampleRecordBytes + 1;
}

// 5,000 records, the last of 2022: the read cache is filled four times:
// at 0; at 65536, inside the look-ahead of the first record that reaches
// past it; at the start of the next record, which lies before 65536; and
// at the end of the file, inside the look-ahead of the first record that
// reaches past it. Whichever fill fails, the run ends with the failed read
// at statement 25, the records before it written.
TEST(ReadCacheFaults, AFailingFillEndsTheRunWhereverTheCacheBoundaryFalls) {
  constexpr int kRecords = 5000;
  FaultRunSetup setup;
  std::vector<std::pair<int, int>> records;
  for (int i = 0; i < kRecords - 1; ++i) records.emplace_back(1 + i % 12, 1900 + i / 48);
  records.emplace_back(1, 2022);
  for (const auto& [month, year] : records) setup.sample += sample_line(month, year);

  const std::size_t records_before_fill[] = {0, first_record_reading_past(kCacheSize),
                                             first_record_reading_past(kCacheSize) + 1,
                                             first_record_reading_past(setup.sample.size())};
  for (int fill = 1; fill <= 4; ++fill) {
    SCOPED_TRACE("fill " + std::to_string(fill));
    FaultOs os;
    os.inject({.call = OsCall::kReadAt, .nth = fill});
    ExpectedRun expected;
    for (std::size_t i = 0; i < records_before_fill[fill - 1]; ++i) {
      expected.pass(records[i].first, records[i].second);
    }
    expect_ending(run_program_on(os, setup), expected.line_report(25, 3087, MessageLine::none()),
                  setup.sample);
  }
}

// A record longer than the look-ahead is read a byte at a time; when the
// fill of the cache that one of those bytes needs fails, the record has no
// end: 3023.
TEST(ReadCacheFaults, AFailingFillInsideALongRecordLeavesItWithoutItsEnd) {
  FaultRunSetup setup;
  ExpectedRun expected;
  // Records up to just before the boundary, then one of 300 characters
  // across it.
  const std::size_t before = kCacheSize / kSampleRecordBytes - 10;
  for (std::size_t i = 0; i < before; ++i) {
    setup.sample += sample_line(1, 1950);
    expected.pass(1, 1950);
  }
  setup.sample += "        1     2000" + std::string(282, ' ') + "\r\n" + sample_line(1, 2022);
  FaultOs os;
  os.inject({.call = OsCall::kReadAt, .nth = 2});
  expect_ending(run_program_on(os, setup), expected.line_report(25, 3023, MessageLine::none()),
                setup.sample);
}

// A break that arrives just after the open of the result file, with
// standard error closed: the new file holds descriptor 2 until it is moved
// off it, and the break waits until then, so its message never reaches the
// file.
TEST(BreakFaults, ABreakDuringAnOpenWaitsUntilTheFileIsOffTheStandardStreams) {
  FaultRunSetup setup;
  setup.sample = sample_line(1, 2022);
  setup.before = [] { ::close(2); };
  FaultOs os;
  os.inject({.call = OsCall::kOpen, .nth = 1, .then_raise = SIGINT});
  const FaultRunResult run = run_program_on(os, setup);
  EXPECT_EQ(run.streams.exit_status, 254);
  ASSERT_TRUE(run.result_file.has_value());
  EXPECT_EQ(*run.result_file, "");
  EXPECT_EQ(run.sample_after, setup.sample);
}

// A break that arrives while a result record that reached the file in part
// fails (just after the write of its rest took nothing) cuts that part off
// itself: the file keeps whole records only, and the break ends the run
// before the report is written.
TEST(BreakFaults, ABreakAfterAFailedResultWriteCutsItsPartOff) {
  FaultRunSetup setup;
  setup.sample = sample_line(1, 2000) + sample_line(2, 2000) + sample_line(1, 2022);
  FaultOs os;
  // Writes 1 to 3 are the first pass; the sixth is the second result record.
  os.inject({.call = OsCall::kWrite, .nth = 6, .short_count = 30});
  os.inject({.call = OsCall::kWrite, .nth = 7, .short_count = 0, .then_raise = SIGINT});
  ExpectedRun expected;
  expected.pass(1, 2000);
  const std::string first_record = expected.result_file_so_far();
  expected.pass(2, 2000);
  const FaultRunResult run = run_program_on(os, setup);
  EXPECT_EQ(run.streams.exit_status, 254);
  EXPECT_EQ(run.streams.error_output, break_message_bytes());
  EXPECT_EQ(run.streams.console_output, expected.console_so_far() + "\r\n");
  ASSERT_TRUE(run.result_file.has_value());
  EXPECT_EQ(*run.result_file, first_record);
  EXPECT_EQ(run.sample_after, setup.sample);
}

// A break that comes while a result record is in the system's write: the
// write returns with part of the record (16 of its 60 bytes) or all of it,
// and the break is handled before the program sees the count. A part is cut
// off, a whole record stays; when the cut fails, twice, the part stays and
// the break still ends the run with its message and 254.
TEST(BreakFaults, ABreakDuringAResultWriteLeavesWholeRecordsOnly) {
  FaultRunSetup setup;
  setup.sample = sample_line(1, 2000) + sample_line(2, 2000) + sample_line(1, 2022);
  ExpectedRun expected;
  expected.pass(1, 2000);
  const std::string first_record = expected.result_file_so_far();
  expected.pass(2, 2000);
  const std::string both_records = expected.result_file_so_far();
  const struct {
    const char* name;
    std::optional<std::size_t> taken;  // of the record's bytes; all when not given
    bool cut_fails;
    bool length_unknown;  // the break cannot learn the file's length
    std::string result_file;
  } cases[] = {
      {"part", 16, false, false, first_record},
      {"all", std::nullopt, false, false, both_records},
      {"part, cut fails", 16, true, false, both_records.substr(0, first_record.size() + 16)},
      // Not knowing, the break cuts: a part must never stay.
      {"all, length unknown", std::nullopt, false, true, first_record},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FaultOs os;
    // Writes 1 to 3 are the first pass; the sixth is the second result record.
    os.inject({.call = OsCall::kWrite, .nth = 6, .short_count = c.taken, .then_raise = SIGINT});
    if (c.cut_fails) os.inject({.call = OsCall::kTruncate, .from_then_on = true});
    // The break's is the sixth descriptor_status of the run: before it, the
    // created result file's, the sample's and the three standard streams'
    // (is the sample one of them?).
    if (c.length_unknown) os.inject({.call = OsCall::kDescriptorStatus, .nth = 6});
    const FaultRunResult run = run_program_on(os, setup);
    EXPECT_EQ(run.streams.exit_status, 254);
    EXPECT_EQ(run.streams.error_output, break_message_bytes());
    EXPECT_EQ(run.streams.console_output, expected.console_so_far() + "\r\n");
    ASSERT_TRUE(run.result_file.has_value());
    EXPECT_EQ(*run.result_file, c.result_file);
    EXPECT_EQ(run.sample_after, setup.sample);
  }
}

// Another file renamed over the new result file just after its create (a
// signal handler does it, right after the open): the run goes on writing
// the file it created, through the descriptor of the create, and leaves
// the other file as it was.
TEST(ResultFileFaults, AFileRenamedOverTheNewResultFileIsNotWritten) {
  FaultRunSetup setup;
  setup.sample = sample_line(1, 2000) + sample_line(1, 2022);
  setup.before = [] {
    const int other = ::open("VELM/OTHER.PRN", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (other < 0 || ::write(other, "other", 5) != 5 || ::close(other) != 0) ::_exit(125);
    struct sigaction swap {};
    swap.sa_handler = [](int) { (void)::rename("VELM/OTHER.PRN", "VELM/CALOUT.PRN"); };
    sigemptyset(&swap.sa_mask);
    if (::sigaction(SIGUSR1, &swap, nullptr) != 0) ::_exit(125);
  };
  FaultOs os;
  os.inject({.call = OsCall::kOpen, .nth = 1, .then_raise = SIGUSR1});
  const FaultRunResult run = run_program_on(os, setup);
  ExpectedRun expected;
  expected.pass(1, 2000).pass(1, 2022);
  const ExpectedStreams want = expected.normal_end();
  EXPECT_EQ(run.streams.exit_status, want.status);
  EXPECT_EQ(run.streams.error_output, want.errors);
  EXPECT_EQ(run.streams.console_output, want.console);
  ASSERT_TRUE(run.result_file.has_value());
  EXPECT_EQ(*run.result_file, "other");
}

// When the break handler cannot be installed, a write to a pipe without a
// reader still fails as a write instead of killing the run.
TEST(BreakFaults, AFailedBreakHandlerInstallStillSurvivesABrokenPipe) {
  FaultRunSetup setup;
  setup.sample = sample_line(1, 2022);
  setup.before = [] {
    ::signal(SIGPIPE, SIG_DFL);
    int ends[2];
    if (::pipe(ends) != 0 || ::dup2(ends[1], 1) != 1) ::_exit(125);
    ::close(ends[0]);
    ::close(ends[1]);
  };
  FaultOs os;
  os.inject({.call = OsCall::kInstallBreakHandler});
  const FaultRunResult run = run_program_on(os, setup);
  EXPECT_EQ(run.streams.exit_status, 255);  // not 141, death by SIGPIPE
  EXPECT_EQ(run.streams.error_output, line_report_bytes(36, 3032, MessageLine::none()));
}

// A result record that reached the file only in part is cut off; a cut that
// fails once is tried again, so the file still holds whole records only.
TEST(WriteFaults, AFailingCutAfterAShortWriteIsTriedAgain) {
  FaultRunSetup setup;
  setup.sample = sample_line(1, 2000) + sample_line(2, 2000) + sample_line(1, 2022);
  FaultOs os;
  // Writes 1 to 3 are the first pass; the sixth is the second result record.
  os.inject({.call = OsCall::kWrite, .nth = 6, .short_count = 30});
  os.inject({.call = OsCall::kWrite, .nth = 7});
  os.inject({.call = OsCall::kTruncate, .nth = 1});
  ExpectedRun expected;
  expected.pass(1, 2000);
  const std::string first_record = expected.result_file_so_far();
  expected.pass(2, 2000);
  ExpectedStreams want = expected.line_report(37, 3033, MessageLine::none());
  want.result_file = first_record;
  expect_ending(run_program_on(os, setup), want, setup.sample);
}

// A console that cannot take bytes now (a full non-blocking pipe) is waited
// for, and the run goes on with every byte.
TEST(WriteFaults, AConsoleThatWouldBlockIsWaitedFor) {
  FaultRunSetup setup;
  setup.sample = sample_line(1, 2000) + sample_line(1, 2022);
  FaultOs os;
  os.inject({.call = OsCall::kWrite, .nth = 1, .descriptor = 1, .would_block = true});
  os.inject({.call = OsCall::kWrite, .nth = 4, .descriptor = 1, .would_block = true});
  ExpectedRun expected;
  expected.pass(1, 2000).pass(1, 2022);
  expect_ending(run_program_on(os, setup), expected.normal_end(), setup.sample);
}

// A write that a signal interrupted before it wrote anything is made again,
// to the console and to the result file alike.
TEST(WriteFaults, AnInterruptedWriteIsMadeAgain) {
  FaultRunSetup setup;
  setup.sample = sample_line(1, 2000) + sample_line(1, 2022);
  FaultOs os;
  os.inject({.call = OsCall::kWrite, .nth = 2, .descriptor = 1, .interrupted = true});
  os.inject({.call = OsCall::kWrite, .nth = 3, .interrupted = true});
  os.inject({.call = OsCall::kWrite, .nth = 7, .interrupted = true});
  ExpectedRun expected;
  expected.pass(1, 2000).pass(1, 2022);
  expect_ending(run_program_on(os, setup), expected.normal_end(), setup.sample);
}

}  // namespace
}  // namespace brisol::testing

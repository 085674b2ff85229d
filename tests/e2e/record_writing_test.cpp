// Writing the result records: the console's control character, the limit
// that the record buffer size puts on a record, what the streams hold when
// the system refuses a write, and values at the edges of the fields.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/program_test.h"
#include "tests/support/oracles.h"

namespace brisol::testing {
namespace {

class RecordWritingTest : public ProgramTest {};

// Column 1 of a result record is the first column of MONTH; on the console
// it selects the line start and is not shown.
TEST_F(RecordWritingTest, ConsoleTakesColumnOneAsControlCharacter) {
  write_sample(sample_line(100000000, 2000) + sample_line(-10000000, 2000) +
               sample_line(200000000, 2000) + sample_line(123456789, 2022));
  const RunResult result = run();

  const std::string first = result_record(100000000, 2000);
  const std::string second = result_record(-10000000, 2000);
  const std::string third = result_record(200000000, 2000);
  const std::string fourth = result_record(123456789, 2022);
  ASSERT_EQ(first.substr(0, 9), "100000000");
  const std::string console = "\f\r" + first.substr(1) + "\r\n" + second.substr(1) + "\r\n" +
                              third.substr(1) + "\f\r" + fourth.substr(1) + "\r\n";
  const std::string result_file =
      first + "\r\n" + second + "\r\n" + third + "\r\n" + fourth + "\r\n";

  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(same_bytes(result.errors, end_text_bytes()));
  EXPECT_TRUE(same_bytes(result.console, console));
  EXPECT_TRUE(same_bytes(dir_.read_file(kResultPath), result_file));
}

// With the result layout, a record buffer of S columns holds the whole
// record from 57 on (column 58 is reached by a column skip only); below, the
// first field that does not fit decides: 2532 when it would begin after
// column S, 2504 when it would only end after it.
TEST_F(RecordWritingTest, RecordBufferSizeLimitsTheResultRecord) {
  struct SizeCase {
    int size;
    int error;  // 0: the records are written
  };
  const SizeCase cases[] = {{1, 2504},  {8, 2504},  {9, 2532},  {10, 2532}, {11, 2504},
                            {18, 2504}, {19, 2532}, {20, 2532}, {21, 2504}, {29, 2532},
                            {30, 2532}, {31, 2504}, {42, 2504}, {43, 2532}, {44, 2532},
                            {45, 2504}, {56, 2504}, {57, 0},    {58, 0},    {81, 0}};
  for (const SizeCase& size_case : cases) {
    SCOPED_TRACE("/R " + std::to_string(size_case.size));
    TempDir fresh;
    fresh.write_file(kSamplePath, sample_line(1, 2000) + sample_line(2, 2022));
    RunOptions run_options;
    run_options.working_directory = fresh.path();
    run_options.arguments = {"/R", std::to_string(size_case.size)};
    const RunResult result = run_program(run_options);
    ExpectedStreams expected;
    if (size_case.error == 0) {
      expected = ExpectedRun().pass(1, 2000).pass(2, 2022).normal_end();
    } else {
      // The first write connected the console unit: its line counts as open.
      expected =
          ExpectedRun().console_connected().line_report(36, size_case.error, MessageLine::none());
    }
    expect_streams(fresh, result, expected);
  }
}

// A record of up to 81 characters ends inside the look-ahead and is read
// whole whatever the buffer size; a longer one is held to the size.
TEST_F(RecordWritingTest, SmallBufferStillReadsRecordsOfTheLookAhead) {
  struct LengthCase {
    std::size_t length;
    int statement;
    int error;
  };
  for (const LengthCase& length_case :
       {LengthCase{18, 36, 2504}, LengthCase{81, 36, 2504}, LengthCase{82, 25, 3024}}) {
    SCOPED_TRACE(length_case.length);
    TempDir fresh;
    std::string record = sample_line(1, 2000);
    record.insert(18, std::string(length_case.length - 18, '.'));
    fresh.write_file(kSamplePath, record);
    RunOptions run_options;
    run_options.working_directory = fresh.path();
    run_options.arguments = {"/R 8"};
    const RunResult result = run_program(run_options);
    ExpectedRun run;
    if (length_case.statement == 36) run.console_connected();
    const ExpectedStreams expected =
        run.line_report(length_case.statement, length_case.error, MessageLine::none());
    EXPECT_EQ(result.status, expected.status);
    EXPECT_TRUE(same_bytes(result.errors, expected.errors));
    EXPECT_TRUE(same_bytes(result.console, expected.console));
    EXPECT_TRUE(same_bytes(fresh.read_file(kResultPath), ""));
  }
}

// The console is the first write of every pass; when it cannot take the two
// bytes of the line start the run ends there, and nothing has reached the
// result file (not even the console's bytes: no file of the run may take
// the place of a closed standard output).
TEST_F(RecordWritingTest, ConsoleThatRefusesTheFirstWrite) {
  for (const ConsoleMode mode :
       {ConsoleMode::kClosed, ConsoleMode::kDeviceFull, ConsoleMode::kBrokenPipe}) {
    SCOPED_TRACE(static_cast<int>(mode));
    TempDir fresh;
    fresh.write_file(kSamplePath, sample_line(1, 2000) + sample_line(2, 2022));
    RunOptions run_options;
    run_options.working_directory = fresh.path();
    run_options.console = mode;
    const RunResult result = run_program(run_options);
    EXPECT_EQ(result.status, 255) << "a write that fails must be reported, not kill the run";
    EXPECT_TRUE(same_bytes(result.errors, line_report_bytes(36, 3032, MessageLine::none())));
    EXPECT_TRUE(same_bytes(fresh.read_file(kResultPath), ""));
  }
}

// A file-size limit that the result file reaches inside its 41st record: that
// record is cut back, the 40 before it stay whole, and the report names
// statement 37. The console, one byte shorter per record, took all 41.
TEST_F(RecordWritingTest, ResultFileAtTheFileSizeLimitKeepsWholeRecords) {
  std::vector<std::pair<int, int>> records;
  for (int i = 0; i < 50; ++i) records.emplace_back(i % 12 + 1, 1950 + i);
  records.emplace_back(1, 2022);
  ExpectedRun written;
  ExpectedRun shown;
  for (std::size_t i = 0; i < 41; ++i) {
    if (i < 40) written.pass(records[i].first, records[i].second);
    shown.pass(records[i].first, records[i].second);
  }
  // 40 result records are 2400 bytes, the 41st would end at 2460; the
  // console's 41 records and its final line end need 2421 bytes (the limit
  // holds for the captured console too).
  for (const rlim_t limit : {rlim_t{2421}, rlim_t{2430}, rlim_t{2459}}) {
    SCOPED_TRACE(limit);
    TempDir fresh;
    fresh.write_file(kSamplePath, sample_of(records));
    RunOptions run_options;
    run_options.working_directory = fresh.path();
    run_options.file_size_limit = limit;
    const RunResult result = run_program(run_options);
    const ExpectedStreams expected = shown.line_report(37, 3033, MessageLine::none());
    EXPECT_EQ(result.status, 255) << "SIGXFSZ must not end the run";
    EXPECT_TRUE(same_bytes(result.errors, expected.errors));
    EXPECT_TRUE(same_bytes(result.console, expected.console));
    EXPECT_TRUE(same_bytes(fresh.read_file(kResultPath), written.result_file_so_far()));
  }
}

// Values at the edges of the result fields, on the first record (whose two
// writes are each the first of their unit and connect the console) and on a
// record after another. The records are written out by hand: a zero real
// is "0.00000", never the integer's single "0"; F13.5 holds 9999999.00000
// and -999999.93750 but not 10000000 or a rounded -1000000; I9 holds
// 999999999 and -99999999.
TEST_F(RecordWritingTest, ValuesAtTheEdgesOfTheFields) {
  struct EdgeCase {
    const char* what;
    std::int32_t month;
    std::int32_t year;
    const char* record;
  };
  const EdgeCase cases[] = {
      {"ELAPYR +0", -600, 1950, "     -600      1950   2415021      -0.04167       0.00000 "},
      {"largest FRACYR that fits", 1, 10001899,
       "        1  10001899 ********* 9999999.00000 ************* "},
      {"FRACYR 10000000", 1, 10001900,
       "        1  10001900 ********* ************* ************* "},
      {"smallest FRACYR that fits", 2, -998100,
       "        2   -998100 ********* -999999.81250 -999979.37500 "},
      {"smallest ELAPYR that fits", 19, -998122,
       "       19   -998122 ********* ************* -999999.93750 "},
      {"JDMID of nine digits", 12, 2733193,
       "       12   2733193 999999653 2731294.00000 2731237.75000 "},
      {"widest MONTH and YEAR", 999999999, -99999999,
       "999999999 -99999999 ********* ************* ************* "},
      {"widest MONTH and YEAR, the other way", -99999999, 999999999,
       "-99999999 999999999 ********* ************* ************* "},
  };
  for (const EdgeCase& edge : cases) {
    for (const bool first : {true, false}) {
      SCOPED_TRACE(std::string(edge.what) + (first ? ", first record" : ", second record"));
      TempDir fresh;
      const std::string before = first ? "" : sample_line(1, 2000);
      fresh.write_file(kSamplePath, before + sample_line(edge.month, edge.year));
      RunOptions run_options;
      run_options.working_directory = fresh.path();
      const RunResult result = run_program(run_options);
      ExpectedRun run;
      if (!first) run.pass_record("        1      2000   2451559     100.04166     100.03559 ");
      run.pass_record(edge.record);
      // A year before 2022 reads on, to the end of the file.
      const ExpectedStreams expected =
          edge.year >= 2022 ? run.normal_end() : run.line_report(25, -1, MessageLine::none());
      expect_streams(fresh, result, expected);
    }
  }
}

}  // namespace
}  // namespace brisol::testing

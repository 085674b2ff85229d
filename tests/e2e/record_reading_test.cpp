// Reading the sample file: where a record ends, where the file ends, how
// long a record may be, and what its two fields may hold. Every case is a
// whole run, compared byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/program_test.h"

namespace brisol::testing {
namespace {

constexpr int kNormalEnd = 0;

// The fields of a sample record without its line end: "        1      2000".
std::string fields(int month, int year) {
  std::string line = sample_line(month, year);
  line.resize(18);
  return line;
}

// A record of exactly `length` characters: the two fields, then a remark of
// letters, then CR LF.
std::string record_of_length(std::size_t length, int month, int year) {
  std::string record = fields(month, year);
  for (std::size_t column = 19; column <= length; ++column) {
    record += static_cast<char>('a' + column % 26);
  }
  return record + "\r\n";
}

// `record` (with its CR LF) with column `column` replaced by `byte`.
std::string with_column(std::string record, std::size_t column, char byte) {
  record.replace(column - 1, 1, 1, byte);
  return record;
}

// The record of MONTH and YEAR ended by LF alone.
std::string lf_line(int month, int year) { return fields(month, year) + "\n"; }

std::string lf_lines(int count) {
  std::string bytes;
  for (int i = 1; i <= count; ++i) bytes += lf_line(i, 1999);
  return bytes;
}

struct ReadCase {
  const char* name;
  std::string sample;
  std::vector<std::pair<int, int>> passes;  // result records written, in order
  int error = kNormalEnd;                   // reported at statement 25
  std::vector<std::string> arguments = {};
};

class RecordReadingTest : public ProgramTest {
 protected:
  void check(const std::vector<ReadCase>& cases) const {
    for (const ReadCase& read_case : cases) {
      SCOPED_TRACE(read_case.name);
      TempDir fresh;
      fresh.write_file(kSamplePath, read_case.sample);
      RunOptions run_options;
      run_options.working_directory = fresh.path();
      run_options.arguments = read_case.arguments;
      const RunResult result = run_program(run_options);
      ExpectedRun run;
      for (const auto& [month, year] : read_case.passes) run.pass(month, year);
      const ExpectedStreams expected =
          read_case.error == kNormalEnd ? run.normal_end()
                                        : run.line_report(25, read_case.error, MessageLine::none());
      expect_streams(fresh, result, expected);
    }
  }
};

TEST_F(RecordReadingTest, RecordLengthsUpToTheBufferSizeAreReadWhole) {
  std::vector<ReadCase> cases;
  for (const std::size_t length : {18u, 19u, 80u, 81u, 82u, 83u, 1023u, 1024u}) {
    cases.push_back({"long record then the last one",
                     record_of_length(length, 1, 2000) + sample_line(2, 2022),
                     {{1, 2000}, {2, 2022}}});
  }
  cases.push_back({"1025 characters",
                   sample_line(3, 1999) + record_of_length(1025, 1, 2000),
                   {{3, 1999}},
                   3024});
  cases.push_back({"far longer than the buffer", record_of_length(5000, 1, 2000), {}, 3024});
  check(cases);
}

// A record shorter than the 18 columns of the two fields: its columns read
// where they stand and the missing ones as blanks, not as the CR LF and the
// record that follow it. Every column holds a digit, so a field read one
// column off loses or gains one; a sign in the last column of a cut field
// has a blank after it (2514), not the end of the field (2530).
TEST_F(RecordReadingTest, RecordsShorterThanTheFields) {
  const std::string next = sample_line(1, 2022);
  struct Short {
    const char* record;
    std::vector<std::pair<int, int>> passes;
    int error = kNormalEnd;
  };
  const Short cases[] = {
      {"12", {{12, 0}, {1, 2022}}},
      {"123", {{123, 0}, {1, 2022}}},
      {"1234", {{1234, 0}, {1, 2022}}},
      {"12345", {{12345, 0}, {1, 2022}}},
      {"123456", {{123456, 0}, {1, 2022}}},
      {"1234567", {{1234567, 0}, {1, 2022}}},
      {"12345678", {{12345678, 0}, {1, 2022}}},
      {"123456789", {{123456789, 0}, {1, 2022}}},
      {"1234567890", {{123456789, 0}, {1, 2022}}},
      {"12345678901", {{123456789, 1}, {1, 2022}}},
      {"123456789012", {{123456789, 12}, {1, 2022}}},
      {"1234567890123", {{123456789, 123}, {1, 2022}}},
      {"12345678901234", {{123456789, 1234}, {1, 2022}}},
      {"123456789012345", {{123456789, 12345}}},
      {"1234567890123456", {{123456789, 123456}}},
      {"12345678901234567", {{123456789, 1234567}}},
      {"       -", {}, 2514},
      {"       7        -", {}, 2514},
  };
  std::vector<ReadCase> reads;
  for (const Short& record : cases) {
    reads.push_back(
        {record.record, std::string(record.record) + "\r\n" + next, record.passes, record.error});
  }
  check(reads);
}

// A long record collected byte by byte may end in a lone CR: that CR counts
// towards the record size like any other character, and so does the byte
// after it, a NUL among them.
TEST_F(RecordReadingTest, LongRecordEndingInALoneCr) {
  const std::string next = sample_line(2, 2022);
  // 100 and 101 characters, the last a CR, each followed by CR LF.
  const std::string exactly = record_of_length(99, 1, 2000).substr(0, 99) + "\r\r\n";
  const std::string over = record_of_length(100, 1, 2000).substr(0, 100) + "\r\r\n";
  // 101 characters, the last two a lone CR and a NUL.
  const std::string nul_after_cr =
      record_of_length(99, 1, 2000).substr(0, 99) + "\r" + std::string(1, '\0') + "\r\n";
  check({
      {"as long as the record size",
       exactly + next,
       {{1, 2000}, {2, 2022}},
       kNormalEnd,
       {"/R", "100"}},
      {"one longer", sample_line(3, 1999) + over + next, {{3, 1999}}, 3024, {"/R", "100"}},
      {"one longer, a NUL after the CR", nul_after_cr + next, {}, 3024, {"/R", "100"}},
      {"as long as the default size",
       record_of_length(1023, 1, 2000).substr(0, 1023) + "\r\r\n" + next,
       {{1, 2000}, {2, 2022}}},
  });
}

TEST_F(RecordReadingTest, EndOfTheSampleFile) {
  check({
      {"empty file", "", {}, -1},
      {"only a Ctrl-Z", "\x1a", {}, -1},
      {"years never reach 2022",
       sample_line(1, 2000) + sample_line(2, -5),
       {{1, 2000}, {2, -5}},
       -1},
      {"Ctrl-Z at the start of a record",
       sample_line(1, 2000) + "\x1a" + sample_line(2, 2022),
       {{1, 2000}},
       -1},
      {"last record without CR LF", sample_line(1, 2000) + fields(2, 2001), {{1, 2000}}, 3023},
      {"last record ends in a lone CR",
       sample_line(1, 2000) + fields(2, 2001) + "\r",
       {{1, 2000}},
       3023},
      {"last record with CR LF, then Ctrl-Z",
       sample_line(1, 2000) + sample_line(2, 2001) + "\x1a",
       {{1, 2000}, {2, 2001}},
       -1},
      {"a long record cut off by the end of the file",
       sample_line(4, 1998) + record_of_length(300, 1, 2000).substr(0, 300),
       {{4, 1998}},
       3023},
  });
}

TEST_F(RecordReadingTest, CtrlZInsideARecord) {
  const std::string record = sample_line(1, 2000);
  check({
      {"column 2, blank in MONTH", with_column(record, 2, '\x1a') + sample_line(2, 2022), {}, 2514},
      {"column 9, the digit of MONTH", with_column(record, 9, '\x1a'), {}, 2514},
      {"column 10, first of YEAR", with_column(record, 10, '\x1a'), {}, 2514},
      {"column 18, last of YEAR", with_column(record, 18, '\x1a'), {}, 2514},
      {"column 19, after the fields",
       fields(1, 2000) + "\x1a\r\n" + sample_line(2, 2022),
       {{1, 2000}, {2, 2022}}},
      {"column 82, inside the look-ahead",
       with_column(record_of_length(100, 1, 2000), 82, '\x1a') + sample_line(2, 2022),
       {{1, 2000}, {2, 2022}}},
      {"column 83, past the look-ahead",
       sample_line(3, 1999) + with_column(record_of_length(100, 1, 2000), 83, '\x1a') +
           sample_line(2, 2022),
       {{3, 1999}},
       -1},
      {"column 83, directly after a lone CR in column 82",
       with_column(with_column(record_of_length(100, 1, 2000), 82, '\r'), 83, '\x1a') +
           sample_line(2, 2022),
       {{1, 2000}, {2, 2022}}},
      {"column 91, directly after a lone CR in column 90",
       with_column(with_column(record_of_length(100, 1, 2000), 90, '\r'), 91, '\x1a') +
           sample_line(2, 2022),
       {{1, 2000}, {2, 2022}}},
      {"column 500 of a long record",
       sample_line(3, 1999) + with_column(record_of_length(600, 1, 2000), 500, '\x1a'),
       {{3, 1999}},
       -1},
  });
}

TEST_F(RecordReadingTest, OnlyCrDirectlyFollowedByLfEndsARecord) {
  const std::string record = sample_line(1, 2000);
  check({
      {"empty record", "\r\n" + sample_line(1, 2022), {{0, 0}, {1, 2022}}},
      {"lone CR after the fields",
       fields(1, 2000) + "\rremark\r\n" + sample_line(2, 2022),
       {{1, 2000}, {2, 2022}}},
      {"lone LF after the fields",
       fields(1, 2000) + "\nremark\r\n" + sample_line(2, 2022),
       {{1, 2000}, {2, 2022}}},
      {"lone CR in MONTH", with_column(record, 5, '\r'), {}, 2514},
      {"lone LF in YEAR", with_column(record, 12, '\n'), {}, 2514},
      {"CR CR LF after the fields",
       fields(1, 2000) + "\r\r\n" + sample_line(2, 2022),
       {{1, 2000}, {2, 2022}}},
      {"CR CR LF with the CR in column 18", fields(1, 2000).substr(0, 17) + "\r\r\n", {}, 2514},
      {"lone CR in column 82 of a long record",
       with_column(record_of_length(90, 1, 2000), 82, '\r') + sample_line(2, 2022),
       {{1, 2000}, {2, 2022}}},
      {"CR in column 82 followed by a CR LF",
       with_column(record_of_length(82, 1, 2000), 82, '\r') + sample_line(2, 2022),
       {{1, 2000}, {2, 2022}}},
  });
}

TEST_F(RecordReadingTest, LineEndsOfLfAlone) {
  check({
      {"shorter than the look-ahead", lf_line(1, 2022), {}, 3023},
      {"longer than the look-ahead, ends in the file", lf_lines(5), {}, 3023},
      {"longer than the look-ahead, then Ctrl-Z", lf_lines(5) + "\x1a", {}, -1},
      {"longer than the record buffer", lf_lines(60), {}, 3024},
      {"after a proper record", sample_line(7, 1990) + lf_lines(3), {{7, 1990}}, 3023},
  });
}

TEST_F(RecordReadingTest, FieldsOfTheSampleRecord) {
  check({
      {"blanks and TABs inside the numbers",
       "   -12 3 \t2000    \r\n" + sample_line(1, 2022),
       {{-123, 2000}, {1, 2022}}},
      {"a single character", "7\r\n" + sample_line(1, 2022), {{7, 0}, {1, 2022}}},
      {"signs", "       +4    -2000\r\n" + sample_line(1, 2022), {{4, -2000}, {1, 2022}}},
      {"remark after column 18",
       fields(1, 2000) + " remark: x.y-z\r\n" + sample_line(1, 2022),
       {{1, 2000}, {1, 2022}}},
      {"widest values",
       "999999999-99999999\r\n" + sample_line(1, 2022),
       {{999999999, -99999999}, {1, 2022}}},
      {"blank between sign and digit", "    +   5     2000\r\n", {}, 2514},
      {"sign in the last column of MONTH", "        -     2000\r\n", {}, 2530},
      {"sign in the last column of YEAR", "        1        -\r\n", {}, 2530},
      {"point", "    12.5      2000\r\n", {}, 2514},
      {"letter in YEAR", "        1     19x9\r\n", {}, 2514},
      {"second sign", "       -1     --20\r\n", {}, 2514},
      {"malformed record after good ones",
       sample_line(1, 2000) + sample_line(2, 2000) + "        1     20O0\r\n",
       {{1, 2000}, {2, 2000}},
       2514},
  });
}

TEST_F(RecordReadingTest, RunEndsAfterTheFirstYearOf2022OrLater) {
  check({
      {"2022 first",
       sample_line(1, 2022) + sample_line(2, 2000) + "not even a record",
       {{1, 2022}}},
      {"2100 ends it too",
       sample_line(12, 2021) + sample_line(6, 2100) + sample_line(1, 2000),
       {{12, 2021}, {6, 2100}}},
      {"any MONTH with 2021 goes on",
       sample_line(-40, 2021) + sample_line(99, 2021) + sample_line(1, 2023),
       {{-40, 2021}, {99, 2021}, {1, 2023}}},
  });
}

}  // namespace
}  // namespace brisol::testing

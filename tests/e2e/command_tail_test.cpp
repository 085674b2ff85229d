// The "/R" option of the command tail, seen from outside: the record buffer
// size it sets is the longest sample record that can be read, so a record of
// exactly that size is read and one character more is 3024.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/program_test.h"
#include "tests/support/sanitizer.h"

namespace brisol::testing {
namespace {

// A sample of one record of `length` characters (MONTH 1, YEAR 2022, then a
// remark) ended by CR LF.
std::string sample_with_record_of(std::size_t length) {
  std::string record = sample_line(1, 2022);
  record.insert(18, std::string(length - 18, '-'));
  return record;
}

class CommandTailTest : public ProgramTest {
 protected:
  // Runs the program on a record of `length` characters with `arguments`.
  RunResult run_on_record(std::size_t length, const std::vector<std::string>& arguments) const {
    TempDir fresh;
    fresh.write_file(kSamplePath, sample_with_record_of(length));
    RunOptions run_options;
    run_options.working_directory = fresh.path();
    run_options.arguments = arguments;
    RunResult result = run_program(run_options);
    result_file_ = fresh.exists(kResultPath) ? fresh.read_file(kResultPath) : "(none)";
    return result;
  }
  mutable std::string result_file_;
};

TEST_F(CommandTailTest, OptionSetsTheRecordBufferSize) {
  struct TailCase {
    std::vector<std::string> arguments;
    std::size_t size;
  };
  const TailCase cases[] = {
      {{}, 1024},
      {{"some", "words"}, 1024},
      {{"/R", "2000"}, 2000},
      {{"/r2000"}, 2000},
      {{"/R   2000"}, 2000},
      {{"x/R2000y"}, 2000},
      {{"/R", "x", "/R", "300"}, 300},
      {{"/R", "300", "/R", "0"}, 300},
      {{"/R300", "/R", "500"}, 300},
      {{"//R300"}, 300},
      {{"/R", "0300"}, 300},
      {{"/R"}, 1024},
      {{"/R", "abc"}, 1024},
      {{"/Rx300"}, 1024},
      {{"R300"}, 1024},
      {{"/", "R300"}, 1024},
  };
  const ExpectedStreams fits = ExpectedRun().pass(1, 2022).normal_end();
  const ExpectedStreams too_long = ExpectedRun().line_report(25, 3024, MessageLine::none());
  for (const TailCase& tail : cases) {
    std::string joined;
    for (const std::string& argument : tail.arguments) joined += "[" + argument + "]";
    SCOPED_TRACE(joined);
    const RunResult at_size = run_on_record(tail.size, tail.arguments);
    EXPECT_EQ(at_size.status, fits.status);
    EXPECT_TRUE(same_bytes(at_size.errors, fits.errors));
    EXPECT_TRUE(same_bytes(at_size.console, fits.console));
    EXPECT_TRUE(same_bytes(result_file_, fits.result_file));

    const RunResult beyond = run_on_record(tail.size + 1, tail.arguments);
    EXPECT_EQ(beyond.status, too_long.status);
    EXPECT_TRUE(same_bytes(beyond.errors, too_long.errors));
    EXPECT_TRUE(same_bytes(beyond.console, too_long.console));
    EXPECT_TRUE(same_bytes(result_file_, ""));
  }
}

// The option after a hundred other arguments, one of them empty: the tail
// joins every one of them whole.
TEST_F(CommandTailTest, TheOptionIsFoundAfterAHundredArguments) {
  std::vector<std::string> arguments;
  for (int i = 0; i < 100; ++i) arguments.push_back(i == 50 ? "" : "word" + std::to_string(i));
  arguments.insert(arguments.end(), {"/R", "300"});
  const ExpectedStreams fits = ExpectedRun().pass(1, 2022).normal_end();
  const RunResult at_size = run_on_record(300, arguments);
  EXPECT_EQ(at_size.status, fits.status);
  EXPECT_TRUE(same_bytes(at_size.errors, fits.errors));
  EXPECT_TRUE(same_bytes(at_size.console, fits.console));
  const RunResult beyond = run_on_record(301, arguments);
  EXPECT_EQ(beyond.status, 255);
  EXPECT_TRUE(same_bytes(beyond.errors, line_report_bytes(25, 3024, MessageLine::none())));
}

// A size that holds the result record, up to a huge buffer that the host
// provides, changes nothing for ordinary records.
TEST_F(CommandTailTest, SizesThatHoldTheRecordChangeNothing) {
  const ExpectedStreams expected = ExpectedRun().pass(1, 2000).pass(2, 2022).normal_end();
  for (const char* tail : {"/R 2000", "/R 57", "/R 65536", "/R 2000000000"}) {
    SCOPED_TRACE(tail);
    TempDir fresh;
    fresh.write_file(kSamplePath, sample_line(1, 2000) + sample_line(2, 2022));
    RunOptions run_options;
    run_options.working_directory = fresh.path();
    run_options.arguments = {tail};
    const RunResult result = run_program(run_options);
    expect_streams(fresh, result, expected);
  }
}

// A rejected number ends the run before the first statement: no file is
// looked at or created, nothing reaches the console.
TEST_F(CommandTailTest, ZeroOrTooLargeSizeIsRejectedAtStart) {
  write_sample(sample_line(1, 2022));
  const ExpectedStreams expected = ExpectedRun().routine_report(3070, MessageLine::none());
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"/R", "0"},
                                             {"/r0"},
                                             {"/R", "000"},
                                             {"/R", "2147483650"},
                                             {"/R", "21474836490"},
                                             {"/R", "99999999999999999999"},
                                             {"/R", "0", "/R", "300"}}) {
    SCOPED_TRACE(arguments[1 % arguments.size()]);
    expect_run_without_result_file(run(arguments), expected);
  }
}

TEST_F(CommandTailTest, BufferTheHostCannotProvideIsReportedAtStart) {
  if (kAddressSanitizer) GTEST_SKIP() << "the address sanitizer needs more address space";
  write_sample(sample_line(1, 2022));
  const ExpectedStreams expected = ExpectedRun().routine_report(3071, MessageLine::none());
  for (const char* size : {"2000000000", "2147483649"}) {
    SCOPED_TRACE(size);
    RunOptions run_options = options();
    run_options.arguments = {"/R", size};
    run_options.address_space_limit = rlim_t{512} << 20;
    expect_run_without_result_file(run(run_options), expected);
  }
}

// "--help" and "--version" as the whole tail (blanks at its ends left out)
// are answered on standard output with status 0, and no file is touched:
// in a directory that holds only the sample, nothing is created, and in an
// empty one there is no report of the missing sample.
TEST_F(CommandTailTest, HelpAndVersionAreAnsweredWithoutARun) {
  const std::string help =
      "Usage: brisol [/R size]\n"
      "       brisol --help | --version\n"
      "\n"
      "Reads month/year pairs from the sample file c:\\VELM\\CALTEST.PRN and writes a\n"
      "table of Julian day numbers and year values to standard output and to the\n"
      "result file c:\\VELM\\CALOUT.PRN, which must not exist. Drive C is the current\n"
      "directory, or the directory that the environment entry BRISOL_DRIVE_C names.\n"
      "\n"
      "Sample: MONTH in columns 1-9, YEAR in 10-18, right-aligned, CR LF after each.\n"
      "For example: printf '%9d%9d\\r\\n' 1 2000 1 2022 >VELM/CALTEST.PRN\n"
      "\n"
      "  /R size   the longest record read or written (default 1024)\n"
      "\n"
      "The messages file BRISOL.ERR explains the error number of a report: the file\n"
      "that the environment entry BRISOL.ERR names, else BRISOL.ERR in the current\n"
      "directory, else ../share/brisol/BRISOL.ERR from the program's directory.\n"
      "\n"
      "The examples are in ../share/doc/brisol/examples from the program's\n"
      "directory: /usr/share/doc/brisol/examples when installed under /usr. Copy\n"
      "them to a directory of your own and run there; a run creates VELM/CALOUT.PRN\n"
      "and opens the sample for writing.\n"
      "\n"
      "Exit status: 1 normal end, 255 run-time error, 252 unreadable messages file,\n"
      "254 keyboard break, 74 when this help or the version cannot be written.\n"
      "\n"
      "See brisol(1).\n";
  const std::string version = "brisol " BRISOL_PROJECT_VERSION "\n";
  struct QuestionCase {
    std::vector<std::string> arguments;
    const std::string& answer;
  };
  const QuestionCase cases[] = {
      {{"--help"}, help},
      {{"--version"}, version},
      {{" --help "}, help},
      {{"--version", ""}, version},
      {{"\t--version"}, version},
  };
  for (const QuestionCase& question : cases) {
    for (const bool with_sample : {true, false}) {
      SCOPED_TRACE("[" + question.arguments[0] + "]" + (with_sample ? " with a sample" : ""));
      TempDir fresh;
      if (with_sample) fresh.write_file(kSamplePath, sample_line(1, 2022));
      RunOptions run_options;
      run_options.working_directory = fresh.path();
      run_options.arguments = question.arguments;
      const RunResult result = run_program(run_options);
      EXPECT_EQ(result.status, 0);
      EXPECT_TRUE(same_bytes(result.console, question.answer));
      EXPECT_TRUE(same_bytes(result.errors, ""));
      EXPECT_FALSE(fresh.exists(kResultPath));
      EXPECT_EQ(fresh.exists("VELM"), with_sample);
    }
  }
}

// An answer that cannot be written, to a standard output that is closed or
// on a full device, ends with 74, which no run gives; nothing else is
// written and no file is touched.
TEST_F(CommandTailTest, AnAnswerThatCannotBeWrittenEndsWith74) {
  for (const char* question : {"--help", "--version"}) {
    for (const ConsoleMode console : {ConsoleMode::kClosed, ConsoleMode::kDeviceFull}) {
      SCOPED_TRACE(std::string(question) +
                   (console == ConsoleMode::kClosed ? " to a closed output" : " to /dev/full"));
      TempDir fresh;
      fresh.write_file(kSamplePath, sample_line(1, 2022));
      RunOptions run_options;
      run_options.working_directory = fresh.path();
      run_options.arguments = {question};
      run_options.console = console;
      const RunResult result = run_program(run_options);
      EXPECT_EQ(result.status, 74);
      EXPECT_TRUE(same_bytes(result.errors, ""));
      EXPECT_FALSE(fresh.exists(kResultPath));
    }
  }
}

// Any other tail is an ordinary one: the question words are text like any
// other, and /R is taken as always.
TEST_F(CommandTailTest, TailsThatOnlyHoldAQuestionRunAsAlways) {
  ExpectedRun connected;
  connected.console_connected();
  const ExpectedStreams normal = ExpectedRun().pass(1, 2022).normal_end();
  const ExpectedStreams too_small = connected.line_report(36, 2532, MessageLine::none());
  const ExpectedStreams rejected = ExpectedRun().routine_report(3070, MessageLine::none());
  const struct {
    std::vector<std::string> arguments;
    const ExpectedStreams& expected;
  } cases[] = {
      {{"--helpx"}, normal},
      {{"-h"}, normal},
      {{"--HELP"}, normal},
      {{"--help", "me"}, normal},
      {{"--version", "--help"}, normal},
      {{"/?"}, normal},
      {{"/R", "19", "--help"}, too_small},
      {{"--version", "/R19"}, too_small},
      {{"--help", "/R", "0"}, rejected},
  };
  for (const auto& tail : cases) {
    std::string joined;
    for (const std::string& argument : tail.arguments) joined += "[" + argument + "]";
    SCOPED_TRACE(joined);
    TempDir fresh;
    fresh.write_file(kSamplePath, sample_line(1, 2022));
    RunOptions run_options;
    run_options.working_directory = fresh.path();
    run_options.arguments = tail.arguments;
    const RunResult result = run_program(run_options);
    if (&tail.expected == &rejected) {
      EXPECT_FALSE(fresh.exists(kResultPath));
      EXPECT_EQ(result.status, rejected.status);
      EXPECT_TRUE(same_bytes(result.errors, rejected.errors));
      EXPECT_TRUE(same_bytes(result.console, rejected.console));
    } else {
      expect_streams(fresh, result, tail.expected);
    }
  }
}

}  // namespace
}  // namespace brisol::testing

// The run-time error report of the built program: its heading line, the
// message line taken from the messages file, where that file is looked for,
// how its records are read, and the exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/e2e/program_test.h"

namespace brisol::testing {
namespace {

// A messages-file record: `content` padded with blanks to 78 characters, then
// `tail` in positions 79 and 80.
std::string message_record(std::string content, std::string_view tail = "\r\n") {
  content.resize(78, ' ');
  content += tail;
  return content;
}

std::string messages_file(const std::vector<std::string>& contents) {
  std::string bytes;
  for (const std::string& content : contents) bytes += message_record(content);
  return bytes;
}

class ErrorReportTest : public ProgramTest {};

// The two reports of the description's examples, written out byte for byte.
TEST_F(ErrorReportTest, ReportsWithoutMessagesFile) {
  {
    SCOPED_TRACE("missing sample");
    const RunResult result = run();
    EXPECT_EQ(result.status, 255);
    EXPECT_TRUE(
        same_bytes(result.errors, "\r\nError at line 17 in BRISOL    Error number 2015\r\n"));
    EXPECT_TRUE(same_bytes(result.console, ""));
    EXPECT_FALSE(dir_.exists(kResultPath));
  }
  {
    SCOPED_TRACE("end of the sample after one record");
    write_sample("        1     2000\r\n");
    const RunResult result = run();
    EXPECT_EQ(result.status, 255);
    EXPECT_TRUE(same_bytes(result.errors, "\r\nError at line 25 in BRISOL    Error number -1\r\n"));
    EXPECT_TRUE(same_bytes(result.console,
                           "\r\n       1      2000   2451559     100.04166     100.03559 \r\n"));
    EXPECT_TRUE(same_bytes(dir_.read_file(kResultPath),
                           "        1      2000   2451559     100.04166     100.03559 \r\n"));
  }
}

// Every report the built program can be made to give, with the shipped
// messages file in the current directory.
TEST_F(ErrorReportTest, ShippedMessagesFileExplainsEveryReport) {
  struct ReportCase {
    const char* name;
    const char* sample;  // nullptr: no sample file
    std::vector<std::string> arguments;
    ConsoleMode console;
    int passes;      // records of MONTH 1, YEAR 2000 written before the report
    bool connected;  // the console unit was connected by a write that failed
    int statement;   // 0: a routine report
    int error;
  };
  const char* const one = "        1     2000\r\n";
  constexpr ConsoleMode captured = ConsoleMode::kCaptured;
  const ReportCase cases[] = {
      {"missing sample", nullptr, {}, captured, 0, false, 17, 2015},
      {"end of the sample", one, {}, captured, 1, false, 25, -1},
      {"no CR LF at the end", "        1     2000", {}, captured, 0, false, 25, 3023},
      {"letter in a field", "        x     2000\r\n", {}, captured, 0, false, 25, 2514},
      {"sign at the end", "        -     2000\r\n", {}, captured, 0, false, 25, 2530},
      {"field ends beyond /R 8", one, {"/R", "8"}, captured, 0, true, 36, 2504},
      {"field begins beyond /R 9", one, {"/R", "9"}, captured, 0, true, 36, 2532},
      {"console closed", one, {}, ConsoleMode::kClosed, 0, true, 36, 3032},
      {"/R 0", one, {"/R", "0"}, captured, 0, false, 0, 3070},
  };
  for (const ReportCase& report : cases) {
    SCOPED_TRACE(report.name);
    TempDir fresh;
    fresh.write_file("BRISOL.ERR", source_file("data/BRISOL.ERR"));
    if (report.sample != nullptr) fresh.write_file(kSamplePath, report.sample);
    RunOptions run_options;
    run_options.working_directory = fresh.path();
    run_options.arguments = report.arguments;
    run_options.console = report.console;
    const RunResult result = run_program(run_options);

    const MessageLine message = shipped_message(report.error);
    ASSERT_EQ(message.kind, MessageLine::Kind::kText);
    ExpectedRun run;
    for (int i = 0; i < report.passes; ++i) run.pass(1, 2000);
    if (report.connected) run.console_connected();
    const ExpectedStreams expected = report.statement == 0
                                         ? run.routine_report(report.error, message)
                                         : run.line_report(report.statement, report.error, message);
    EXPECT_EQ(result.status, 255);
    EXPECT_TRUE(same_bytes(result.errors, expected.errors));
    if (report.console == ConsoleMode::kCaptured) {
      EXPECT_TRUE(same_bytes(result.console, expected.console));
    }
  }
}

// The other reports of a sample the run can reach, one per error number
// not shown above, with the shipped file: the message is its record's text.
TEST_F(ErrorReportTest, ShippedMessagesForFileConnections) {
  install_messages_file();
  write_sample(sample_line(1, 2022));
  dir_.write_file(kResultPath, "there already\r\n");
  {
    SCOPED_TRACE("result file exists");
    const RunResult result = run();
    EXPECT_EQ(result.status, 255);
    EXPECT_TRUE(same_bytes(result.errors, line_report_bytes(19, 2013, shipped_message(2013))));
    EXPECT_TRUE(same_bytes(dir_.read_file(kResultPath), "there already\r\n"));
  }
  {
    SCOPED_TRACE("sample read-only");
    ASSERT_EQ(::unlink(dir_.path_of(kResultPath).c_str()), 0);
    ASSERT_EQ(::chmod(dir_.path_of(kSamplePath).c_str(), 0444), 0);
    expect_run(run(), ExpectedRun().line_report(25, 3012, shipped_message(3012)));
  }
}

// The reading rules of a messages file, each shown by a file made for it and
// the report of a missing sample (2015 at statement 17).
TEST_F(ErrorReportTest, MessagesFileReadingRules) {
  struct RuleCase {
    const char* name;
    std::string file;
    std::string message_line;  // what follows the heading line
    int status;
  };
  const std::string unreadable = "\r\nError in reading error messages file\r\n";
  const std::string header = message_record("2 messages|");
  const RuleCase cases[] = {
      {"last non-blank is not printed", messages_file({"2 h|", "2015 A, B and C"}),
       "\r\n      A, B and \r\n", 255},
      {"letters A, B and C", messages_file({"2 h|", "2015 ABC"}), "\r\n      AB\r\n", 255},
      {"number only", messages_file({"2 h|", "2015"}), "\r\n      \r\n", 255},
      {"one character of text", messages_file({"2 h|", "2015 A"}), "\r\n      \r\n", 255},
      {"any terminator", messages_file({"2 h|", "2015xtext.|"}), "\r\n      text.\r\n", 255},
      {"second blank belongs to the text", messages_file({"2 h|", "2015  text.|"}),
       "\r\n       text.\r\n", 255},
      {"text up to position 78", messages_file({"2 h|", "2015 " + std::string(72, 'x') + "|"}),
       "\r\n      " + std::string(72, 'x') + "\r\n", 255},
      {"positions 79 and 80 are not examined",
       header + message_record("2015 text.|", "ZZ") + message_record("2016 no", "\x1a\x1a"),
       "\r\n      text.\r\n", 255},
      {"number modulo 65536", messages_file({"2 h|", "67551 wrapped.|"}), "\r\n      wrapped.\r\n",
       255},
      {"negated number modulo 65536", messages_file({"2 h|", "-63521 negated.|"}),
       "\r\n      negated.\r\n", 255},
      {"the first record of the number wins",
       messages_file({"2 h|", "2014 other.|", "2015 first.|", "2015 second.|"}),
       "\r\n      first.\r\n", 255},
      {"a record without a number is number 0",
       messages_file({"2 h|", "X2015 not this.|", "2015 this.|"}), "\r\n      this.\r\n", 255},
      {"format mark with a leading zero", messages_file({"02 h|", "2015 ok.|"}),
       "\r\n      ok.\r\n", 255},
      {"format mark modulo 65536", messages_file({"65538 h|", "2015 ok.|"}), "\r\n      ok.\r\n",
       255},
      {"format mark wrong", messages_file({"3 h|", "2015 text.|"}), unreadable, 252},
      {"header carries the number sought", messages_file({"2015 text.|", "2015 text.|"}),
       unreadable, 252},
      {"no record of the number", messages_file({"2 h|", "2013 other.|", "-1 end.|"}), unreadable,
       252},
      {"size not a multiple of 80, record before the cut",
       header + message_record("2015 served.|") + message_record("2016 cut").substr(0, 40),
       "\r\n      served.\r\n", 255},
      {"size not a multiple of 80, record in the cut",
       header + message_record("2013 other.|") + message_record("2015 cut.|").substr(0, 79),
       unreadable, 252},
      {"shorter than one record", message_record("2 h|").substr(0, 79), unreadable, 252},
      {"empty file", "", unreadable, 252},
  };
  for (const RuleCase& rule : cases) {
    SCOPED_TRACE(rule.name);
    TempDir fresh;
    fresh.write_file("BRISOL.ERR", rule.file);
    RunOptions run_options;
    run_options.working_directory = fresh.path();
    const RunResult result = run_program(run_options);
    EXPECT_EQ(result.status, rule.status);
    EXPECT_TRUE(same_bytes(
        result.errors, "\r\nError at line 17 in BRISOL    Error number 2015" + rule.message_line));
    EXPECT_TRUE(same_bytes(result.console, ""));
  }
}

// The error number -1 and its record; an unreadable file also closes the
// open console line.
TEST_F(ErrorReportTest, EndOfFileReportWithMessagesFile) {
  struct EndCase {
    const char* name;
    std::string file;
    MessageLine message;
  };
  const EndCase cases[] = {
      {"record -1", messages_file({"2 h|", "-1 no more records.|"}),
       MessageLine::of("no more records.")},
      {"record 65535", messages_file({"2 h|", "65535 same number.|"}),
       MessageLine::of("same number.")},
      {"no record for -1", messages_file({"2 h|", "1 one.|"}), MessageLine::unreadable()},
      {"shipped file", source_file("data/BRISOL.ERR"), shipped_message(-1)},
  };
  for (const EndCase& end : cases) {
    SCOPED_TRACE(end.name);
    TempDir fresh;
    fresh.write_file("BRISOL.ERR", end.file);
    fresh.write_file(kSamplePath, sample_line(1, 2000) + sample_line(2, 2001));
    RunOptions run_options;
    run_options.working_directory = fresh.path();
    const RunResult result = run_program(run_options);
    const ExpectedStreams expected =
        ExpectedRun().pass(1, 2000).pass(2, 2001).line_report(25, -1, end.message);
    expect_streams(fresh, result, expected);
  }
}

// Where the messages file is looked for: "BRISOL.ERR" in the current
// directory, exactly so spelled, unless an environment entry of that name
// (any letter case, blanks after the name or the "=" ignored) says where.
TEST_F(ErrorReportTest, MessagesFileLocation) {
  struct LocationCase {
    const char* name;
    const char* file_in_directory;         // name of a file in the current directory, or nullptr
    std::vector<std::string> environment;  // "@" is the directory
    bool file_at_env_path;                 // whether @/elsewhere/messages exists
    bool found;
  };
  const LocationCase cases[] = {
      {"default name", "BRISOL.ERR", {}, false, true},
      {"another spelling is another host file", "brisol.err", {}, false, false},
      {"entry in capitals, blanks after the =",
       nullptr,
       {"BRISOL.ERR=   @/elsewhere/messages"},
       true,
       true},
      {"entry in lower case", nullptr, {"brisol.err=@/elsewhere/messages"}, true, true},
      {"blanks after the entry name", nullptr, {"Brisol.Err  =@/elsewhere/messages"}, true, true},
      {"entry wins over the current directory",
       "BRISOL.ERR",
       {"BRISOL.ERR=@/elsewhere/missing"},
       false,
       false},
      {"entry naming a directory", nullptr, {"BRISOL.ERR=@/elsewhere"}, true, false},
      {"entry of another name",
       "BRISOL.ERR",
       {"BRISOL.ERRX=@/elsewhere/missing", "BRISOL=x"},
       false,
       true},
  };
  const std::string messages = messages_file({"2 h|", "2015 found it.|"});
  for (const LocationCase& location : cases) {
    SCOPED_TRACE(location.name);
    TempDir fresh;
    if (location.file_in_directory != nullptr)
      fresh.write_file(location.file_in_directory, messages);
    if (location.file_at_env_path) fresh.write_file("elsewhere/messages", messages);
    RunOptions run_options;
    run_options.working_directory = fresh.path();
    for (std::string entry : location.environment) {
      const std::size_t at = entry.find('@');
      if (at != std::string::npos) entry.replace(at, 1, fresh.path());
      run_options.environment.push_back(entry);
    }
    const RunResult result = run_program(run_options);
    const MessageLine message = location.found ? MessageLine::of("found it.") : MessageLine::none();
    EXPECT_EQ(result.status, 255);
    EXPECT_TRUE(same_bytes(result.errors, line_report_bytes(17, 2015, message)));
  }
}

// A messages file that is a FIFO nobody writes is a file that cannot be
// opened: the report goes without its message line instead of waiting.
TEST_F(ErrorReportTest, AFifoForAMessagesFileIsNotWaitedFor) {
  ASSERT_EQ(::mkfifo(dir_.path_of("BRISOL.ERR").c_str(), 0666), 0);
  const RunResult result = run();
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.status, 255);
  EXPECT_TRUE(same_bytes(result.errors, line_report_bytes(17, 2015, MessageLine::none())));
}

// The location is resolved before the option is taken, so a rejected /R is
// explained from the file the environment names.
TEST_F(ErrorReportTest, RoutineReportUsesTheResolvedLocation) {
  const std::string messages = messages_file({"2 h|", "3070 bad size.|"});
  dir_.write_file("msg/errors.txt", messages);
  RunOptions run_options = options();
  run_options.arguments = {"/R0"};
  run_options.environment.push_back("BRISOL.ERR=" + dir_.path_of("msg/errors.txt"));
  const RunResult result = run(run_options);
  EXPECT_EQ(result.status, 255);
  EXPECT_TRUE(
      same_bytes(result.errors, "\r\nError in BRISOL    Error number 3070\r\n      bad size.\r\n"));
  EXPECT_TRUE(same_bytes(result.console, ""));
}

}  // namespace
}  // namespace brisol::testing

// Whole runs of the program in a child process, on a host that fails the
// calls each case names: the faults a real run cannot easily produce.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "driver/brisol.h"
#include "records/transfer.h"
#include "runtime/console_line.h"
#include "runtime/start_of_run.h"
#include "runtime/stop_with_text.h"
#include "tests/support/fault_host.h"
#include "tests/support/in_process_run.h"
#include "tests/support/temp_dir.h"

namespace brisol::testing {
namespace {

// Two sample records and the result records the program writes for them.
const std::string kSample =
    "        1     2000\r\n"
    "        2     2000\r\n"
    "        1     2022\r\n";
const std::string kRecord1 = "        1      2000   2451559     100.04166     100.03559 ";
const std::string kRecord2 = "        2      2000   2451590     100.12500     100.12047 ";

std::string report(int statement, int number) {
  return "\r\nError at line " + std::to_string(statement) + " in BRISOL    Error number " +
         std::to_string(number) + "\r\n";
}
std::string routine_report(int number) {
  return "\r\nError in BRISOL    Error number " + std::to_string(number) + "\r\n";
}
std::string console_of(const std::string& record) { return "\r\n" + record.substr(1); }
std::string file_of(const std::string& record) { return record + "\r\n"; }

struct FaultRun {
  InProcessResult result;
  bool result_file_exists = false;
  std::string result_file;
};

FaultRun run_with(FaultHost& host, const std::string& sample = kSample) {
  TempDir dir;
  dir.write_file("VELM/CALTEST.PRN", sample);
  host.set_environment({});
  FaultRun run;
  run.result = run_in_process(dir.path(), host, [] { BRISOL(); });
  run.result_file_exists = dir.exists("VELM/CALOUT.PRN");
  if (run.result_file_exists) run.result_file = dir.read_file("VELM/CALOUT.PRN");
  return run;
}

TEST(FaultInjection, NoFaultRunsToTheEnd) {
  FaultHost host;
  const FaultRun run = run_with(host);
  EXPECT_EQ(run.result.exit_status, 1);
  const std::string record3 = "        1      2022   2459595     122.04166     122.03696 ";
  EXPECT_EQ(run.result.console_output,
            console_of(kRecord1) + console_of(kRecord2) + console_of(record3) + "\r\n");
  EXPECT_EQ(run.result.error_output, "\r\nExecution terminated : END BRISOL PROGRAM\r\n");
  EXPECT_EQ(run.result_file, file_of(kRecord1) + file_of(kRecord2) + file_of(record3));
}

// Each case: the fault, and where the run must end.
struct FaultCase {
  const char* name;
  Fault fault;
  int statement;  // 0: a routine report
  int number;
  // What the console and the result file hold at the end.
  std::string console;
  bool result_file_exists;
  std::string result_file;
};

class HostFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(HostFault, EndsWithItsReport) {
  const FaultCase& c = GetParam();
  FaultHost host;
  host.inject(c.fault);
  const FaultRun run = run_with(host);
  EXPECT_EQ(run.result.exit_status, 255);
  EXPECT_EQ(run.result.error_output,
            c.statement == 0 ? routine_report(c.number) : report(c.statement, c.number));
  EXPECT_EQ(run.result.console_output, c.console);
  EXPECT_EQ(run.result_file_exists, c.result_file_exists);
  EXPECT_EQ(run.result_file, c.result_file);
}

const std::string kNothing;
const std::string kFirstPass = console_of(kRecord1) + "\r\n";

INSTANTIATE_TEST_SUITE_P(
    Table, HostFault,
    ::testing::Values(
        // Start of run.
        FaultCase{"NoCoprocessor", {.call = HostCall::kHasCoprocessor}, 0, 4001, kNothing, false, ""},
        FaultCase{"MemoryNotGivenBack", {.call = HostCall::kGiveBackMemory}, 0, 3072, kNothing, false, ""},
        FaultCase{"VersionQuery", {.call = HostCall::kSystemVersion}, 0, 3079, kNothing, false, ""},
        FaultCase{"NoRecordBuffer", {.call = HostCall::kAllocate, .nth = 1}, 0, 3071, kNothing, false, ""},
        // Memory for the units: the buffer is allocation 1; then unit 12 and
        // its name, unit 13, its name and its path, the sample's path, and
        // the console unit.
        FaultCase{"UnitEntry17", {.call = HostCall::kAllocate, .nth = 2}, 17, 3000, kNothing, false, ""},
        FaultCase{"NameCopy17", {.call = HostCall::kAllocate, .nth = 3}, 17, 3000, kNothing, false, ""},
        FaultCase{"UnitEntry19", {.call = HostCall::kAllocate, .nth = 4}, 19, 3000, kNothing, false, ""},
        FaultCase{"Path19", {.call = HostCall::kAllocate, .nth = 6}, 19, 3035, kNothing, false, ""},
        FaultCase{"Path25", {.call = HostCall::kAllocate, .nth = 7}, 25, 3035, kNothing, true, ""},
        FaultCase{"ConsoleUnit36", {.call = HostCall::kAllocate, .nth = 8}, 36, 3000, kNothing, true, ""},
        // Creating the result file: create, close, open again.
        FaultCase{"Create19", {.call = HostCall::kCreateNew}, 19, 3012, kNothing, false, ""},
        FaultCase{"Close19", {.call = HostCall::kClose, .nth = 1}, 19, 3012, kNothing, true, ""},
        FaultCase{"Reopen19", {.call = HostCall::kOpenReadWrite, .nth = 1}, 19, 3012, kNothing, true, ""},
        FaultCase{"OpenSample25", {.call = HostCall::kOpenReadWrite, .nth = 2}, 25, 3012, kNothing, true, ""},
        // Reading: the position query, the look-ahead, the move.
        FaultCase{"Tell25", {.call = HostCall::kSeek, .nth = 1}, 25, 3087, kNothing, true, ""},
        FaultCase{"LookAhead25", {.call = HostCall::kRead, .nth = 1}, 25, 3087, kNothing, true, ""},
        FaultCase{"Move25", {.call = HostCall::kSeek, .nth = 2}, 25, 3087, kNothing, true, ""},
        FaultCase{"SecondRead25", {.call = HostCall::kRead, .nth = 2}, 25, 3087, kFirstPass, true,
                  file_of(kRecord1)},
        // Writing: console line start, console text, the result record.
        FaultCase{"LineStart36", {.call = HostCall::kWrite, .nth = 1, .handle = 1}, 36, 3032,
                  "\r\n", true, ""},
        FaultCase{"ShortLineStart36",
                  {.call = HostCall::kWrite, .nth = 1, .handle = 1, .short_count = 1}, 36, 3032,
                  "\r\r\n", true, ""},
        FaultCase{"ConsoleText36", {.call = HostCall::kWrite, .nth = 2, .handle = 1}, 36, 3033,
                  "\r\n\r\n", true, ""},
        FaultCase{"ResultRecord37", {.call = HostCall::kWrite, .nth = 3}, 37, 3033,
                  console_of(kRecord1) + "\r\n", true, ""},
        // A short write leaves no partial record in the file.
        FaultCase{"ShortResultRecord37", {.call = HostCall::kWrite, .nth = 3, .short_count = 10}, 37,
                  3033, console_of(kRecord1) + "\r\n", true, ""},
        FaultCase{"ShortSecondRecord37", {.call = HostCall::kWrite, .nth = 6, .short_count = 59}, 37,
                  3033, console_of(kRecord1) + console_of(kRecord2) + "\r\n", true,
                  file_of(kRecord1)}),
    [](const ::testing::TestParamInfo<FaultCase>& param_info) { return std::string(param_info.param.name); });

TEST(FaultInjection, AnOldVersionIsRefused) {
  FaultHost host;
  host.set_system_version(2, 9);
  EXPECT_EQ(run_with(host).result.error_output, routine_report(4002));
  FaultHost recent;
  recent.set_system_version(2, 10);
  EXPECT_EQ(run_with(recent).result.exit_status, 1);
}

TEST(FaultInjection, FailedReportWritesDoNotChangeTheEnding) {
  FaultHost host;
  host.inject({.call = HostCall::kWrite, .nth = 1, .handle = 2, .from_then_on = true});
  const FaultRun run = run_with(host, "");
  EXPECT_EQ(run.result.exit_status, 255);
  EXPECT_EQ(run.result.error_output, "");
  EXPECT_TRUE(run.result_file_exists);
}

TEST(FaultInjection, FailedEndTextWritesKeepStatusOne) {
  FaultHost host;
  host.inject({.call = HostCall::kWrite, .nth = 1, .handle = 2, .from_then_on = true});
  const FaultRun run = run_with(host, "        1     2022\r\n");
  EXPECT_EQ(run.result.exit_status, 1);
  EXPECT_EQ(run.result.error_output, "");
}

TEST(FaultInjection, AFailingCloseOfTheMessagesFileMakesItUnreadable) {
  TempDir dir;
  std::string messages = "2 header" + std::string(70, ' ') + "\r\n";
  messages += "2015 no sample. " + std::string(62, ' ') + "\r\n";
  dir.write_file("BRISOL.ERR", messages);
  for (const bool close_fails : {false, true}) {
    FaultHost host;
    host.set_environment({});
    if (close_fails) host.inject({.call = HostCall::kClose, .nth = 1});
    const InProcessResult result = run_in_process(dir.path(), host, [] { BRISOL(); });
    const std::string heading = "\r\nError at line 17 in BRISOL    Error number 2015";
    if (close_fails) {
      EXPECT_EQ(result.exit_status, 252);
      EXPECT_EQ(result.error_output, heading + "\r\nError in reading error messages file\r\n");
    } else {
      EXPECT_EQ(result.exit_status, 255);
      EXPECT_EQ(result.error_output, heading + "\r\n      no sample\r\n");
    }
  }
}

TEST(FaultInjection, TheCoprocessorReportUsesTheDefaultMessagesFile) {
  TempDir dir;
  const std::string pad(60, ' ');
  dir.write_file("BRISOL.ERR", "2 header" + pad + "          \r\n" + "4001 default file. " + pad.substr(1) + "\r\n");
  dir.write_file("other.err", "2 header" + pad + "          \r\n" + "4001 other file.   " + pad.substr(1) +
                                  "\r\n" + "3072 other file.   " + pad.substr(1) + "\r\n");
  for (const bool coprocessor : {false, true}) {
    FaultHost host;
    host.set_environment({"BRISOL.ERR=" + dir.path_of("other.err")});
    if (coprocessor) {
      // The other start-up errors find the file the environment names.
      host.inject({.call = HostCall::kGiveBackMemory});
    } else {
      host.inject({.call = HostCall::kHasCoprocessor});
    }
    const InProcessResult result = run_in_process(dir.path(), host, [] { runtime::start_of_run(); });
    EXPECT_EQ(result.exit_status, 255);
    EXPECT_EQ(result.error_output,
              coprocessor ? "\r\nError in BRISOL    Error number 3072\r\n      other file\r\n"
                          : "\r\nError in BRISOL    Error number 4001\r\n      default file\r\n");
  }
}

TEST(FaultInjection, TwentyOpenedUnitsFillTheHandleTable) {
  TempDir dir;
  FaultHost host;
  host.set_environment({});
  const InProcessResult result = run_in_process(dir.path(), host, [] {
    runtime::start_of_run();
    for (std::int32_t unit = 1; unit <= 21; ++unit) {
      const std::string name = "new" + std::to_string(unit) + ".dat";
      records::connect_statement(static_cast<std::uint16_t>(100 + unit), unit, name, "new",
                                 "formatted  ");
    }
  });
  EXPECT_EQ(result.exit_status, 255);
  EXPECT_EQ(result.error_output, report(121, 3038));
}

TEST(FaultInjection, KeywordsAndNamesOfAConnect) {
  const struct {
    const char* file;
    const char* status;
    const char* form;
    int number;
  } cases[] = {
      {"x.dat", "SCRATCH", "FORMATTED", 2009},
      {"x.dat", "NEW", "UNFORMATTED", 2008},
      {"   ", "NEW", "FORMATTED", 2014},
      {"", "OLD", "FORMATTED", 2016},
      {"missing.dat", "Old ", "formatted", 2015},
  };
  for (const auto& c : cases) {
    TempDir dir;
    FaultHost host;
    host.set_environment({});
    const InProcessResult result = run_in_process(dir.path(), host, [&] {
      runtime::start_of_run();
      records::connect_statement(5, 20, c.file, c.status, c.form);
    });
    EXPECT_EQ(result.error_output, report(5, c.number)) << c.status << " " << c.form;
  }
}

// What one more record costs: no memory, one look-ahead read, the position
// query and the move, and three writes: the console line start and text and
// the result record.
TEST(FaultInjection, ARecordCostsOnlyItsReadsAndWrites) {
  const auto calls_for = [](int records) {
    std::string sample;
    for (int r = 1; r < records; ++r) sample += "        1     2000\r\n";
    sample += "        1     2022\r\n";
    TempDir counts;
    FaultHost host;
    host.write_calls_at_end(counts.path_of("calls"));
    EXPECT_EQ(run_with(host, sample).result.exit_status, 1);
    return FaultHost::read_calls(counts.path_of("calls"));
  };
  const std::vector<int> one = calls_for(1);
  const std::vector<int> many = calls_for(101);
  ASSERT_EQ(one.size(), kHostCallKinds);
  ASSERT_EQ(many.size(), kHostCallKinds);
  const auto added = [&](HostCall kind) {
    const auto index = static_cast<std::size_t>(kind);
    return many[index] - one[index];
  };
  EXPECT_EQ(added(HostCall::kAllocate), 0);
  EXPECT_EQ(added(HostCall::kRelease), 0);
  EXPECT_EQ(added(HostCall::kRead), 100);
  EXPECT_EQ(added(HostCall::kSeek), 200);
  EXPECT_EQ(added(HostCall::kWrite), 300);
  EXPECT_EQ(added(HostCall::kEnvironmentEntry), 0);
  EXPECT_EQ(added(HostCall::kOpenReadWrite) + added(HostCall::kClose) + added(HostCall::kCreateNew) +
                added(HostCall::kFindRegularFile) + added(HostCall::kTruncate),
            0);
}

TEST(FaultInjection, AResultFileThatAppearsAfterTheExistenceTestIsLeftAlone) {
  TempDir dir;
  dir.write_file("VELM/CALTEST.PRN", kSample);
  dir.write_file("VELM/CALOUT.PRN", "precious");
  FaultHost host;
  host.set_environment({});
  // The second existence test, the result file's, does not see the file.
  host.inject({.call = HostCall::kFindRegularFile, .nth = 2});
  const InProcessResult result = run_in_process(dir.path(), host, [] { BRISOL(); });
  EXPECT_EQ(result.exit_status, 255);
  EXPECT_EQ(result.error_output, report(19, 3012));
  EXPECT_EQ(dir.read_file("VELM/CALOUT.PRN"), "precious");
}

TEST(Endings, AnEmptyEndTextEndsWithStatusZero) {
  TempDir dir;
  FaultHost host;
  const InProcessResult result = run_in_process(dir.path(), host, [] {
    runtime::start_of_run();
    runtime::open_console_line();
    runtime::stop_with_text("", 0);
  });
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.error_output, "");
  EXPECT_EQ(result.console_output, "\r\n");
}

const std::string kBreakMessage = "\r\nExecution terminated because of CTRL-BREAK\r\n";

// A break noticed while an ending writes its text cuts that text short: the
// break message follows what was written, and status 254 wins.
TEST(Endings, ABreakCutsTheEndTextOrAReportShort) {
  const struct {
    const char* sample;
    int nth_error_write;
    std::string error_output;
    std::string console_output;
  } cases[] = {
      // The end text: its prefix, the text, then the break.
      {"        1     2022\r\n", 2, "\r\nExecution terminated : END BRISOL PROGRAM" + kBreakMessage,
       console_of("        1      2022   2459595     122.04166     122.03696 ") + "\r\n"},
      // A report: its first line end, then the break.
      {"", 1, "\r\n" + kBreakMessage, ""},
  };
  for (const auto& c : cases) {
    FaultHost host;
    host.inject({.call = HostCall::kWrite,
                 .nth = c.nth_error_write,
                 .handle = host::kStandardError,
                 .then_raise = SIGINT});
    const FaultRun run = run_with(host, c.sample);
    EXPECT_EQ(run.result.exit_status, 254);
    EXPECT_EQ(run.result.error_output, c.error_output);
    EXPECT_EQ(run.result.console_output, c.console_output);
  }
}

}  // namespace
}  // namespace brisol::testing

// Whole runs of the program in a child process, on a system layer that
// fails the calls each case names: the faults a real run cannot easily
// produce.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "driver/brisol.h"
#include "records/units.h"
#include "runtime/console_line.h"
#include "runtime/start_of_run.h"
#include "runtime/stop_with_text.h"
#include "tests/support/fault_os.h"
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

FaultRun run_with(FaultOs& os, const std::string& sample = kSample) {
  TempDir dir;
  dir.write_file("VELM/CALTEST.PRN", sample);
  os.set_environment({});
  FaultRun run;
  run.result = run_in_process(dir.path(), os, [] { BRISOL(); });
  run.result_file_exists = dir.exists("VELM/CALOUT.PRN");
  if (run.result_file_exists) run.result_file = dir.read_file("VELM/CALOUT.PRN");
  return run;
}

TEST(FaultInjection, NoFaultRunsToTheEnd) {
  FaultOs os;
  const FaultRun run = run_with(os);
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
  std::vector<Fault> faults;
  int statement;  // 0: a routine report
  int number;
  // What the console and the result file hold at the end.
  std::string console;
  bool result_file_exists;
  std::string result_file;
};

// The case by its name, so that test lists name it and nothing else.
void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

class SystemFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(SystemFault, EndsWithItsReport) {
  const FaultCase& c = GetParam();
  FaultOs os;
  for (const Fault& fault : c.faults) os.inject(fault);
  const FaultRun run = run_with(os);
  EXPECT_EQ(run.result.exit_status, 255);
  EXPECT_EQ(run.result.error_output,
            c.statement == 0 ? routine_report(c.number) : report(c.statement, c.number));
  EXPECT_EQ(run.result.console_output, c.console);
  EXPECT_EQ(run.result_file_exists, c.result_file_exists);
  EXPECT_EQ(run.result_file, c.result_file);
}

const std::string kNothing;
const std::string kFirstPass = console_of(kRecord1) + "\r\n";

constexpr host::Descriptor kConsole = 1;

INSTANTIATE_TEST_SUITE_P(
    Table, SystemFault,
    ::testing::Values(
        // Start of run.
        FaultCase{"NoCoprocessor", {{.call = OsCall::kHasCoprocessor}}, 0, 4001, kNothing, false, ""},
        FaultCase{"MemoryNotGivenBack", {{.call = OsCall::kGiveBackMemory}}, 0, 3072, kNothing, false, ""},
        FaultCase{"VersionQuery", {{.call = OsCall::kSystemVersion}}, 0, 3079, kNothing, false, ""},
        FaultCase{"NoRecordBuffer", {{.call = OsCall::kAllocate, .nth = 1}}, 0, 3071, kNothing, false, ""},
        // Memory for the units: the buffer is allocation 1; then unit 12
        // and its name, the host's path of the sample for its existence
        // test, and unit 13.
        FaultCase{"UnitEntry17", {{.call = OsCall::kAllocate, .nth = 2}}, 17, 3000, kNothing, false, ""},
        FaultCase{"NameCopy17", {{.call = OsCall::kAllocate, .nth = 3}}, 17, 3000, kNothing, false, ""},
        FaultCase{"HostPath17", {{.call = OsCall::kAllocate, .nth = 4}}, 17, 2015, kNothing, false, ""},
        FaultCase{"UnitEntry19", {{.call = OsCall::kAllocate, .nth = 5}}, 19, 3000, kNothing, false, ""},
        // Creating the result file; its close and reopen make no system
        // call (see TheResultFileIsReopenedThroughItsCreation), so the
        // second open is the sample's.
        FaultCase{"Create19", {{.call = OsCall::kOpen, .nth = 1}}, 19, 3012, kNothing, false, ""},
        FaultCase{"OpenSample25", {{.call = OsCall::kOpen, .nth = 2}}, 25, 3012, kNothing, true, ""},
        // Reading: the first fill of the read cache.
        FaultCase{"LookAhead25", {{.call = OsCall::kReadAt, .nth = 1}}, 25, 3087, kNothing, true, ""},
        // Writing: console line start, console text, the result record.
        FaultCase{"LineStart36", {{.call = OsCall::kWrite, .nth = 1, .descriptor = kConsole}}, 36,
                  3032, "\r\n", true, ""},
        // A short write is followed by one for the rest; when that fails,
        // the write has failed.
        FaultCase{"ShortLineStart36",
                  {{.call = OsCall::kWrite, .nth = 1, .descriptor = kConsole, .short_count = 1},
                   {.call = OsCall::kWrite, .nth = 2, .descriptor = kConsole}},
                  36, 3032, "\r\r\n", true, ""},
        FaultCase{"ConsoleText36", {{.call = OsCall::kWrite, .nth = 2, .descriptor = kConsole}}, 36,
                  3033, "\r\n\r\n", true, ""},
        FaultCase{"ResultRecord37", {{.call = OsCall::kWrite, .nth = 3}}, 37, 3033,
                  console_of(kRecord1) + "\r\n", true, ""},
        // A record that reached the file only in part is cut off again.
        FaultCase{"ShortResultRecord37",
                  {{.call = OsCall::kWrite, .nth = 3, .short_count = 10},
                   {.call = OsCall::kWrite, .nth = 4}},
                  37, 3033, console_of(kRecord1) + "\r\n", true, ""},
        FaultCase{"ShortSecondRecord37",
                  {{.call = OsCall::kWrite, .nth = 6, .short_count = 59},
                   {.call = OsCall::kWrite, .nth = 7}},
                  37, 3033, console_of(kRecord1) + console_of(kRecord2) + "\r\n", true,
                  file_of(kRecord1)}),
    [](const ::testing::TestParamInfo<FaultCase>& param_info) { return std::string(param_info.param.name); });

// The result file is created, closed and opened again at statement 19;
// the close keeps the descriptor of the creation and the reopen takes it
// up again: neither is a system call, so no failing close or open can
// refuse the run its own new file, and no file put under its name in
// between is written instead.
TEST(FaultInjection, TheResultFileIsReopenedThroughItsCreation) {
  TempDir counts;
  FaultOs os;
  os.write_calls_at_end(counts.path_of("calls"));
  os.inject({.call = OsCall::kClose, .from_then_on = true});
  const FaultRun run = run_with(os);
  EXPECT_EQ(run.result.exit_status, 1);
  EXPECT_EQ(run.result_file, file_of(kRecord1) + file_of(kRecord2) +
                                 file_of("        1      2022   2459595     122.04166     122.03696 "));
  int opens_at_19 = 0;
  for (const RecordedCall& call : FaultOs::read_calls(counts.path_of("calls"))) {
    if (call.statement != 19) continue;
    EXPECT_NE(call.call, OsCall::kClose);
    EXPECT_NE(call.call, OsCall::kDuplicateOffStandardStreams);
    opens_at_19 += call.call == OsCall::kOpen ? 1 : 0;
  }
  EXPECT_EQ(opens_at_19, 1);
}

TEST(FaultInjection, AnOldVersionIsRefused) {
  FaultOs os;
  os.set_system_version(2, 9);
  EXPECT_EQ(run_with(os).result.error_output, routine_report(4002));
  FaultOs recent;
  recent.set_system_version(2, 10);
  EXPECT_EQ(run_with(recent).result.exit_status, 1);
}

TEST(FaultInjection, FailedReportWritesDoNotChangeTheEnding) {
  FaultOs os;
  os.inject({.call = OsCall::kWrite, .nth = 1, .descriptor = 2, .from_then_on = true});
  const FaultRun run = run_with(os, "");
  EXPECT_EQ(run.result.exit_status, 255);
  EXPECT_EQ(run.result.error_output, "");
  EXPECT_TRUE(run.result_file_exists);
}

TEST(FaultInjection, FailedEndTextWritesKeepStatusOne) {
  FaultOs os;
  os.inject({.call = OsCall::kWrite, .nth = 1, .descriptor = 2, .from_then_on = true});
  const FaultRun run = run_with(os, "        1     2022\r\n");
  EXPECT_EQ(run.result.exit_status, 1);
  EXPECT_EQ(run.result.error_output, "");
}

TEST(FaultInjection, AFailingCloseOfTheMessagesFileMakesItUnreadable) {
  TempDir dir;
  std::string messages = "2 header" + std::string(70, ' ') + "\r\n";
  messages += "2015 no sample. " + std::string(62, ' ') + "\r\n";
  dir.write_file("BRISOL.ERR", messages);
  for (const bool close_fails : {false, true}) {
    FaultOs os;
    os.set_environment({});
    if (close_fails) os.inject({.call = OsCall::kClose, .nth = 1});
    const InProcessResult result = run_in_process(dir.path(), os, [] { BRISOL(); });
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
    FaultOs os;
    os.set_environment({"BRISOL.ERR=" + dir.path_of("other.err")});
    if (coprocessor) {
      // The other start-up errors find the file the environment names.
      os.inject({.call = OsCall::kGiveBackMemory});
    } else {
      os.inject({.call = OsCall::kHasCoprocessor});
    }
    const InProcessResult result = run_in_process(dir.path(), os, [] { runtime::start_of_run(); });
    EXPECT_EQ(result.exit_status, 255);
    EXPECT_EQ(result.error_output,
              coprocessor ? "\r\nError in BRISOL    Error number 3072\r\n      other file\r\n"
                          : "\r\nError in BRISOL    Error number 4001\r\n      default file\r\n");
  }
}

TEST(FaultInjection, TwentyOpenedUnitsFillTheHandleTable) {
  TempDir dir;
  FaultOs os;
  os.set_environment({});
  const InProcessResult result = run_in_process(dir.path(), os, [] {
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
    FaultOs os;
    os.set_environment({});
    const InProcessResult result = run_in_process(dir.path(), os, [&] {
      runtime::start_of_run();
      records::connect_statement(5, 20, c.file, c.status, c.form);
    });
    EXPECT_EQ(result.error_output, report(5, c.number)) << c.status << " " << c.form;
  }
}

// What one more record costs: no memory and three writes, the console line
// start and text and the result record; its reads come from the read cache,
// which one read of the system fills for a hundred records.
TEST(FaultInjection, ARecordCostsOnlyItsWrites) {
  const auto calls_for = [](int records) {
    std::string sample;
    for (int r = 1; r < records; ++r) sample += "        1     2000\r\n";
    sample += "        1     2022\r\n";
    TempDir counts;
    FaultOs os;
    os.write_calls_at_end(counts.path_of("calls"));
    EXPECT_EQ(run_with(os, sample).result.exit_status, 1);
    std::vector<int> per_kind(kOsCallKinds, 0);
    for (const RecordedCall& call : FaultOs::read_calls(counts.path_of("calls"))) {
      ++per_kind[static_cast<std::size_t>(call.call)];
    }
    return per_kind;
  };
  const std::vector<int> one = calls_for(1);
  const std::vector<int> many = calls_for(101);
  ASSERT_GT(one[static_cast<std::size_t>(OsCall::kExit)], 0);
  for (std::size_t kind = 0; kind < kOsCallKinds; ++kind) {
    const int added = many[kind] - one[kind];
    const auto call = static_cast<OsCall>(kind);
    // The standard streams' descriptors are asked for once, when the layer
    // is put in place, not for each write.
    const int expected = call == OsCall::kWrite ? 300 : 0;
    EXPECT_EQ(added, expected) << call_name(call);
  }
}

// A run looks at the environment a fixed number of times, whatever its
// size: 100,000 entries cost one walk each time, as 10 do.
TEST(FaultInjection, ARunWalksTheEnvironmentAFixedNumberOfTimes) {
  const auto calls_with = [](int entries) {
    std::vector<std::string> environment;
    for (int i = 0; i < entries; ++i) environment.push_back("ENTRY" + std::to_string(i) + "=value");
    TempDir dir;
    dir.write_file("VELM/CALTEST.PRN", "        1     2022\r\n");
    TempDir counts;
    FaultOs os;
    os.set_environment(environment);
    os.write_calls_at_end(counts.path_of("calls"));
    EXPECT_EQ(run_in_process(dir.path(), os, [] { BRISOL(); }).exit_status, 1);
    return FaultOs::read_calls(counts.path_of("calls"));
  };
  const std::vector<RecordedCall> few = calls_with(10);
  const std::vector<RecordedCall> many = calls_with(100000);
  ASSERT_EQ(few.size(), many.size());
  int walks = 0;
  for (std::size_t i = 0; i < few.size(); ++i) {
    EXPECT_EQ(few[i].call, many[i].call) << "call " << i;
    walks += few[i].call == OsCall::kEnvironment ? 1 : 0;
  }
  EXPECT_GT(walks, 0);
}

// A question is answered before anything else of the run: it makes no call
// but the command tail, one write to standard output (and the write of the
// rest of a short one) and the exit, however the sample and the environment
// are. An answer that is not written whole ends with 74 instead of 0.
TEST(FaultInjection, AQuestionMakesNoCallButItsAnswer) {
  const std::string answer = "brisol " BRISOL_PROJECT_VERSION "\n";
  const struct {
    const char* name;
    std::vector<Fault> faults;
    int status;
    std::string console;
    std::vector<std::string> calls;
  } cases[] = {
      {"write goes through", {}, 0, answer, {"command_tail", "write", "exit"}},
      {"write fails", {{.call = OsCall::kWrite}}, 74, "", {"command_tail", "write", "exit"}},
      {"write comes out short, the rest goes through",
       {{.call = OsCall::kWrite, .short_count = 5}},
       0,
       answer,
       {"command_tail", "write", "write", "exit"}},
      {"write comes out short, the rest fails",
       {{.call = OsCall::kWrite, .short_count = 5}, {.call = OsCall::kWrite, .nth = 2}},
       74,
       answer.substr(0, 5),
       {"command_tail", "write", "write", "exit"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.write_file("VELM/CALTEST.PRN", kSample);
    dir.write_file("BRISOL.ERR", "");
    TempDir counts;
    FaultOs os;
    os.set_environment({"BRISOL.ERR=" + dir.path_of("BRISOL.ERR")});
    os.set_command_tail(" --version");
    for (const Fault& fault : c.faults) os.inject(fault);
    os.write_calls_at_end(counts.path_of("calls"));
    const InProcessResult result = run_in_process(dir.path(), os, [] { BRISOL(); });
    EXPECT_EQ(result.exit_status, c.status);
    EXPECT_EQ(result.console_output, c.console);
    EXPECT_EQ(result.error_output, "");
    std::vector<std::string> calls;
    for (const RecordedCall& call : FaultOs::read_calls(counts.path_of("calls"))) {
      // Asked when the layer is put in place; no system call.
      if (call.call != OsCall::kStandardStream) calls.emplace_back(call_name(call.call));
    }
    EXPECT_EQ(calls, c.calls);
    EXPECT_FALSE(dir.exists("VELM/CALOUT.PRN"));
  }
}

TEST(FaultInjection, AResultFileThatAppearsAfterTheExistenceTestIsLeftAlone) {
  TempDir dir;
  dir.write_file("VELM/CALTEST.PRN", kSample);
  dir.write_file("VELM/CALOUT.PRN", "precious");
  FaultOs os;
  os.set_environment({});
  // The second existence test, the result file's, does not see the file.
  os.inject({.call = OsCall::kStatus, .nth = 2});
  const InProcessResult result = run_in_process(dir.path(), os, [] { BRISOL(); });
  EXPECT_EQ(result.exit_status, 255);
  EXPECT_EQ(result.error_output, report(19, 3012));
  EXPECT_EQ(dir.read_file("VELM/CALOUT.PRN"), "precious");
}

TEST(Endings, AnEmptyEndTextEndsWithStatusZero) {
  TempDir dir;
  FaultOs os;
  const InProcessResult result = run_in_process(dir.path(), os, [] {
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
    FaultOs os;
    os.inject({.call = OsCall::kWrite,
                 .nth = c.nth_error_write,
                 .descriptor = 2,
                 .then_raise = SIGINT});
    const FaultRun run = run_with(os, c.sample);
    EXPECT_EQ(run.result.exit_status, 254);
    EXPECT_EQ(run.result.error_output, c.error_output);
    EXPECT_EQ(run.result.console_output, c.console_output);
  }
}

}  // namespace
}  // namespace brisol::testing

// The messages file installed with the program: where the usual places hold
// nothing of its name, a report reads the copy of the installation the
// program belongs to. Each run is the whole program in a forked child whose
// system layer says the program is <tree>/bin/brisol; the sample is
// missing, so every run ends with the report of statement 17.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "driver/brisol.h"
#include "tests/support/expected_output.h"
#include "tests/support/fault_os.h"
#include "tests/support/in_process_run.h"
#include "tests/support/temp_dir.h"

namespace brisol::testing {
namespace {

// A messages file whose record for 2015 reads `text`.
std::string messages_saying(const std::string& text) {
  std::string header = "2 messages|";
  std::string record = "2015 " + text + "|";
  header.resize(78, ' ');
  record.resize(78, ' ');
  return header + "\r\n" + record + "\r\n";
}

enum class Here : std::uint8_t { kNothing, kFile, kEmptyFile, kDirectory, kFifo };
enum class Installed : std::uint8_t { kCopy, kEmptyCopy, kNone };

struct LookupCase {
  const char* name;
  Here current_directory;         // what BRISOL.ERR is in the current directory
  std::vector<std::string> environment;  // "@" is the run's directory
  Installed installed;
  MessageLine message;
};

class InstalledMessagesTest : public ::testing::TestWithParam<LookupCase> {};

void PrintTo(const LookupCase& c, std::ostream* out) { *out << c.name; }

TEST_P(InstalledMessagesTest, ReportFindsItsMessageLine) {
  const LookupCase& c = GetParam();
  TempDir dir;
  TempDir tree;
  tree.make_directory("bin");
  if (c.installed == Installed::kCopy) {
    tree.write_file("share/brisol/BRISOL.ERR", messages_saying("installed copy."));
  } else if (c.installed == Installed::kEmptyCopy) {
    tree.write_file("share/brisol/BRISOL.ERR", "");
  }
  switch (c.current_directory) {
    case Here::kNothing: break;
    case Here::kFile: dir.write_file("BRISOL.ERR", messages_saying("current directory.")); break;
    case Here::kEmptyFile: dir.write_file("BRISOL.ERR", ""); break;
    case Here::kDirectory: dir.make_directory("BRISOL.ERR"); break;
    case Here::kFifo: ASSERT_EQ(::mkfifo(dir.path_of("BRISOL.ERR").c_str(), 0666), 0); break;
  }
  dir.write_file("named/messages", messages_saying("named file."));

  FaultOs os;
  std::vector<std::string> environment;
  for (std::string entry : c.environment) {
    const std::size_t at = entry.find('@');
    if (at != std::string::npos) entry.replace(at, 1, dir.path());
    environment.push_back(entry);
  }
  os.set_environment(environment);
  os.set_program_file(tree.path_of("bin/brisol"));
  const InProcessResult result = run_in_process(dir.path(), os, [] { BRISOL(); });
  EXPECT_EQ(result.exit_status, c.message.exit_status());
  EXPECT_EQ(result.error_output, line_report_bytes(17, 2015, c.message));
  EXPECT_EQ(result.console_output, "");
}

const MessageLine kInstalled = MessageLine::of("installed copy.");

INSTANTIATE_TEST_SUITE_P(
    Lookup, InstalledMessagesTest,
    ::testing::Values(
        LookupCase{"NothingElsewhere", Here::kNothing, {}, Installed::kCopy, kInstalled},
        LookupCase{"EntryNamesNothing", Here::kFile, {"BRISOL.ERR=@/named/none"},
                   Installed::kCopy, kInstalled},
        LookupCase{"EntryOnADriveThatDoesNotExist", Here::kNothing,
                   {"BRISOL.ERR=d:\\messages"}, Installed::kCopy, kInstalled},
        // The usual places come first.
        LookupCase{"CurrentDirectoryFirst", Here::kFile, {}, Installed::kCopy,
                   MessageLine::of("current directory.")},
        LookupCase{"EntryFirst", Here::kNothing, {"BRISOL.ERR=@/named/messages"},
                   Installed::kCopy, MessageLine::of("named file.")},
        // Something of the name that cannot serve is not passed over.
        LookupCase{"UnreadableFileHere", Here::kEmptyFile, {}, Installed::kCopy,
                   MessageLine::unreadable()},
        LookupCase{"DirectoryHere", Here::kDirectory, {}, Installed::kCopy, MessageLine::none()},
        LookupCase{"FifoHere", Here::kFifo, {}, Installed::kCopy, MessageLine::none()},
        LookupCase{"EntryNamesADirectory", Here::kNothing, {"BRISOL.ERR=@/named"},
                   Installed::kCopy, MessageLine::none()},
        // The installed copy is read by the same rules.
        LookupCase{"UnreadableCopy", Here::kNothing, {}, Installed::kEmptyCopy,
                   MessageLine::unreadable()},
        // A program with no copy beside it reports as it always has.
        LookupCase{"NoCopy", Here::kNothing, {}, Installed::kNone, MessageLine::none()}),
    [](const ::testing::TestParamInfo<LookupCase>& param_info) {
      return std::string(param_info.param.name);
    });

// When the system cannot tell where the program is, or refuses memory for
// its path, there is no installed copy: the report goes without a message
// line.
TEST(InstalledMessagesFaults, NoProgramPathNoCopy) {
  TempDir tree;
  tree.write_file("share/brisol/BRISOL.ERR", messages_saying("installed copy."));
  tree.make_directory("bin");
  // The allocations of the report: the host's path of BRISOL.ERR, then the
  // program's path and the path of the copy.
  for (const Fault& fault : {Fault{.call = OsCall::kProgramFile},
                             Fault{.call = OsCall::kAllocate, .nth = 7},
                             Fault{.call = OsCall::kAllocate, .nth = 8}}) {
    SCOPED_TRACE(call_name(fault.call) + std::string(" #") + std::to_string(fault.nth));
    TempDir dir;
    FaultOs os;
    os.set_environment({});
    os.set_program_file(tree.path_of("bin/brisol"));
    os.inject(fault);
    const InProcessResult result = run_in_process(dir.path(), os, [] { BRISOL(); });
    EXPECT_EQ(result.exit_status, 255);
    EXPECT_EQ(result.error_output, line_report_bytes(17, 2015, MessageLine::none()));
  }
}

// The program's own path is asked for only by a report that found nothing
// of the messages file's name: never by a run that ends normally.
TEST(InstalledMessagesFaults, OnlyAReportWithoutMessagesFileAsksWhereTheProgramIs) {
  const auto program_file_calls = [](const std::string& sample, bool messages_here) {
    TempDir dir;
    dir.write_file("VELM/CALTEST.PRN", sample);
    if (messages_here) dir.write_file("BRISOL.ERR", messages_saying("here."));
    FaultOs os;
    os.set_environment({});
    TempDir counts;
    os.write_calls_at_end(counts.path_of("calls"));
    (void)run_in_process(dir.path(), os, [] { BRISOL(); });
    int calls = 0;
    for (const RecordedCall& call : FaultOs::read_calls(counts.path_of("calls"))) {
      calls += call.call == OsCall::kProgramFile ? 1 : 0;
    }
    return calls;
  };
  const std::string normal_end = "        1     2022\r\n";
  const std::string end_of_file = "        1     2000\r\n";
  EXPECT_EQ(program_file_calls(normal_end, false), 0);
  EXPECT_EQ(program_file_calls(end_of_file, true), 0);
  EXPECT_EQ(program_file_calls(end_of_file, false), 1);
}

}  // namespace
}  // namespace brisol::testing

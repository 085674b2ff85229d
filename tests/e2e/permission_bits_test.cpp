// Runs of the built program as a user whom permission bits bind: a umask
// that takes the owner's own bits from the new result file, a sample the
// user may not read, a drive directory the user may not write, a messages
// file the user may not open. Root passes every such check, so these cases
// are skipped when the tests run as root (CI runs them once more as an
// ordinary user).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "tests/e2e/program_test.h"

namespace brisol::testing {
namespace {

class PermissionBitsTest : public ProgramTest {
 protected:
  void SetUp() override {
    if (::geteuid() == 0) GTEST_SKIP() << "root is not bound by permission bits";
  }

  void chmod(std::string_view relpath, mode_t mode) const {
    ASSERT_EQ(::chmod(dir_.path_of(relpath).c_str(), mode), 0) << relpath;
  }
};

// The result file comes out without its owner's read or write bit, or both;
// the run still writes every record to it through the descriptor it created
// the file with, and ends normally.
TEST_F(PermissionBitsTest, AUmaskThatTakesTheOwnersBitsStillLetsTheRunWriteItsResultFile) {
  for (const mode_t mask : {0444U, 0400U, 0200U, 0577U}) {
    SCOPED_TRACE("umask 0" + std::to_string(mask / 64) + std::to_string(mask / 8 % 8) +
                 std::to_string(mask % 8));
    const TempDir drive;
    drive.write_file(kSamplePath, sample_line(1, 2000) + sample_line(1, 2022));
    RunOptions run_options = options();
    run_options.working_directory = drive.path();
    run_options.umask = mask;
    const RunResult result = run(run_options);
    struct stat status {};
    ASSERT_EQ(::stat(drive.path_of(kResultPath).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777U, 0666U & ~mask);
    // Readable again for the comparison.
    ASSERT_EQ(::chmod(drive.path_of(kResultPath).c_str(), 0600), 0);
    ExpectedRun expected;
    expected.pass(1, 2000).pass(1, 2022);
    expect_streams(drive, result, expected.normal_end());
  }
}

// A sample with a write bit but no read bit for the user passes the
// existence test and the read-only rule; its open at the first read fails.
TEST_F(PermissionBitsTest, ASampleTheUserCannotReadFailsAtItsFirstRead) {
  write_sample(sample_line(1, 2022));
  chmod(kSamplePath, 0200);
  expect_run(run(), ExpectedRun{}.line_report(25, 3012, MessageLine::none()));
}

// The directory of the result file takes no new entry from the user: the
// create fails and no result file appears.
TEST_F(PermissionBitsTest, AResultDirectoryTheUserCannotWriteFailsTheCreate) {
  write_sample(sample_line(1, 2022));
  chmod("VELM", 0555);
  const RunResult result = run();
  chmod("VELM", 0755);
  expect_run_without_result_file(result, ExpectedRun{}.line_report(19, 3012, MessageLine::none()));
}

// A messages file that the user cannot open is as good as none: the report
// has no message line, and the exit status stays 255.
TEST_F(PermissionBitsTest, AMessagesFileTheUserCannotOpenGivesTheReportWithoutItsLine) {
  install_messages_file();
  chmod("BRISOL.ERR", 0200);
  expect_run_without_result_file(run(), ExpectedRun{}.line_report(17, 2015, MessageLine::none()));
}

// A messages file in a folder that the user may not search is something of
// the name that cannot be read, not nothing: the report goes without its
// message line, even where an installed copy could have given one.
TEST_F(PermissionBitsTest, AMessagesFolderTheUserCannotSearchGivesTheReportWithoutItsLine) {
  const TempDir tree;
  RunOptions run_options = options();
  run_options.program = install_program_at(tree.path());
  dir_.write_file("locked/BRISOL.ERR", source_file("data/BRISOL.ERR"));
  chmod("locked", 0600);
  run_options.environment.push_back("BRISOL.ERR=" + dir_.path_of("locked/BRISOL.ERR"));
  expect_run_without_result_file(run(run_options),
                                 ExpectedRun{}.line_report(17, 2015, MessageLine::none()));
}

}  // namespace
}  // namespace brisol::testing

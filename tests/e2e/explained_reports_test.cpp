// What a user reads when a run fails: each report a real run on this system
// can give, brought about by its usual cause, explained by the messages file
// as it is installed. The program is copied into <prefix>/bin and the
// shipped data/BRISOL.ERR into <prefix>/share/brisol, where the program
// looks for it when its current directory holds none, so each line below is
// the one a user of the installed program sees, byte for byte.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/program_test.h"
#include "tests/support/sanitizer.h"

namespace brisol::testing {
namespace {

// A run that needs more than a directory of its own.
enum class Needs : std::uint8_t {
  kNothing,
  kPermissionBits,  // a refusal that only binds a user who is not root
  kAddressSpace,    // a memory limit, which the address sanitizer's runtime cannot live under
};

struct ExplainedCase {
  const char* name;
  // Makes the cause in the run's directory (drive C) and sets the run.
  std::function<void(const TempDir& drive, RunOptions& run)> arrange;
  int statement;  // 0: the report of start of run, which names no line
  int error_number;
  const char* explanation;  // the line below the heading, without its six blanks
  Needs needs = Needs::kNothing;
};

// The sample a printf "...\n" writes: every line ends with LF alone.
std::string lf_lines(int count) {
  std::string bytes;
  for (int i = 0; i < count; ++i) bytes += "        1      2000\n";
  return bytes;
}

// An environment entry that names the sample file for the run.
std::string sample_named(const std::string& path) { return "c:\\VELM\\CALTEST.PRN=" + path; }

class ExplainedReportsTest : public ::testing::TestWithParam<ExplainedCase> {
 protected:
  // The installation every case runs: the program and its messages file.
  static void SetUpTestSuite() {
    prefix_ = new TempDir;
    const std::string built = program_under_test();
    prefix_->make_directory("bin");
    std::filesystem::copy_file(built, prefix_->path_of("bin/brisol"));
    ::chmod(prefix_->path_of("bin/brisol").c_str(), 0755);
    prefix_->write_file("share/brisol/BRISOL.ERR", source_file("data/BRISOL.ERR"));
  }
  static void TearDownTestSuite() {
    delete prefix_;
    prefix_ = nullptr;
  }

  static RunOptions options_in(const TempDir& drive) {
    RunOptions run;
    run.program = prefix_->path_of("bin/brisol");
    run.working_directory = drive.path();
    return run;
  }

  static TempDir* prefix_;
};

TempDir* ExplainedReportsTest::prefix_ = nullptr;

void PrintTo(const ExplainedCase& c, std::ostream* out) { *out << c.name; }

TEST_P(ExplainedReportsTest, ReportShowsTheLineThatExplainsItsCause) {
  const ExplainedCase& c = GetParam();
  if (c.needs == Needs::kPermissionBits && ::geteuid() == 0) {
    GTEST_SKIP() << "root is not bound by permission bits";
  }
  if (c.needs == Needs::kAddressSpace && kAddressSanitizer) {
    GTEST_SKIP() << "the address sanitizer needs more address space";
  }
  const TempDir drive;
  RunOptions run = options_in(drive);
  c.arrange(drive, run);
  const RunResult result = run_program(run);
  // A folder made read-only for the run is given back, so it can be removed.
  if (drive.exists("VELM")) ::chmod(drive.path_of("VELM").c_str(), 0755);

  const MessageLine line = MessageLine::of(c.explanation);
  EXPECT_EQ(result.status, 255);
  EXPECT_TRUE(same_bytes(result.errors, c.statement == 0
                                            ? routine_report_bytes(c.error_number, line)
                                            : line_report_bytes(c.statement, c.error_number, line)));
}

const std::string kOneRecord = sample_line(1, 2000);

INSTANTIATE_TEST_SUITE_P(
    Causes, ExplainedReportsTest,
    ::testing::Values(
        ExplainedCase{"NoSample", [](const TempDir&, RunOptions&) {}, 17, 2015,
                      R"(No c:\VELM\CALTEST.PRN (C: is BRISOL_DRIVE_C, or . on POSIX): create it.)"},
        ExplainedCase{"NoSampleInTheDriveFolder",
                      [](const TempDir& drive, RunOptions& run) {
                        drive.write_file("VELM/CALTEST.PRN", kOneRecord);
                        drive.make_directory("c");
                        run.environment.push_back("BRISOL_DRIVE_C=" + drive.path_of("c"));
                      },
                      17, 2015,
                      R"(No c:\VELM\CALTEST.PRN (C: is BRISOL_DRIVE_C, or . on POSIX): create it.)"},
        // The run that failed on the LF sample had created the result file:
        // the mended sample meets it.
        ExplainedCase{"ResultFileLeftByAFailedRun",
                      [](const TempDir& drive, RunOptions& run) {
                        drive.write_file(kSamplePath, lf_lines(3));
                        ASSERT_EQ(run_program(run).status, 255);
                        ASSERT_TRUE(drive.exists(kResultPath));
                        drive.write_file(kSamplePath, sample_line(1, 2022));
                      },
                      19, 2013,
                      R"(c:\VELM\CALOUT.PRN exists (a failed run leaves it): delete it and rerun.)"},
        ExplainedCase{"NoVelmFolderForTheResult",
                      [](const TempDir& drive, RunOptions& run) {
                        drive.write_file("elsewhere/CALTEST.PRN", sample_line(1, 2022));
                        run.environment.push_back(sample_named(drive.path_of("elsewhere/CALTEST.PRN")));
                      },
                      19, 3012,
                      R"(Line 19: make c:\VELM exist and writable; 25: make the sample writable.)"},
        ExplainedCase{"VelmFolderNotWritable",
                      [](const TempDir& drive, RunOptions&) {
                        drive.write_file(kSamplePath, sample_line(1, 2022));
                        ASSERT_EQ(::chmod(drive.path_of("VELM").c_str(), 0555), 0);
                      },
                      19, 3012,
                      R"(Line 19: make c:\VELM exist and writable; 25: make the sample writable.)",
                      Needs::kPermissionBits},
        // The example of an installation, read where it lies: readable, but
        // without a write bit, which makes it read-only even for root.
        ExplainedCase{"InstalledExampleReadInPlace",
                      [](const TempDir& drive, RunOptions& run) {
                        drive.make_directory("VELM");
                        const std::string example = "share/doc/brisol/examples/VELM/CALTEST.PRN";
                        drive.write_file(example, sample_line(1, 2022));
                        ASSERT_EQ(::chmod(drive.path_of(example).c_str(), 0444), 0);
                        run.environment.push_back(sample_named(drive.path_of(example)));
                      },
                      25, 3012,
                      R"(Line 19: make c:\VELM exist and writable; 25: make the sample writable.)"},
        ExplainedCase{"LfLineEnds",
                      [](const TempDir& drive, RunOptions&) {
                        drive.write_file(kSamplePath,
                                         "        1      2000\n        6      2021\n        1      2022\n");
                      },
                      25, 3023,
                      "The sample ends inside a record: end every line with CR LF, not LF."},
        ExplainedCase{"LfLineEndsPastTheRecordSize",
                      [](const TempDir& drive, RunOptions&) {
                        drive.write_file(kSamplePath, lf_lines(60));
                      },
                      25, 3024,
                      "Sample line over /R (default 1024): end lines with CR LF or raise /R."},
        ExplainedCase{"NoYearOf2022",
                      [](const TempDir& drive, RunOptions&) { drive.write_file(kSamplePath, kOneRecord); },
                      25, -1,
                      "The sample ended before a YEAR of 2022 or later: add such a record last."},
        ExplainedCase{"CtrlZEndsTheSample",
                      [](const TempDir& drive, RunOptions&) {
                        drive.write_file(kSamplePath, kOneRecord + "\x1a" + sample_line(1, 2022));
                      },
                      25, -1,
                      "The sample ended before a YEAR of 2022 or later: add such a record last."},
        ExplainedCase{"LetterInAField",
                      [](const TempDir& drive, RunOptions&) {
                        drive.write_file(kSamplePath, "      jan      2000\r\n");
                      },
                      25, 2514,
                      "Bad character in MONTH (cols 1-9) or YEAR (10-18): use digits, blanks."},
        ExplainedCase{"SignAtTheFieldEnd",
                      [](const TempDir& drive, RunOptions&) {
                        drive.write_file(kSamplePath, "        -      2000\r\n");
                      },
                      25, 2530,
                      "A MONTH or YEAR field ends with its sign: put the digits after the sign."},
        ExplainedCase{"FieldBeginsBeyondASmallRecordSize",
                      [](const TempDir& drive, RunOptions& run) {
                        drive.write_file(kSamplePath, kOneRecord);
                        run.arguments = {"/R", "9"};
                      },
                      36, 2532, "A result field starts beyond the record buffer: use /R 57 or more."},
        ExplainedCase{"FieldEndsBeyondASmallRecordSize",
                      [](const TempDir& drive, RunOptions& run) {
                        drive.write_file(kSamplePath, kOneRecord);
                        run.arguments = {"/R", "56"};
                      },
                      36, 2504, "A result field ends beyond the record buffer: use /R 57 or more."},
        ExplainedCase{"StandardOutputClosed",
                      [](const TempDir& drive, RunOptions& run) {
                        drive.write_file(kSamplePath, kOneRecord);
                        run.console = ConsoleMode::kClosed;
                      },
                      36, 3032, "The console output cannot be written: check where it is redirected."},
        ExplainedCase{"ResultFileAtTheFileSizeLimit",
                      [](const TempDir& drive, RunOptions& run) {
                        // 40 result records are 2400 bytes; the captured
                        // console, one byte shorter a record, stays below.
                        std::string sample;
                        for (int i = 0; i < 50; ++i) sample += kOneRecord;
                        drive.write_file(kSamplePath, sample + sample_line(1, 2022));
                        run.file_size_limit = 2430;
                      },
                      37, 3033,
                      R"(Line 36: check where output goes; 37: free space for c:\VELM\CALOUT.PRN.)"},
        ExplainedCase{"RecordSizeZero",
                      [](const TempDir& drive, RunOptions& run) {
                        drive.write_file(kSamplePath, sample_line(1, 2022));
                        run.arguments = {"/R", "0"};
                      },
                      0, 3070, "The /R record buffer size is 0 or too large: use 1 to 2147483649."},
        ExplainedCase{"RecordSizeBeyondTheMemory",
                      [](const TempDir& drive, RunOptions& run) {
                        drive.write_file(kSamplePath, sample_line(1, 2022));
                        run.arguments = {"/R", "2000000000"};
                        run.address_space_limit = rlim_t{512} << 20;
                      },
                      0, 3071, "No memory for the record buffer: use a smaller /R value.",
                      Needs::kAddressSpace}),
    [](const ::testing::TestParamInfo<ExplainedCase>& param_info) {
      return std::string(param_info.param.name);
    });

}  // namespace
}  // namespace brisol::testing

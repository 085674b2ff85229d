// Connecting the sample file and the result file: which file a DOS path
// reaches, what must and must not exist, and what is left on the disk when a
// connection fails.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/program_test.h"

namespace brisol::testing {
namespace {

// Two distinguishable samples: the one at the default place and another one
// that a path mapping or an environment entry should select instead.
const std::vector<std::pair<int, int>> kDefaultRecords{{1, 2022}};
const std::vector<std::pair<int, int>> kOtherRecords{{5, 1950}, {6, 2022}};

ExpectedRun passes_of(const std::vector<std::pair<int, int>>& records) {
  ExpectedRun run;
  for (const auto& [month, year] : records) run.pass(month, year);
  return run;
}

class ConnectTest : public ProgramTest {
 protected:
  // "@" in an entry stands for the fixture's directory.
  std::string with_directory(std::string text) const {
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at)) {
      text.replace(at, 1, dir_.path());
      at += dir_.path().size();
    }
    return text;
  }
};

TEST_F(ConnectTest, MissingSampleCreatesNoResultFile) {
  for (const bool with_directory_on_disk : {false, true}) {
    SCOPED_TRACE(with_directory_on_disk ? "VELM exists" : "no VELM");
    if (with_directory_on_disk) dir_.make_directory("VELM");
    expect_run_without_result_file(run(), ExpectedRun().line_report(17, 2015, MessageLine::none()));
  }
}

TEST_F(ConnectTest, DirectoryNamedLikeTheSampleIsNotFound) {
  dir_.make_directory(kSamplePath);
  expect_run_without_result_file(run(), ExpectedRun().line_report(17, 2015, MessageLine::none()));
}

TEST_F(ConnectTest, SymbolicLinkToTheSampleIsFollowed) {
  dir_.write_file("elsewhere.prn", sample_of(kOtherRecords));
  dir_.make_directory("VELM");
  ASSERT_EQ(::symlink(dir_.path_of("elsewhere.prn").c_str(), dir_.path_of(kSamplePath).c_str()), 0);
  expect_run(run(), passes_of(kOtherRecords).normal_end());
}

TEST_F(ConnectTest, ExistingResultFileIsLeftUntouched) {
  const std::string old_bytes = "an earlier table\r\n\x1a";
  for (const char* existing : {"VELM/CALOUT.PRN", "VELM/calout.prn"}) {
    SCOPED_TRACE(existing);
    TempDir fresh;
    fresh.write_file(kSamplePath, sample_of(kDefaultRecords));
    fresh.write_file(existing, old_bytes);
    RunOptions run_options = options();
    run_options.working_directory = fresh.path();
    const RunResult result = run(run_options);
    const ExpectedStreams expected = ExpectedRun().line_report(19, 2013, MessageLine::none());
    EXPECT_EQ(result.status, expected.status);
    EXPECT_TRUE(same_bytes(result.errors, expected.errors));
    EXPECT_TRUE(same_bytes(result.console, ""));
    EXPECT_TRUE(same_bytes(fresh.read_file(existing), old_bytes));
  }
}

TEST_F(ConnectTest, SecondRunFailsUntilTheResultFileIsRemoved) {
  write_sample(sample_of(kOtherRecords));
  const ExpectedStreams first = passes_of(kOtherRecords).normal_end();
  expect_run(run(), first);
  const RunResult second = run();
  EXPECT_EQ(second.status, 255);
  EXPECT_TRUE(same_bytes(second.errors, line_report_bytes(19, 2013, MessageLine::none())));
  EXPECT_TRUE(same_bytes(second.console, ""));
  EXPECT_TRUE(same_bytes(dir_.read_file(kResultPath), first.result_file));
}

TEST_F(ConnectTest, ResultFileInMissingDirectoryCannotBeCreated) {
  write_sample(sample_of(kDefaultRecords));
  RunOptions run_options = options();
  run_options.environment.push_back(with_directory("c:\\VELM\\CALOUT.PRN=@/missing/CALOUT.PRN"));
  expect_run_without_result_file(run(run_options),
                                 ExpectedRun().line_report(19, 3012, MessageLine::none()));
  EXPECT_FALSE(dir_.exists("missing"));
}

TEST_F(ConnectTest, ReadOnlySampleFailsAtTheFirstReadAfterTheResultFileIsCreated) {
  write_sample(sample_of(kDefaultRecords));
  ASSERT_EQ(::chmod(dir_.path_of(kSamplePath).c_str(), 0444), 0);
  expect_run(run(), ExpectedRun().line_report(25, 3012, MessageLine::none()));
}

const std::string kLongDirectory(60, 'd');

// Where the DOS paths of the program lead, for different spellings on disk.
struct MappingCase {
  const char* name;
  std::vector<std::pair<std::string, std::vector<std::pair<int, int>>>> samples;
  std::vector<std::string> environment;  // "@" is the fixture's directory
  const char* working_directory;         // relative to the fixture's directory
  const char* result_path;               // relative to the fixture's directory
  std::vector<std::pair<int, int>> records_read;
};

const MappingCase kMappingCases[] = {
    {"lower case on disk",
     {{"velm/caltest.prn", kOtherRecords}},
     {},
     "",
     "velm/CALOUT.PRN",
     kOtherRecords},
    {"mixed case on disk",
     {{"Velm/CalTest.Prn", kOtherRecords}},
     {},
     "",
     "Velm/CALOUT.PRN",
     kOtherRecords},
    {"exact spelling first",
     {{"velm/caltest.prn", kDefaultRecords}, {"VELM/CALTEST.PRN", kOtherRecords}},
     {},
     "",
     "VELM/CALOUT.PRN",
     kOtherRecords},
    {"drive C from the environment",
     {{"cwd/VELM/CALTEST.PRN", kDefaultRecords}, {"drive/velm/CALTEST.PRN", kOtherRecords}},
     {"BRISOL_DRIVE_C=@/drive"},
     "cwd",
     "drive/velm/CALOUT.PRN",
     kOtherRecords},
    {"entry named like the sample path",
     {{"VELM/CALTEST.PRN", kDefaultRecords}, {"other.prn", kOtherRecords}},
     {"c:\\VELM\\CALTEST.PRN=@/other.prn"},
     "",
     "VELM/CALOUT.PRN",
     kOtherRecords},
    {"entry name in other letter case",
     {{"VELM/CALTEST.PRN", kDefaultRecords}, {"other.prn", kOtherRecords}},
     {"C:\\velm\\CalTest.prn=@/other.prn"},
     "",
     "VELM/CALOUT.PRN",
     kOtherRecords},
    {"blanks after the entry name and before its value",
     {{"VELM/CALTEST.PRN", kDefaultRecords}, {"other.prn", kOtherRecords}},
     {"c:\\VELM\\CALTEST.PRN  =   @/other.prn"},
     "",
     "VELM/CALOUT.PRN",
     kOtherRecords},
    {"the first matching entry wins",
     {{"VELM/CALTEST.PRN", kDefaultRecords}, {"other.prn", kOtherRecords}},
     {"C:\\VELM\\CALTEST.PRN=@/other.prn", "c:\\VELM\\CALTEST.PRN=@/missing.prn"},
     "",
     "VELM/CALOUT.PRN",
     kOtherRecords},
    {"an entry with another separator does not match",
     {{"VELM/CALTEST.PRN", kDefaultRecords}, {"other.prn", kOtherRecords}},
     {"c:/VELM/CALTEST.PRN=@/other.prn", "c:\\VELM\\CALTEST.PRNX=@/other.prn"},
     "",
     "VELM/CALOUT.PRN",
     kDefaultRecords},
    {"value that is a DOS path",
     {{"VELM/CALTEST.PRN", kDefaultRecords}, {"data/may.prn", kOtherRecords}},
     {"c:\\VELM\\CALTEST.PRN=C:\\DATA\\MAY.PRN"},
     "",
     "VELM/CALOUT.PRN",
     kOtherRecords},
    {"value on drive D mapped through the environment",
     {{"VELM/CALTEST.PRN", kDefaultRecords}, {"d/DATA/MAY.PRN", kOtherRecords}},
     {"c:\\VELM\\CALTEST.PRN=D:\\DATA\\MAY.PRN", "BRISOL_DRIVE_D=@/d"},
     "",
     "VELM/CALOUT.PRN",
     kOtherRecords},
    {"parent directory never above the drive",
     {{"VELM/CALTEST.PRN", kDefaultRecords}, {"drive/VELM/CALTEST.PRN", kOtherRecords}},
     {"BRISOL_DRIVE_C=@/drive", "c:\\VELM\\CALTEST.PRN=C:\\..\\..\\velm\\..\\VELM\\CALTEST.PRN"},
     "",
     "drive/VELM/CALOUT.PRN",
     kOtherRecords},
    {"parent directory after two components",
     {{"VELM/CALTEST.PRN", kDefaultRecords}, {"data/may.prn", kOtherRecords}},
     {"c:\\VELM\\CALTEST.PRN=C:\\DATA\\VELM\\X\\..\\..\\MAY.PRN"},
     "",
     "VELM/CALOUT.PRN",
     kOtherRecords},
    {"path far longer than 64 characters",
     {{"VELM/CALTEST.PRN", kDefaultRecords},
      {kLongDirectory + "/" + kLongDirectory + "/" + kLongDirectory + "/" + kLongDirectory +
           "/sample.prn",
       kOtherRecords}},
     {std::string("c:\\VELM\\CALTEST.PRN=@/") + kLongDirectory + "/" + kLongDirectory + "/" +
      kLongDirectory + "/" + kLongDirectory + "/sample.prn"},
     "",
     "VELM/CALOUT.PRN",
     kOtherRecords},
    {"result file redirected",
     {{"VELM/CALTEST.PRN", kOtherRecords}},
     {"c:\\velm\\calout.prn=@/table.out"},
     "",
     "table.out",
     kOtherRecords},
};

TEST_F(ConnectTest, PathsReachTheFilesAUserExpects) {
  for (const MappingCase& mapping : kMappingCases) {
    SCOPED_TRACE(mapping.name);
    TempDir fresh;
    for (const auto& [path, records] : mapping.samples) fresh.write_file(path, sample_of(records));
    fresh.make_directory(mapping.working_directory);
    RunOptions run_options;
    run_options.working_directory = fresh.path_of(mapping.working_directory);
    for (std::string entry : mapping.environment) {
      for (std::size_t at = entry.find('@'); at != std::string::npos; at = entry.find('@', at)) {
        entry.replace(at, 1, fresh.path());
        at += fresh.path().size();
      }
      run_options.environment.push_back(entry);
    }
    const RunResult result = run_program(run_options);
    const ExpectedStreams expected = passes_of(mapping.records_read).normal_end();
    EXPECT_EQ(result.status, expected.status);
    EXPECT_TRUE(same_bytes(result.errors, expected.errors));
    EXPECT_TRUE(same_bytes(result.console, expected.console));
    ASSERT_TRUE(fresh.exists(mapping.result_path));
    EXPECT_TRUE(same_bytes(fresh.read_file(mapping.result_path), expected.result_file));
    // No second result file was made next to the sample at the default place.
    if (std::string(mapping.result_path) != "VELM/CALOUT.PRN") {
      EXPECT_FALSE(fresh.exists("VELM/CALOUT.PRN"));
    }
  }
}

// An entry that leads to no file: the existence test looks at the entry's
// path, whatever stands at the default place.
TEST_F(ConnectTest, SubstitutedPathThatNamesNoFileIsMissing) {
  write_sample(sample_of(kDefaultRecords));
  for (const char* entry : {"c:\\VELM\\CALTEST.PRN=@/missing.prn",
                            "c:\\VELM\\CALTEST.PRN=D:\\DATA\\MAY.PRN", "c:\\VELM\\CALTEST.PRN=@"}) {
    SCOPED_TRACE(entry);
    RunOptions run_options = options();
    run_options.environment.push_back(with_directory(entry));
    expect_run_without_result_file(run(run_options),
                                   ExpectedRun().line_report(17, 2015, MessageLine::none()));
  }
}

}  // namespace
}  // namespace brisol::testing

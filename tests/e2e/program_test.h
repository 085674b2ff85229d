// The fixture of the runs of the built program: a private directory that is
// drive C (the program's current directory), the sample file at
// VELM/CALTEST.PRN inside it, and byte-exact comparisons of what a run left.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/expected_output.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_dir.h"

namespace brisol::testing {

inline constexpr std::string_view kSamplePath = "VELM/CALTEST.PRN";
inline constexpr std::string_view kResultPath = "VELM/CALOUT.PRN";

// Equal byte strings; otherwise says where they first differ, with the bytes
// around that place escaped (CR shows as \r, Ctrl-Z as \x1a).
::testing::AssertionResult same_bytes(std::string_view actual, std::string_view expected);

// The bytes of a file of the source tree, such as data/BRISOL.ERR.
std::string source_file(std::string_view relpath);

// The sample file for a list of (MONTH, YEAR) pairs.
std::string sample_of(const std::vector<std::pair<int, int>>& records);

// Checks exit status, console, error output and the result file at
// `result_path` inside `dir` against `expected`.
void expect_streams(const TempDir& dir, const RunResult& actual, const ExpectedStreams& expected,
                    std::string_view result_path = kResultPath);

// Installs a copy of the program under test below the directory `prefix`
// as an installation lays it out: bin/brisol, and the shipped messages file
// as share/brisol/BRISOL.ERR. The path of the copy.
std::string install_program_at(const std::string& prefix);

class ProgramTest : public ::testing::Test {
 protected:
  // Options for a run in the fixture's directory with the minimal
  // environment.
  RunOptions options() const;
  RunResult run(const std::vector<std::string>& arguments = {}) const;
  RunResult run(const RunOptions& run_options) const;

  void write_sample(std::string_view bytes) const { dir_.write_file(kSamplePath, bytes); }
  // Copies the shipped messages file into the current directory of the run.
  void install_messages_file() const;
  // The message line the shipped messages file gives for an error number.
  static MessageLine shipped_message(int error_number);

  // Checks exit status, console, error output and the result file at
  // `result_path` against `expected`.
  void expect_run(const RunResult& actual, const ExpectedStreams& expected,
                  std::string_view result_path = kResultPath) const;
  // The same for a run that ended before the result file was created: the
  // file must not exist.
  void expect_run_without_result_file(const RunResult& actual, const ExpectedStreams& expected,
                                      std::string_view result_path = kResultPath) const;

  TempDir dir_;
};

}  // namespace brisol::testing

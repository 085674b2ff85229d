#include "tests/e2e/program_test.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace brisol::testing {
namespace {

std::string escaped(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\r') {
      text += "\\r";
    } else if (c == '\n') {
      text += "\\n";
    } else if (c == '\\') {
      text += "\\\\";
    } else if (byte < 0x20 || byte >= 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", byte);
      text += hex;
    } else {
      text += c;
    }
  }
  return text;
}

}  // namespace

::testing::AssertionResult same_bytes(std::string_view actual, std::string_view expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  const std::size_t common = std::min(actual.size(), expected.size());
  std::size_t at = 0;
  while (at < common && actual[at] == expected[at]) ++at;
  const std::size_t from = at < 40 ? 0 : at - 40;
  return ::testing::AssertionFailure() << actual.size() << " bytes instead of " << expected.size()
                                       << "; first difference at byte " << at << "\n   actual: \""
                                       << escaped(actual.substr(from, 100)) << "\"\n expected: \""
                                       << escaped(expected.substr(from, 100)) << "\"";
}

std::string source_file(std::string_view relpath) {
  // BRISOL_TEST_SOURCE_DIR names a copy of the source tree, for a user who
  // cannot read the tree the tests were built from.
  const char* other_source = std::getenv("BRISOL_TEST_SOURCE_DIR");
  std::string path = other_source != nullptr && other_source[0] != '\0' ? other_source : BRISOL_SOURCE_DIR;
  path += '/';
  path += relpath;
  std::string bytes;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    ADD_FAILURE() << "cannot open " << path;
    return bytes;
  }
  char chunk[65536];
  ssize_t n = 0;
  while ((n = ::read(fd, chunk, sizeof chunk)) > 0)
    bytes.append(chunk, static_cast<std::size_t>(n));
  ::close(fd);
  return bytes;
}

std::string sample_of(const std::vector<std::pair<int, int>>& records) {
  std::string bytes;
  for (const auto& [month, year] : records) bytes += sample_line(month, year);
  return bytes;
}

RunOptions ProgramTest::options() const {
  RunOptions run_options;
  run_options.working_directory = dir_.path();
  return run_options;
}

RunResult ProgramTest::run(const std::vector<std::string>& arguments) const {
  RunOptions run_options = options();
  run_options.arguments = arguments;
  return run(run_options);
}

RunResult ProgramTest::run(const RunOptions& run_options) const { return run_program(run_options); }

std::string install_program_at(const std::string& prefix) {
  namespace fs = std::filesystem;
  const std::string program = prefix + "/bin/brisol";
  const std::string messages = prefix + "/share/brisol/BRISOL.ERR";
  std::error_code error;
  fs::create_directories(prefix + "/bin", error);
  fs::create_directories(prefix + "/share/brisol", error);
  fs::copy_file(program_under_test(), program, fs::copy_options::overwrite_existing, error);
  EXPECT_FALSE(error) << "copying the program to " << program << ": " << error.message();
  fs::permissions(program, fs::perms::owner_all, fs::perm_options::add, error);
  const std::string bytes = source_file("data/BRISOL.ERR");
  const int fd = ::open(messages.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  EXPECT_GE(fd, 0) << messages;
  if (fd >= 0) {
    EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
  }
  return program;
}

void ProgramTest::install_messages_file() const {
  dir_.write_file("BRISOL.ERR", source_file("data/BRISOL.ERR"));
}

MessageLine ProgramTest::shipped_message(int error_number) {
  return message_from_file(source_file("data/BRISOL.ERR"), error_number);
}

void expect_streams(const TempDir& dir, const RunResult& actual, const ExpectedStreams& expected,
                    std::string_view result_path) {
  EXPECT_EQ(actual.status, expected.status);
  EXPECT_TRUE(same_bytes(actual.errors, expected.errors)) << "error output";
  EXPECT_TRUE(same_bytes(actual.console, expected.console)) << "console output";
  ASSERT_TRUE(dir.exists(result_path)) << "no result file " << result_path;
  EXPECT_TRUE(same_bytes(dir.read_file(result_path), expected.result_file)) << "result file";
}

void ProgramTest::expect_run(const RunResult& actual, const ExpectedStreams& expected,
                             std::string_view result_path) const {
  expect_streams(dir_, actual, expected, result_path);
}

void ProgramTest::expect_run_without_result_file(const RunResult& actual,
                                                 const ExpectedStreams& expected,
                                                 std::string_view result_path) const {
  EXPECT_EQ(actual.status, expected.status);
  EXPECT_TRUE(same_bytes(actual.errors, expected.errors)) << "error output";
  EXPECT_TRUE(same_bytes(actual.console, expected.console)) << "console output";
  EXPECT_FALSE(dir_.exists(result_path)) << "a result file was created: " << result_path;
}

}  // namespace brisol::testing

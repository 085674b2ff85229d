// The messages file installed with the program: a report turns to it only
// where nothing has the name of the messages file; something of that name
// that cannot be read leaves the report without its message line. Each run
// is a copy of the program installed in a tree of its own, in a directory
// without a sample, so every run ends with the report of statement 17.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "tests/e2e/program_test.h"

namespace brisol::testing {
namespace {

class InstalledCopyTest : public ProgramTest {
 protected:
  // A run of `program` with the messages file named by the entry
  // BRISOL.ERR=`messages`, when that is not empty.
  RunResult run_installed(const std::string& program, const std::string& messages) const {
    RunOptions run_options = options();
    run_options.program = program;
    if (!messages.empty()) run_options.environment.push_back("BRISOL.ERR=" + messages);
    return run(run_options);
  }

  static ExpectedStreams report(bool explained) {
    return ExpectedRun{}.line_report(17, 2015,
                                     explained ? shipped_message(2015) : MessageLine::none());
  }
};

// Only "no such entry", "a folder on the way is none" and "a name longer
// than the system takes" mean that nothing is there.
TEST_F(InstalledCopyTest, OnlyANameThatLeadsToNothingTurnsToTheInstalledCopy) {
  const TempDir tree;
  const std::string program = install_program_at(tree.path());
  dir_.write_file("plain", "not a folder");
  ASSERT_EQ(::symlink("loop", dir_.path_of("loop").c_str()), 0);
  const struct {
    const char* name;
    std::string messages;  // inside the run's directory
    bool installed_copy;
  } cases[] = {
      {"no such file", "none", true},
      {"no such folder", "none/BRISOL.ERR", true},
      {"a file on the way", "plain/BRISOL.ERR", true},
      {"a name longer than the system takes", std::string(300, 'n'), true},
      {"a loop of links on the way", "loop/BRISOL.ERR", false},
      {"a link to itself", "loop", false},
      {"a folder", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expect_run_without_result_file(run_installed(program, dir_.path_of(c.messages)),
                                   report(c.installed_copy));
  }
}

// The copy is opened by its whole path, the program's directory followed by
// ../share/brisol/BRISOL.ERR, which the system must take: on Linux at most
// 4,095 bytes, so the program's own path may have 4,075.
TEST_F(InstalledCopyTest, TheCopyIsFoundWhileItsPathFitsTheSystemsPathLimit) {
  for (const std::size_t length : {std::size_t{4075}, std::size_t{4076}}) {
    SCOPED_TRACE("a program path of " + std::to_string(length) + " bytes");
    const TempDir tree;
    // Folders of at most 200 characters down to a prefix whose bin/brisol
    // has `length` bytes.
    std::string prefix = tree.path();
    const std::size_t prefix_length = length - std::string("/bin/brisol").size();
    ASSERT_LT(prefix.size() + 2, prefix_length);
    while (prefix.size() < prefix_length) {
      const std::size_t left = prefix_length - prefix.size() - 1;  // after the "/"
      const std::size_t folder = left <= 200 ? left : (left - 200 >= 2 ? 200 : 100);
      prefix += "/" + std::string(folder, 'd');
    }
    const std::string program = install_program_at(prefix);
    ASSERT_EQ(program.size(), length);
    expect_run_without_result_file(run_installed(program, ""), report(length == 4075));
  }
}

}  // namespace
}  // namespace brisol::testing

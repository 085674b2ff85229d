// The sample file the project ships, run through the built program: every
// month from January 1900 to January 2022, the run ending after the last.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/program_test.h"

namespace brisol::testing {
namespace {

class ShippedSampleTest : public ProgramTest {};

TEST_F(ShippedSampleTest, HoldsEveryMonthFrom1900ToJanuary2022) {
  std::string expected;
  for (int year = 1900; year < 2022; ++year) {
    for (int month = 1; month <= 12; ++month) expected += sample_line(month, year);
  }
  expected += sample_line(1, 2022);
  EXPECT_TRUE(same_bytes(source_file("data/VELM/CALTEST.PRN"), expected));
}

TEST_F(ShippedSampleTest, RunWritesTheWholeTableAndEnds) {
  write_sample(source_file("data/VELM/CALTEST.PRN"));
  ExpectedRun expected;
  for (int year = 1900; year < 2022; ++year) {
    for (int month = 1; month <= 12; ++month) expected.pass(month, year);
  }
  expected.pass(1, 2022);

  const RunResult result = run();

  expect_run(result, expected.normal_end());
  EXPECT_EQ(result.console.size(), 1465u * 59u + 2u);
  EXPECT_EQ(dir_.read_file(kResultPath).size(), 1465u * 60u);
}

// The installed package's test compares a run on the installed examples
// with the result file kept beside it: it must be the whole table.
TEST_F(ShippedSampleTest, PackageTestExpectsTheWholeTable) {
  ExpectedRun expected;
  for (int year = 1900; year < 2022; ++year) {
    for (int month = 1; month <= 12; ++month) expected.pass(month, year);
  }
  expected.pass(1, 2022);
  EXPECT_TRUE(same_bytes(source_file("debian/tests/CALOUT.PRN"), expected.normal_end().result_file));
}

}  // namespace
}  // namespace brisol::testing

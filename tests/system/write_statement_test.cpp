// Read and write statements with layouts of their own, in a child process
// on the real host: a record written to the console and then to a file
// with items that differ, fewer items than fields, or the same items again,
// must give every time the bytes its own items give, whatever the record
// before it left in the record buffer; a record must stay within the
// record buffer at its smallest.
#include "records/write_statement.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "records/read_statement.h"
#include "records/units.h"
#include "runtime/start_of_run.h"
#include "tests/support/fault_os.h"
#include "tests/support/in_process_run.h"
#include "tests/support/oracles.h"
#include "tests/support/temp_dir.h"

namespace brisol::testing {
namespace {

constexpr records::CompiledLayout kResult{"(3(I9,1X),2(F13.5,1X))"};
constexpr records::CompiledLayout kShort{"(I3,2X,I2)"};
// The longest record that still fits the record buffer at its smallest
// (82 bytes): 80 columns and CR LF.
constexpr records::CompiledLayout kWidest{"(I9,71X)"};

struct Items {
  std::int32_t month;
  std::int32_t year;
  std::int32_t jdmid;
  float fracyr;
  float elapyr;
};

void write(runtime::StatementNumber statement, std::int32_t unit, const Items& items) {
  records::write_statement<kResult>(statement, unit, items.month, items.year, items.jdmid,
                                    items.fracyr, items.elapyr);
}

std::string text(const Items& items) {
  return integer_field_text(items.month, 9) + ' ' + integer_field_text(items.year, 9) + ' ' +
         integer_field_text(items.jdmid, 9) + ' ' + real_field_text(items.fracyr, 13, 5) + ' ' +
         real_field_text(items.elapyr, 13, 5) + ' ';
}

TEST(WriteStatements, EachRecordHoldsItsOwnItemsWhateverTheRecordBeforeLeft) {
  const Items a{1, 2000, 2451559, 100.04166412353516f, 100.03559112548828f};
  const Items b{1, 2000, 2451559, -0.0f, 100.03559112548828f};  // only FRACYR's bits differ
  const Items c{-7, 123456, -2147483647 - 1, 1e9f, -0.015625f};
  TempDir dir;
  const InProcessResult run = run_in_process(dir.path(), host::native_os(), [&] {
    runtime::start_of_run();
    records::connect_statement(19, 13, "out.prn", "NEW", "FORMATTED");
    write(36, -1, a);
    write(37, 13, a);
    write(37, 13, b);
    write(37, 13, c);
    // Three of the same items end with the skip before FRACYR: 30 columns,
    // the CR LF after them over FRACYR's first columns, which the next
    // record must not keep.
    records::write_statement<kResult>(37, 13, c.month, c.year, c.jdmid);
    write(37, 13, c);
    write(37, 13, a);
    // Another layout in between, then the first one again.
    records::write_statement<kShort>(37, 13, std::int32_t{5}, std::int32_t{66});
    write(37, 13, a);
    write(36, -1, a);
  });
  ASSERT_EQ(run.exit_status, 0) << run.error_output;
  EXPECT_EQ(run.console_output, "\r\n" + text(a).substr(1) + "\r\n" + text(a).substr(1));
  const std::string c_short = text(c).substr(0, 30);
  EXPECT_EQ(dir.read_file("out.prn"), text(a) + "\r\n" + text(b) + "\r\n" + text(c) + "\r\n" +
                                          c_short + "\r\n" + text(c) + "\r\n" + text(a) + "\r\n" +
                                          "  5  66\r\n" + text(a) + "\r\n");
}

// A layout that starts with a skip and puts fields side by side, written
// after records whose digits fill every column it uses: each record holds
// only its own skips and fields, whether a field fits, takes asterisks or
// goes its long way (widths below 9, a not-a-number).
constexpr records::CompiledLayout kPacked{"(2X,I3,F6.2,I2,1X)"};

TEST(WriteStatements, BlankEveryColumnOfALayoutWithFieldsSideBySide) {
  const Items wide{-12345678, -12345678, -12345678, -123456.7f, -123456.7f};
  struct Case {
    std::int32_t first;
    float second;
    std::int32_t third;
  };
  const Case cases[] = {{7, 3.14159f, 5}, {-45, -0.004f, 123}, {1000, 1e30f, -3},
                        {0, std::numeric_limits<float>::quiet_NaN(), 0}};
  TempDir dir;
  const InProcessResult run = run_in_process(dir.path(), host::native_os(), [&] {
    runtime::start_of_run();
    records::connect_statement(19, 13, "out.prn", "NEW", "FORMATTED");
    for (const Case& c : cases) {
      write(37, 13, wide);
      records::write_statement<kPacked>(37, 13, c.first, c.second, c.third);
    }
  });
  ASSERT_EQ(run.exit_status, 0) << run.error_output;
  std::string expected;
  for (const Case& c : cases) {
    expected += text(wide) + "\r\n" + "  " + integer_field_text(c.first, 3) +
                real_field_text(c.second, 6, 2) + integer_field_text(c.third, 2) + " \r\n";
  }
  EXPECT_EQ(dir.read_file("out.prn"), expected);
}

// A record read into the record buffer (a short file is read there, not in
// the read cache) overwrites the fields a write left, so the same items
// written again after it are edited again.
TEST(WriteStatements, EditTheirFieldsAgainAfterARecordReadIntoTheBuffer) {
  TempDir dir;
  dir.write_file("in.prn", "  7  88\r\n");
  const InProcessResult run = run_in_process(dir.path(), host::native_os(), [] {
    runtime::start_of_run();
    records::connect_statement(17, 12, "in.prn", "OLD", "FORMATTED");
    records::connect_statement(19, 13, "out.prn", "NEW", "FORMATTED");
    records::write_statement<kShort>(37, 13, std::int32_t{5}, std::int32_t{66});
    std::int32_t first = 0;
    std::int32_t second = 0;
    records::read_statement<kShort>(25, 12, first, second);
    records::write_statement<kShort>(37, 13, std::int32_t{5}, std::int32_t{66});
    records::write_statement<kShort>(37, 13, first, second);
  });
  ASSERT_EQ(run.exit_status, 0) << run.error_output;
  EXPECT_EQ(dir.read_file("out.prn"), "  5  66\r\n  5  66\r\n  7  88\r\n");
}

// A skip is not held to the record size, so a layout could reach any
// column; one whose record and CR LF do not fit the record buffer at its
// smallest is refused when the program is compiled, and the widest that
// fits is written whole within the buffer of record size 9 (82 bytes,
// which the sanitizer build checks to the byte).
TEST(WriteStatements, KeepEveryRecordWithinTheRecordBuffer) {
  static_assert(records::fits_record_buffer(kResult) && records::fits_record_buffer(kWidest));
  static_assert(!records::fits_record_buffer(records::CompiledLayout{"(I9,2000X)"}));
  static_assert(!records::fits_record_buffer(records::CompiledLayout{"(I9,72X)"}));
  TempDir dir;
  FaultOs os;
  os.set_command_tail("/R 9");
  const InProcessResult run = run_in_process(dir.path(), os, [] {
    runtime::start_of_run();
    records::connect_statement(19, 13, "out.prn", "NEW", "FORMATTED");
    records::write_statement<kWidest>(37, 13, std::int32_t{-12345678});
    records::write_statement<kWidest>(37, 13, std::int32_t{7});
  });
  ASSERT_EQ(run.exit_status, 0) << run.error_output;
  EXPECT_EQ(dir.read_file("out.prn"), "-12345678" + std::string(71, ' ') + "\r\n" + "        7" +
                                          std::string(71, ' ') + "\r\n");
}

// A field is held to the record size as its item comes to it, a skip is
// not: with record size 19 two items make a record of 20 columns (the skip
// after YEAR), a third reports 2532 at statement 37; items beyond the last
// field of a layout are not written.
TEST(WriteStatements, HoldEachFieldToTheRecordSizeAndDropItemsWithoutAField) {
  TempDir dir;
  FaultOs os;
  os.set_command_tail("/R 19");
  const InProcessResult run = run_in_process(dir.path(), os, [] {
    runtime::start_of_run();
    records::connect_statement(19, 13, "out.prn", "NEW", "FORMATTED");
    records::write_statement<kShort>(36, 13, std::int32_t{5}, std::int32_t{66}, std::int32_t{7});
    records::write_statement<kResult>(37, 13, std::int32_t{1}, std::int32_t{2000});
    records::write_statement<kResult>(37, 13, std::int32_t{1}, std::int32_t{2000},
                                      std::int32_t{2451559});
  });
  EXPECT_EQ(run.exit_status, 255);
  EXPECT_EQ(run.error_output, "\r\nError at line 37 in BRISOL    Error number 2532\r\n");
  EXPECT_EQ(dir.read_file("out.prn"),
            "  5  66\r\n" + integer_field_text(1, 9) + ' ' + integer_field_text(2000, 9) + " \r\n");
}

// Items beyond the last field of a read layout keep their values; a record
// that ends within a field reads its missing columns as blanks: " -4  3"
// gives the I2 in columns 6 and 7 "3 ", which is 3.
TEST(ReadStatements, ReadOnlyTheFieldsOfTheLayout) {
  TempDir dir;
  dir.write_file("in.prn", "  5  66\r\n -4  3\r\n");
  const InProcessResult run = run_in_process(dir.path(), host::native_os(), [] {
    runtime::start_of_run();
    records::connect_statement(17, 12, "in.prn", "OLD", "FORMATTED");
    std::int32_t first = 1;
    std::int32_t second = 2;
    std::int32_t third = 3;
    records::read_statement<kShort>(25, 12, first, second, third);
    std::printf("%d %d %d\n", first, second, third);
    records::read_statement<kShort>(25, 12, first, second);
    std::printf("%d %d\n", first, second);
    std::fflush(stdout);
  });
  ASSERT_EQ(run.exit_status, 0) << run.error_output;
  EXPECT_EQ(run.console_output, "5 66 3\n-4 3\n");
}

TEST(CompiledLayout, HoldsTheFieldsAndSkipsTheScannerFinds) {
  static_assert(kResult.field_count() == 5);
  static_assert(kResult.field(0).field.first_column == 1 &&
                kResult.field(0).blanks_before.count == 0);
  static_assert(kResult.field(1).blanks_before.first_column == 10 &&
                kResult.field(1).blanks_before.count == 1 && kResult.field(1).last_column == 19);
  static_assert(kResult.field(3).field.kind == records::FieldKind::kReal &&
                kResult.field(3).field.width == 13 && kResult.field(3).field.decimals == 5);
  // Ending after all five items carries out the final skip: 58 columns.
  static_assert(kResult.blanks_at_finish(5).first_column == 58 &&
                kResult.record_length_at_finish(5) == 58);
  // Ending after three items carries out the skip before the fourth field.
  static_assert(kResult.blanks_at_finish(3).first_column == 30 &&
                kResult.record_length_at_finish(3) == 30);
  constexpr records::CompiledLayout skips{"(2X,3X,I2,1X,2X)"};
  static_assert(skips.field_count() == 1 && skips.field(0).blanks_before.first_column == 1 &&
                skips.field(0).blanks_before.count == 5 && skips.record_length_at_finish(0) == 5);
  static_assert(skips.blanks_at_finish(1).first_column == 8 &&
                skips.blanks_at_finish(1).count == 3 && skips.record_length_at_finish(1) == 10);
}

}  // namespace
}  // namespace brisol::testing

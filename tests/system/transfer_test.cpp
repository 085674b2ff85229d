// Write statements through the transfer layer, in a child process on the
// real host: a record written to the console and then to a file with items
// that differ, fewer items than fields, or the same items again, must give
// every time the bytes its own items give, whatever the record before it
// left in the record buffer.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "host/os.h"
#include "records/transfer.h"
#include "records/write_statement.h"
#include "runtime/start_of_run.h"
#include "tests/support/in_process_run.h"
#include "tests/support/oracles.h"
#include "tests/support/temp_dir.h"

namespace brisol::testing {
namespace {

constexpr records::CompiledLayout kResult{"(3(I9,1X),2(F13.5,1X))"};
constexpr records::CompiledLayout kShort{"(I3,2X,I2)"};

struct Items {
  std::int32_t month;
  std::int32_t year;
  std::int32_t jdmid;
  float fracyr;
  float elapyr;
};

// Writes the first `count` items of `items` under kResult: all five as one
// statement, as the program does, fewer item by item.
void write(std::uint16_t statement, std::int32_t unit, const Items& items, int count = 5) {
  if (count == 5) {
    records::write_statement<kResult>(statement, unit, items.month, items.year, items.jdmid,
                                      items.fracyr, items.elapyr);
    return;
  }
  records::begin_write(statement, unit, kResult);
  if (count > 0) records::write_item(items.month);
  if (count > 1) records::write_item(items.year);
  if (count > 2) records::write_item(items.jdmid);
  if (count > 3) records::write_item(items.fracyr);
  if (count > 4) records::write_item(items.elapyr);
  records::end_transfer();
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
    write(37, 13, c, 3);  // ends with the skip before FRACYR: 30 columns
    write(37, 13, c);
    write(37, 13, a);
    // Another layout in between, then the first one again.
    records::begin_write(37, 13, kShort);
    records::write_item(std::int32_t{5});
    records::write_item(std::int32_t{66});
    records::end_transfer();
    write(37, 13, a);
    write(36, -1, a);
  });
  ASSERT_EQ(run.exit_status, 0) << run.error_output;
  EXPECT_EQ(run.console_output, "\r\n" + text(a).substr(1) + "\r\n" + text(a).substr(1));
  const std::string c_short = text(c).substr(0, 30);
  EXPECT_EQ(dir.read_file("out.prn"), text(a) + "\r\n" + text(b) + "\r\n" + c_short + "\r\n" +
                                          text(c) + "\r\n" + text(a) + "\r\n" + "  5  66\r\n" +
                                          text(a) + "\r\n");
}

TEST(CompiledLayout, HoldsTheFieldsAndSkipsTheScannerFinds) {
  static_assert(kResult.field_count() == 5);
  static_assert(kResult.field(0).field.first_column == 1 && kResult.field(0).blanks_before.count == 0);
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

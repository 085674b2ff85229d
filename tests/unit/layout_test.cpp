#include "records/layout.h"

#include <gtest/gtest.h>

#include <string>

namespace brisol::records {
namespace {

// The whole walk of a layout as text: "I1.9" is an integer field at column 1,
// 9 wide; "F31.13.5" a real field; "X10.1" a skip of 1 at column 10.
std::string walk(std::string_view layout, std::int32_t* record_length = nullptr) {
  LayoutScanner scanner;
  scanner.start(layout);
  std::string steps;
  for (;;) {
    const LayoutScanner::Step step = scanner.next();
    if (step == LayoutScanner::Step::kEnd) break;
    if (!steps.empty()) steps += ' ';
    if (step == LayoutScanner::Step::kSkip) {
      steps += "X" + std::to_string(scanner.skip().first_column) + "." +
               std::to_string(scanner.skip().count);
      continue;
    }
    const Field& field = scanner.field();
    steps += field.kind == FieldKind::kInteger ? "I" : "F";
    steps += std::to_string(field.first_column) + "." + std::to_string(field.width);
    if (field.kind == FieldKind::kReal) steps += "." + std::to_string(field.decimals);
  }
  if (record_length != nullptr) *record_length = scanner.record_length();
  return steps;
}

TEST(Layout, ResultRecordColumns) {
  std::int32_t length = 0;
  EXPECT_EQ(walk("(3(I9,1X),2(F13.5,1X))", &length),
            "I1.9 X10.1 I11.9 X20.1 I21.9 X30.1 F31.13.5 X44.1 F45.13.5 X58.1");
  // The skip after the last field still belongs to the record.
  EXPECT_EQ(length, 58);
}

TEST(Layout, SampleRecordColumns) {
  std::int32_t length = 0;
  EXPECT_EQ(walk("(2(I9))", &length), "I1.9 I10.9");
  EXPECT_EQ(length, 18);
}

TEST(Layout, EndStaysEnd) {
  LayoutScanner scanner;
  scanner.start("(I9)");
  EXPECT_EQ(scanner.next(), LayoutScanner::Step::kField);
  EXPECT_EQ(scanner.next(), LayoutScanner::Step::kEnd);
  EXPECT_EQ(scanner.next(), LayoutScanner::Step::kEnd);
}

TEST(Layout, NestedGroupsRepeatInOrder) {
  EXPECT_EQ(walk("(2(I2,2(1X)),I1)"), "I1.2 X3.1 X4.1 I5.2 X7.1 X8.1 I9.1");
}

}  // namespace
}  // namespace brisol::records

// The messages file the project ships: fixed 80-byte records, record 1 the
// header with the format mark 2, then exactly one record for every error
// number the program can report, each with a text a user can act on.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/e2e/program_test.h"

namespace brisol::testing {
namespace {

constexpr std::size_t kRecordSize = 80;

// Every error number of the program, also those its own statements never
// meet.
constexpr int kErrorNumbers[] = {-1,   2015, 2013, 3012, 3023, 3024, 3087, 2514, 2530,
                                 2531, 2532, 2504, 3032, 3033, 3000, 3035, 3038, 2008,
                                 2009, 2014, 2016, 4001, 3072, 3079, 4002, 3070, 3071};

// The number at the head of a record: an optional "-", then digits, up to
// the terminating blank.
bool leading_number(const std::string& record, int& number, std::size_t& terminator) {
  std::size_t position = record[0] == '-' ? 1 : 0;
  const std::size_t first_digit = position;
  while (position < 78 && record[position] >= '0' && record[position] <= '9') ++position;
  if (position == first_digit || record[position] != ' ') return false;
  number = std::stoi(record.substr(0, position));
  terminator = position;
  return true;
}

TEST(ShippedMessagesFileTest, RecordsFollowTheLayout) {
  const std::string file = source_file("data/BRISOL.ERR");
  ASSERT_FALSE(file.empty());
  ASSERT_EQ(file.size() % kRecordSize, 0u);

  std::map<int, int> records_of_number;
  for (std::size_t start = 0; start < file.size(); start += kRecordSize) {
    const std::string record = file.substr(start, kRecordSize);
    SCOPED_TRACE(record.substr(0, 78));
    // Readable as text: CR LF in positions 79 and 80 and nowhere else.
    EXPECT_EQ(record.substr(78), "\r\n");
    EXPECT_EQ(record.substr(0, 78).find_first_of("\r\n\x1a\t"), std::string::npos);
    int number = 0;
    std::size_t terminator = 0;
    ASSERT_TRUE(leading_number(record, number, terminator));
    if (start == 0) {
      EXPECT_EQ(number, 2) << "record 1 carries the format mark";
      continue;
    }
    ++records_of_number[number];
  }
  for (const int number : kErrorNumbers) {
    EXPECT_EQ(records_of_number[number], 1) << "records for error number " << number;
  }
  EXPECT_EQ(records_of_number.size(), std::size(kErrorNumbers)) << "records for unknown numbers";
}

// What a report prints from each record: a sentence that ends with its full
// stop, since the record's last mark is the character that is never printed.
TEST(ShippedMessagesFileTest, EveryErrorNumberPrintsASentence) {
  const std::string file = source_file("data/BRISOL.ERR");
  for (const int number : kErrorNumbers) {
    SCOPED_TRACE(number);
    const MessageLine message = message_from_file(file, number);
    ASSERT_EQ(message.kind, MessageLine::Kind::kText);
    EXPECT_GE(message.text.size(), 20u);
    // The room of positions 1 to 78 left by the number, its terminator and
    // the closing mark: the whole sentence is on the record.
    EXPECT_LE(message.text.size(), 78 - std::to_string(number).size() - 2);
    EXPECT_NE(message.text.front(), ' ');
    EXPECT_EQ(message.text.back(), '.');
    // What went wrong, then what to do about it.
    EXPECT_NE(message.text.find(": "), std::string::npos);
  }
}

}  // namespace
}  // namespace brisol::testing

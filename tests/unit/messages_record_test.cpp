#include "runtime/messages_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace brisol::runtime {
namespace {

MessageRecord parse(const std::string& text, char (&record)[kMessageRecordSize]) {
  std::memset(record, ' ', sizeof record);
  std::memcpy(record, text.data(), std::min(text.size(), sizeof record));
  return parse_message_record(record);
}

TEST(MessageRecord, NumberAndText) {
  const struct {
    std::string record;
    std::int16_t number;
    std::string text;
  } cases[] = {
      // The last non-blank character of positions 1 to 78 is never printed.
      {"7 ABC", 7, "AB"},
      {"2015 the sample file is missing.", 2015, "the sample file is missing"},
      {"-1 end of file |", -1, "end of file "},
      {"3023", 3023, ""},
      {"3023   ", 3023, ""},
      {"42 X", 42, ""},
      {"42 XY", 42, "X"},
      // Any character ends the number and is dropped with it.
      {"42:XYZ", 42, "XY"},
      // Without a number the record's number is 0 and the text starts at 2.
      {"XABCD", 0, "ABC"},
      {"-X12", 0, "1"},
      // The number is kept modulo 65536.
      {"65538 wraps.", 2, "wraps"},
      {"-65535 wraps.", 1, "wraps"},
      {"32768 big.", -32768, "big"},
      // Positions 79 and 80 are not looked at.
      {std::string("9 text.") + std::string(71, ' ') + "ZZ", 9, "text"},
      {std::string("9 ") + std::string(76, 'a'), 9, std::string(75, 'a')},
  };
  for (const auto& c : cases) {
    char record[kMessageRecordSize];
    const MessageRecord parsed = parse(c.record, record);
    EXPECT_EQ(parsed.number, c.number) << c.record;
    EXPECT_EQ(std::string(parsed.text), c.text) << c.record;
  }
}

TEST(MessageRecord, AllDigitsLeaveNoText) {
  char record[kMessageRecordSize];
  const MessageRecord parsed = parse(std::string(80, '1'), record);
  EXPECT_EQ(parsed.text, "");
}

}  // namespace
}  // namespace brisol::runtime

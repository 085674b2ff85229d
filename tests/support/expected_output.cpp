#include "tests/support/expected_output.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tests/support/oracles.h"

namespace brisol::testing {
namespace {

constexpr std::string_view kRoutineName = "BRISOL  ";
constexpr std::size_t kMessageRecordSize = 80;
constexpr std::size_t kMessageExamined = 78;

std::string right_aligned(std::int64_t value, std::size_t width) {
  std::string text = std::to_string(value);
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// The line start that column 1 of a console record selects.
std::string_view line_start_for(char control) {
  switch (control) {
    case '0':
      return "\r\n\r\n";
    case '1':
      return "\f\r";
    case '+':
      return "\r";
    default:
      return "\r\n";
  }
}

struct MessageRecord {
  std::uint16_t number = 0;
  std::string text;
};

// One 80-byte record of a messages file. The number: an optional "-" in
// position 1, then digits, each step value * 10 + digit modulo 65536, the
// "-" negating the result. The position after it is the terminator. The text
// runs from the next position up to, not including, the last non-blank of
// positions 1 to 78: "-1 ABC" followed by blanks gives "AB".
MessageRecord parse_message_record(std::string_view record) {
  MessageRecord parsed;
  std::size_t position = 0;
  const bool negative = record[0] == '-';
  if (negative) position = 1;
  std::uint32_t value = 0;
  while (position < kMessageExamined && record[position] >= '0' && record[position] <= '9') {
    value = (value * 10 + static_cast<std::uint32_t>(record[position] - '0')) % 65536;
    ++position;
  }
  if (negative) value = (65536 - value) % 65536;
  parsed.number = static_cast<std::uint16_t>(value);
  const std::size_t text_start = position + 1;
  std::size_t last_non_blank = kMessageExamined;
  for (std::size_t i = kMessageExamined; i-- > 0;) {
    if (record[i] != ' ') {
      last_non_blank = i;
      break;
    }
  }
  if (last_non_blank != kMessageExamined && last_non_blank > text_start) {
    parsed.text = std::string(record.substr(text_start, last_non_blank - text_start));
  }
  return parsed;
}

}  // namespace

std::string sample_line(std::int64_t month, std::int64_t year) {
  return right_aligned(month, 9) + right_aligned(year, 9) + std::string(kLineEnd);
}

std::string console_bytes(std::string_view record) {
  if (record.empty()) return std::string(kLineEnd);
  std::string bytes(line_start_for(record[0]));
  bytes += record.substr(1);
  return bytes;
}

std::string MessageLine::bytes() const {
  switch (kind) {
    case Kind::kNone:
      return std::string(kLineEnd);
    case Kind::kText:
      return "\r\n      " + text + "\r\n";
    case Kind::kUnreadable:
      return "\r\nError in reading error messages file\r\n";
  }
  return {};
}

int MessageLine::exit_status() const { return kind == Kind::kUnreadable ? 252 : 255; }

std::string line_report_bytes(int statement, int error_number, const MessageLine& message) {
  std::string bytes = "\r\nError at line " + std::to_string(statement) + " in ";
  bytes += kRoutineName;
  bytes += "  Error number " + std::to_string(error_number);
  return bytes + message.bytes();
}

std::string routine_report_bytes(int error_number, const MessageLine& message) {
  std::string bytes = "\r\nError in ";
  bytes += kRoutineName;
  bytes += "  Error number " + std::to_string(error_number);
  return bytes + message.bytes();
}

std::string end_text_bytes() { return "\r\nExecution terminated : END BRISOL PROGRAM\r\n"; }

std::string break_message_bytes() { return "\r\nExecution terminated because of CTRL-BREAK\r\n"; }

ExpectedRun& ExpectedRun::pass(std::int32_t month, std::int32_t year) {
  return pass_record(result_record(month, year));
}

ExpectedRun& ExpectedRun::pass_record(std::string_view record) {
  console_ += console_bytes(record);
  console_line_open_ = true;
  result_file_ += record;
  result_file_ += kLineEnd;
  return *this;
}

ExpectedRun& ExpectedRun::console_connected() {
  console_line_open_ = true;
  return *this;
}

std::string ExpectedRun::closed_console() const {
  return console_line_open_ ? console_ + std::string(kLineEnd) : console_;
}

ExpectedStreams ExpectedRun::normal_end() const {
  return {closed_console(), end_text_bytes(), result_file_, 1};
}

ExpectedStreams ExpectedRun::line_report(int statement, int error_number,
                                         const MessageLine& message) const {
  return {closed_console(), line_report_bytes(statement, error_number, message), result_file_,
          message.exit_status()};
}

ExpectedStreams ExpectedRun::routine_report(int error_number, const MessageLine& message) const {
  return {closed_console(), routine_report_bytes(error_number, message), result_file_,
          message.exit_status()};
}

MessageLine message_from_file(std::string_view file_bytes, int error_number) {
  if (file_bytes.size() < kMessageRecordSize) return MessageLine::unreadable();
  if (parse_message_record(file_bytes.substr(0, kMessageRecordSize)).number != 2) {
    return MessageLine::unreadable();
  }
  const auto wanted = static_cast<std::uint16_t>(error_number);
  for (std::size_t start = kMessageRecordSize; start + kMessageRecordSize <= file_bytes.size();
       start += kMessageRecordSize) {
    MessageRecord record = parse_message_record(file_bytes.substr(start, kMessageRecordSize));
    if (record.number == wanted) return MessageLine::of(std::move(record.text));
  }
  return MessageLine::unreadable();
}

}  // namespace brisol::testing

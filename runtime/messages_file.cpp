#include "runtime/messages_file.h"

#include "common/ascii.h"
#include "host/host.h"

namespace brisol::runtime {
namespace {

// Positions 79 and 80 of a record are never looked at.
constexpr std::size_t kExaminedPositions = 78;
constexpr std::int16_t kFormatMark = 2;

bool read_record(host::Host& host, host::Handle handle, char (&record)[kMessageRecordSize]) {
  return host.read(handle, record, kMessageRecordSize) ==
         static_cast<std::int64_t>(kMessageRecordSize);
}

}  // namespace

MessageRecord parse_message_record(const char (&record)[kMessageRecordSize]) {
  // The number: an optional "-" and digits, kept modulo 65536, so "65538"
  // is 2. The first position after it that is not a digit is its terminator
  // and belongs to neither the number nor the text.
  std::size_t position = 0;
  const bool negative = record[0] == '-';
  if (negative) ++position;
  std::uint16_t value = 0;
  while (position < kExaminedPositions && is_digit(record[position])) {
    value = static_cast<std::uint16_t>(value * 10u + static_cast<unsigned>(record[position] - '0'));
    ++position;
  }
  if (negative) value = static_cast<std::uint16_t>(0u - value);
  const std::size_t text_begin = position + 1;

  // The text stops just before the last non-blank character of positions 1
  // to 78: " 7 A, B and C   " reads "AB", the C is never shown.
  std::size_t last = kExaminedPositions;
  while (last > 0 && record[last - 1] == ' ') --last;
  // `last` is now one past the last non-blank character, or 0.
  const std::size_t text_end = last == 0 ? 0 : last - 1;

  MessageRecord result;
  result.number = static_cast<std::int16_t>(value);
  if (text_end > text_begin)
    result.text = std::string_view(record + text_begin, text_end - text_begin);
  return result;
}

MessageLookup find_message(const char* path, std::int16_t number,
                           char (&record)[kMessageRecordSize]) {
  host::Host& host = host::system();
  host::Handle handle = host.open_read_only(path);
  // Where nothing at all has the name, the copy installed with the program
  // serves instead. Anything that is there but cannot be opened (a
  // directory, a FIFO, a file the user may not read) still leaves the
  // report without its message line.
  if (handle == host::kNoHandle && host.names_nothing(path)) {
    handle = host.open_installed_copy(kDefaultMessagesFile);
  }
  if (handle == host::kNoHandle) return MessageLookup::kNotOpened;

  // Record 1 is the header; it never serves as the record of a number.
  bool found =
      read_record(host, handle, record) && parse_message_record(record).number == kFormatMark;
  if (found) {
    do {
      found = read_record(host, handle, record);
    } while (found && parse_message_record(record).number != number);
  }
  if (!host.close(handle)) return MessageLookup::kUnreadable;
  return found ? MessageLookup::kFound : MessageLookup::kUnreadable;
}

}  // namespace brisol::runtime

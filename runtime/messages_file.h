// The messages file: 80-byte records, each a number and the text that
// explains it. Record 1 is a header whose number is the format mark 2.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace brisol::runtime {

// The name of the messages file, and of the copy installed with the program.
inline constexpr const char* kDefaultMessagesFile = "BRISOL.ERR";

inline constexpr std::size_t kMessageRecordSize = 80;

struct MessageRecord {
  std::int16_t number = 0;
  std::string_view text;  // points into the record
};

// Reads the number and the text of one record.
MessageRecord parse_message_record(const char (&record)[kMessageRecordSize]);

enum class MessageLookup {
  kFound,       // `record` holds the record of the number
  kNotOpened,   // there is no file to read: the report goes without a message line
  kUnreadable,  // a failed or short read, a wrong format mark, a failed close
};

// Looks up the record of `number` in the messages file at `path`, opened for
// reading only while it is searched. When nothing has that name, the copy
// installed with the program is searched instead, if there is one.
MessageLookup find_message(const char* path, std::int16_t number,
                           char (&record)[kMessageRecordSize]);

}  // namespace brisol::runtime

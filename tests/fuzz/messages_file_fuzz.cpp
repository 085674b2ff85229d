// Messages-file bytes and error numbers -> the record of a report. The
// model of a record: a "-" in position 1 negates; the digits after it make
// the number modulo 65536; the character after the digits belongs to
// nothing; the text runs from there to just before the last non-blank
// character of positions 1 to 78. The model of the search: record 1 must
// carry the mark 2; then the first whole record with the number is found,
// and the end of the file or a short last record makes the file unreadable.
//
// Input: two bytes of error number, one byte of options (bit 0: no file at
// all; bits 1-7: the read that fails, 0 for none), then the file's bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "host/os.h"
#include "runtime/messages_file.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/memory_os.h"

namespace {

using brisol::fuzz::check;
using brisol::runtime::kMessageRecordSize;
using brisol::runtime::MessageLookup;

struct ModelRecord {
  std::int16_t number;
  std::string text;
};

ModelRecord model_parse(const std::string& record) {
  std::size_t position = record[0] == '-' ? 1 : 0;
  unsigned long number = 0;
  while (position < 78 && record[position] >= '0' && record[position] <= '9') {
    number = (number * 10 + static_cast<unsigned long>(record[position] - '0')) % 65536;
    ++position;
  }
  if (record[0] == '-') number = (65536 - number) % 65536;
  const std::string examined = record.substr(0, 78);
  const std::size_t last = examined.find_last_not_of(' ');
  const std::size_t text_end = last == std::string::npos ? 0 : last;
  const std::size_t text_begin = position + 1;
  ModelRecord result;
  result.number = static_cast<std::int16_t>(number >= 32768 ? static_cast<long>(number) - 65536
                                                            : static_cast<long>(number));
  result.text = text_end > text_begin ? record.substr(text_begin, text_end - text_begin) : "";
  return result;
}

void check_parse(const std::string& bytes) {
  char record[kMessageRecordSize];
  std::memcpy(record, bytes.data(), kMessageRecordSize);
  const brisol::runtime::MessageRecord parsed = brisol::runtime::parse_message_record(record);
  const ModelRecord expected = model_parse(bytes);
  check(parsed.number == expected.number, "number of a record");
  check(parsed.text == expected.text, "text of a record");
  check(parsed.text.empty() || (parsed.text.data() >= record &&
                                parsed.text.data() + parsed.text.size() <= record + 78),
        "text lies in positions 1 to 78");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const auto number = static_cast<std::int16_t>(static_cast<std::uint16_t>(data[0] | data[1] << 8));
  const bool no_file = (data[2] & 1) != 0;
  const std::string file(reinterpret_cast<const char*>(data + 3), size - 3);

  std::size_t whole = file.size() / kMessageRecordSize;
  for (std::size_t i = 0; i < whole; ++i) check_parse(file.substr(i * kMessageRecordSize, kMessageRecordSize));

  brisol::fuzz::MemoryOs memory;
  memory.fail_read = data[2] >> 1;
  if (!no_file) memory.add_file("BRISOL.ERR", file);
  brisol::host::Os& previous = brisol::host::use_os(memory);
  char record[kMessageRecordSize];
  const MessageLookup lookup = brisol::runtime::find_message("BRISOL.ERR", number, record);
  brisol::host::use_os(previous);
  check(memory.open_descriptors() == 0, "the file is closed again");

  MessageLookup expected = MessageLookup::kUnreadable;
  std::size_t found_at = 0;
  if (no_file) {
    expected = MessageLookup::kNotOpened;
  } else if (whole > 0 && model_parse(file.substr(0, kMessageRecordSize)).number == 2) {
    for (std::size_t i = 1; i < whole; ++i) {
      if (model_parse(file.substr(i * kMessageRecordSize, kMessageRecordSize)).number == number) {
        expected = MessageLookup::kFound;
        found_at = i;
        break;
      }
    }
  }
  if (memory.read_failed()) {
    // A failed read makes the file unreadable, unless the record was found
    // before it.
    check(lookup == expected || lookup == MessageLookup::kUnreadable, "outcome with a failed read");
  } else {
    check(lookup == expected, "outcome of the search");
  }
  if (lookup == MessageLookup::kFound) {
    check(std::memcmp(record, file.data() + found_at * kMessageRecordSize, kMessageRecordSize) == 0,
          "the record found");
  }
  return 0;
}

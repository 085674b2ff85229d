// Sample-file bytes and record sizes -> the record reader and the two
// integer fields of each record. The model reads the records straight from
// the bytes by the rules of a record: look ahead 82 bytes; the first CR LF
// among them ends the record; a record that does not end there is
// collected byte by byte up to the record size, a Ctrl-Z then ending the
// file; the file ending inside a record is 3023, a record longer than the
// size 3024. Each record read must equal the model's, and so must MONTH
// and YEAR read from its columns 1-9 and 10-18 (blanks beyond its end).
//
// Input: two bytes of record size (1 to 2048), one byte naming the read of
// the system that fails (0: none), then the file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/host.h"
#include "records/integer_field.h"
#include "records/record_reader.h"
#include "runtime/record_buffer.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/integer_field_model.h"
#include "tests/fuzz/memory_os.h"

namespace {

namespace error = brisol::runtime::error;
using brisol::fuzz::check;

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kCtrlZ = '\x1a';

struct Read {
  error::Number outcome;
  std::string record;
};

// The next record of `file` from `position`, which moves past it.
Read model_next(const std::string& file, std::size_t& position, std::size_t size) {
  const std::string look = file.substr(position, 82);
  if (look.empty() || look[0] == kCtrlZ) return {error::kEndOfFile, {}};
  const std::size_t end = look.find("\r\n");
  if (end != std::string::npos) {
    position += end + 2;
    return {error::kNone, look.substr(0, end)};
  }
  if (look.size() < 82) return {error::kRecordNotEnded, {}};
  // A long record: the 82 bytes, then one byte at a time.
  std::string record = look;
  std::size_t at = position + 82;
  bool examined_after_cr = false;  // the last byte taken was a CR, looked at afresh
  if (record.back() == kCr) {
    if (at == file.size()) return {error::kRecordNotEnded, {}};
    if (file[at] == kLf) {
      position = at + 1;
      record.pop_back();
      return {error::kNone, record};
    }
    examined_after_cr = true;
  }
  for (;;) {
    if (!examined_after_cr) {
      if (record.size() > size) return {error::kRecordTooLong, {}};
      if (at == file.size()) return {error::kRecordNotEnded, {}};
      if (file[at] == kCtrlZ) return {error::kEndOfFile, {}};
    }
    examined_after_cr = false;
    const char byte = file[at++];
    if (byte != kCr) {
      record.push_back(byte);
      continue;
    }
    if (at == file.size()) return {error::kRecordNotEnded, {}};
    if (file[at] == kLf) {
      position = at + 1;
      return {error::kNone, record};
    }
    record.push_back(kCr);
    if (record.size() > size) return {error::kRecordTooLong, {}};
    examined_after_cr = true;
  }
}

// MONTH and YEAR of a record, by the code and by the model.
void check_fields(const std::string& record) {
  char columns[18];
  std::memset(columns, ' ', sizeof columns);
  std::memcpy(columns, record.data(), std::min<std::size_t>(record.size(), 18));
  for (const int first : {0, 9}) {
    std::int32_t value = 0;
    const error::Number got = brisol::records::read_integer_field(columns + first, 9, value);
    std::int64_t expected = 0;
    const error::Number want = brisol::fuzz::model_read_integer(columns + first, 9, expected);
    check(got == want, "error number of a field");
    if (got == error::kNone) check(value == expected, "value of a field");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::uint32_t record_size = (static_cast<std::uint32_t>(data[0] | data[1] << 8) % 2048) + 1;
  const std::string file(reinterpret_cast<const char*>(data + 3), size - 3);

  brisol::fuzz::MemoryOs memory;
  memory.fail_read = data[2];
  memory.add_file("CALTEST.PRN", file);
  brisol::host::Os& previous = brisol::host::use_os(memory);
  brisol::host::Host& host = brisol::host::system();
  const brisol::host::Handle handle = host.open_read_write("CALTEST.PRN");
  check(handle != brisol::host::kNoHandle, "the sample opens");
  std::vector<char> buffer(brisol::runtime::record_buffer_capacity(record_size));

  std::size_t position = 0;
  for (;;) {
    std::size_t length = 0;
    const char* record = nullptr;
    const error::Number got = brisol::records::read_record(handle, buffer.data(), record_size, record, length);
    const Read expected = model_next(file, position, record_size);
    if (memory.read_failed()) {
      // A read of the system failed: the reader says so (3087, or 3023 for
      // a failed one-byte read of a long record), or it had already read
      // what it needed and gives what the model gives.
      check(got == error::kReadFailed || got == error::kRecordNotEnded ||
                got == expected.outcome,
            "outcome after a failed read");
      if (got != expected.outcome) break;
    } else {
      check(got == expected.outcome, "outcome of a record read");
    }
    if (got != error::kNone) break;
    check(length == expected.record.size() &&
              std::memcmp(record, expected.record.data(), length) == 0,
          "the record read");
    check_fields(expected.record);
  }
  check(host.close(handle), "the sample closes");
  brisol::host::use_os(previous);
  check(memory.open_descriptors() == 0, "no descriptor left open");
  return 0;
}

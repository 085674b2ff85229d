// Sample-file bytes and record sizes -> the record reader and the two
// integer fields of each record. The model reads the records straight from
// the bytes by the rules of a record: look ahead 82 bytes; the first CR LF
// among them ends the record; a record that does not end there is
// collected byte by byte up to the record size, a Ctrl-Z then ending the
// file; the file ending inside a record is 3023, a record longer than the
// size 3024. Each record read must equal the model's, and so must MONTH
// and YEAR read from its columns 1-9 and 10-18 (blanks beyond its end). A
// failed read of the system ends the record being read with 3087 when it
// served the look-ahead or the byte after a CR, with 3023 when it served
// another byte of a long record.
//
// The file is read through the 64 KiB read cache, filled by one read of the
// system at a time. Most inputs are far shorter, so the system's reads are
// held to a count of the input's choice: the cache then holds a few bytes
// to a few KiB at a time, and its blocks end anywhere in the records.
//
// Input: two bytes, least significant first, whose low 11 bits give the
// record size (1 to 2048) and whose high 5 bits the most bytes one read of
// the system gives (kLargestReads; 0: as many as asked), one byte naming
// the read of the system that fails (0: none), then the file.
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

// The most bytes one read of the system gives, by the input's choice:
// around one byte, the look-ahead of 82 and two of them, and a few
// blocks of the size of a record.
constexpr std::size_t kLargestReads[32] = {
    0,   1,   2,   3,   7,   16,  41,  64,   80,   81,   82,   83,   84,   97,   128,  163,
    164, 165, 200, 255, 256, 257, 500, 1000, 1023, 1024, 1025, 2047, 2048, 2049, 2050, 4095};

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

// The error of a failed read of the system at `offset` while the record at
// `start` is read: within its 82-byte look-ahead, or the byte after a CR
// that a long record examines (every byte from the 82nd on is), 3087; any
// other byte of a long record, read one at a time, 3023.
error::Number failed_read_error(const std::string& file, std::size_t start, std::size_t offset) {
  if (offset < start + 82 || file[offset - 1] == kCr) return error::kReadFailed;
  return error::kRecordNotEnded;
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
  const auto header = static_cast<std::uint32_t>(data[0] | data[1] << 8);
  const std::uint32_t record_size = (header % 2048) + 1;
  const std::string file(reinterpret_cast<const char*>(data + 3), size - 3);

  brisol::fuzz::MemoryOs memory;
  memory.fail_read = data[2];
  memory.largest_read = kLargestReads[header >> 11];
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
    const std::size_t start = position;
    const error::Number got = brisol::records::read_record(handle, buffer.data(), record_size, record, length);
    if (memory.read_failed()) {
      // A read of the system failed while this record was read: it ends
      // the read, with the error of the byte it served.
      const std::int64_t at = memory.failed_read_at;
      check(at >= static_cast<std::int64_t>(start), "a failed read before the record");
      check(got == failed_read_error(file, start, static_cast<std::size_t>(at)),
            "error number of a failed read");
      break;
    }
    const Read expected = model_next(file, position, record_size);
    check(got == expected.outcome, "outcome of a record read");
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

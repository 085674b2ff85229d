#include "records/record_reader.h"

#include "host/host.h"
#include "records/line_end.h"
#include "runtime/record_buffer.h"

namespace brisol::records {
namespace {

namespace error = runtime::error;

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kCtrlZ = '\x1a';

// A record longer than the look-ahead, collected one byte at a time.
class LongRecord {
 public:
  LongRecord(host::Handle handle, char* buffer, std::uint32_t size)
      : handle_(handle), buffer_(buffer), size_(size),
        capacity_(runtime::record_buffer_capacity(size)) {}

  // Goes on from the `collected` bytes in the buffer; `pending` is a byte
  // already read and still to be examined, or -1.
  error::Number read(std::size_t collected, int pending, std::size_t& length) {
    collected_ = collected;
    for (;;) {
      char byte;
      if (pending >= 0) {
        byte = static_cast<char>(pending);
        pending = -1;
      } else {
        if (collected_ > size_) return error::kRecordTooLong;
        if (host::system().read(handle_, &byte, 1) != 1) return error::kRecordNotEnded;
        // From the 83rd byte on, a Ctrl-Z ends the file; the bytes collected
        // are dropped.
        if (byte == kCtrlZ) return error::kEndOfFile;
      }
      if (byte != kCarriageReturn) {
        append(byte);
        continue;
      }
      // A CR ends the record only when an LF follows it; a lone CR is an
      // ordinary character, and the byte after it is examined afresh.
      char after;
      const std::int64_t got = host::system().read(handle_, &after, 1);
      if (got < 0) return error::kReadFailed;
      if (got == 0) return error::kRecordNotEnded;
      if (after == kLineFeed) {
        length = collected_;
        return error::kNone;
      }
      append(kCarriageReturn);
      if (collected_ > size_) return error::kRecordTooLong;
      pending = static_cast<unsigned char>(after);
    }
  }

 private:
  // A byte past the record size is counted but not stored: the record is
  // refused before it could be used.
  void append(char byte) {
    if (collected_ < capacity_) buffer_[collected_] = byte;
    ++collected_;
  }

  host::Handle handle_;
  char* buffer_;
  std::size_t size_;
  std::size_t capacity_;
  std::size_t collected_ = 0;
};

}  // namespace

error::Number read_record(host::Handle handle, char* buffer, std::uint32_t size,
                          const char*& record, std::size_t& length) {
  host::Host& host = host::system();
  // When the read cache holds the whole look-ahead, the position query, the
  // read and the move below are all answered from it without a system call
  // and cannot fail: the same 82 bytes are looked at and the position moves
  // to the same place, so the record is taken where it stands in the cache.
  // Only a record that does not end within them takes the general way,
  // which reads them again.
  if (const char* ahead = host.cached_bytes(handle, runtime::kLookAheadBytes)) {
    if (ahead[0] == kCtrlZ) {
      host.skip_cached(handle, runtime::kLookAheadBytes);  // as the read would have moved
      return error::kEndOfFile;
    }
    const std::size_t cr = detail::first_line_end(ahead, runtime::kLookAheadBytes);
    if (cr != detail::kNoLineEnd) {
      host.skip_cached(handle, cr + 2);
      record = ahead;
      length = cr;
      return error::kNone;
    }
  }
  // The general way reads the record into the buffer.
  record = buffer;
  const std::int64_t start = host.seek(handle, 0, host::Whence::kCurrent);
  if (start < 0) return error::kReadFailed;

  // Most records end within the look-ahead; the bytes read past their CR LF
  // are not consumed: the position moves back to just after the LF.
  const std::int64_t got = host.read(handle, buffer, runtime::kLookAheadBytes);
  if (got < 0) return error::kReadFailed;
  const auto n = static_cast<std::size_t>(got);
  if (n == 0 || buffer[0] == kCtrlZ) return error::kEndOfFile;
  if (const std::size_t cr = detail::first_line_end(buffer, n); cr != detail::kNoLineEnd) {
    if (host.seek(handle, start + static_cast<std::int64_t>(cr) + 2, host::Whence::kStart) < 0) {
      return error::kReadFailed;
    }
    length = cr;
    return error::kNone;
  }
  if (n < runtime::kLookAheadBytes) return error::kRecordNotEnded;

  LongRecord long_record(handle, buffer, size);
  if (buffer[runtime::kLookAheadBytes - 1] != kCarriageReturn) {
    return long_record.read(runtime::kLookAheadBytes, -1, length);
  }
  // The look-ahead ends in a CR: the byte after it decides.
  char after;
  const std::int64_t more = host.read(handle, &after, 1);
  if (more < 0) return error::kReadFailed;
  if (more == 0) return error::kRecordNotEnded;
  if (after == kLineFeed) {
    length = runtime::kLookAheadBytes - 1;
    return error::kNone;
  }
  return long_record.read(runtime::kLookAheadBytes, static_cast<unsigned char>(after), length);
}

}  // namespace brisol::records

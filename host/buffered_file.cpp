#include "host/buffered_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>

namespace brisol::host {

BufferedFile* BufferedFile::create(int fd) { return new (std::nothrow) BufferedFile(fd); }

std::int64_t BufferedFile::refill() {
  ssize_t got;
  do {
    got = ::pread(fd_, buffer_, kBufferSize, static_cast<off_t>(position_));
  } while (got < 0 && errno == EINTR);
  if (got < 0) return -1;
  if (got == 0) return 0;  // the end of the file; what is buffered stays valid
  buffer_offset_ = position_;
  buffered_ = static_cast<std::size_t>(got);
  return got;
}

std::int64_t BufferedFile::read(void* buffer, std::size_t count) {
  count = std::min<std::size_t>(count, SSIZE_MAX);
  auto* out = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    const std::int64_t buffer_end = buffer_offset_ + static_cast<std::int64_t>(buffered_);
    if (position_ < buffer_offset_ || position_ >= buffer_end) {
      const std::int64_t got = refill();
      if (got < 0) return done == 0 ? -1 : static_cast<std::int64_t>(done);
      if (got == 0) break;  // end of file
      continue;
    }
    const auto at = static_cast<std::size_t>(position_ - buffer_offset_);
    const std::size_t take = std::min(count - done, buffered_ - at);
    std::memcpy(out + done, buffer_ + at, take);
    done += take;
    position_ += static_cast<std::int64_t>(take);
  }
  return static_cast<std::int64_t>(done);
}

std::int64_t BufferedFile::write(const void* buffer, std::size_t count) {
  count = std::min<std::size_t>(count, SSIZE_MAX);
  const auto* bytes = static_cast<const unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t put = ::pwrite(fd_, bytes + done, count - done,
                                 static_cast<off_t>(position_ + static_cast<std::int64_t>(done)));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    done += static_cast<std::size_t>(put);
  }
  if (done == 0 && count > 0) return -1;
  update_buffer(position_, bytes, done);
  position_ += static_cast<std::int64_t>(done);
  return static_cast<std::int64_t>(done);
}

void BufferedFile::update_buffer(std::int64_t offset, const unsigned char* bytes,
                                 std::size_t count) {
  // Only the overlap of [offset, offset + count) with the buffered range
  // changes; bytes written beyond the buffered range are read from the file
  // when they are wanted.
  const std::int64_t buffer_end = buffer_offset_ + static_cast<std::int64_t>(buffered_);
  const std::int64_t begin = std::max(offset, buffer_offset_);
  const std::int64_t end = std::min(offset + static_cast<std::int64_t>(count), buffer_end);
  if (begin >= end) return;
  std::memcpy(buffer_ + (begin - buffer_offset_), bytes + (begin - offset),
              static_cast<std::size_t>(end - begin));
}

std::int64_t BufferedFile::seek(std::int64_t offset, Whence whence) {
  std::int64_t target = offset;
  if (whence == Whence::kCurrent && __builtin_add_overflow(position_, offset, &target)) {
    errno = EOVERFLOW;
    return -1;
  }
  if (target < 0) {
    errno = EINVAL;
    return -1;
  }
  position_ = target;
  return position_;
}

bool BufferedFile::truncate(std::int64_t size) {
  if (size < 0 || ::ftruncate(fd_, static_cast<off_t>(size)) != 0) return false;
  // Buffered bytes at or beyond the new end are gone from the file.
  if (buffer_offset_ >= size) {
    buffered_ = 0;
  } else {
    buffered_ = std::min(buffered_, static_cast<std::size_t>(size - buffer_offset_));
  }
  return true;
}

}  // namespace brisol::host

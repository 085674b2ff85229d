// An open regular file with a position of its own and a read buffer.
//
// Records are read a few bytes at a time (a look-ahead of 82 bytes, single
// bytes of a long record, a move to the next record); serving them from a
// 64 KiB buffer filled with pread() keeps that to one system call per 64 KiB.
// A move of the position is only arithmetic. Writes go straight to the file
// at the position and update the buffered copy, so a read never returns
// stale bytes. This holds as long as nothing else writes the file while it
// is open, which is the case for the files of a run.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/host.h"

namespace brisol::host {

class BufferedFile {
 public:
  static constexpr std::size_t kBufferSize = 64 * 1024;

  // Takes charge of the open descriptor `fd` (but does not close it), at
  // position 0. nullptr when there is no memory for the buffer.
  static BufferedFile* create(int fd);
  BufferedFile(const BufferedFile&) = delete;
  BufferedFile& operator=(const BufferedFile&) = delete;

  int fd() const { return fd_; }

  // As Host::read, write, seek and truncate.
  std::int64_t read(void* buffer, std::size_t count);
  std::int64_t write(const void* buffer, std::size_t count);
  std::int64_t seek(std::int64_t offset, Whence whence);
  bool truncate(std::int64_t size);

 private:
  explicit BufferedFile(int fd) : fd_(fd) {}

  // Fills the buffer with the bytes at the position; the number of bytes
  // now buffered there, 0 at the end of the file, -1 on failure.
  std::int64_t refill();
  // Puts the `count` bytes just written at `offset` into the buffered copy
  // where it holds those offsets.
  void update_buffer(std::int64_t offset, const unsigned char* bytes, std::size_t count);

  int fd_;
  std::int64_t position_ = 0;
  std::int64_t buffer_offset_ = 0;  // file offset of buffer_[0]
  std::size_t buffered_ = 0;        // valid bytes in buffer_
  unsigned char buffer_[kBufferSize];
};

}  // namespace brisol::host

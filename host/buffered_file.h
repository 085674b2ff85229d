// An open regular file with a position of its own and a read cache.
//
// Records are read a few bytes at a time (a look-ahead of 82 bytes, single
// bytes of a long record, a move to the next record); serving them from a
// 64 KiB cache filled with one read_at keeps that to one system call per
// 64 KiB. A move of the position is only arithmetic. Writes go to the file
// at the position and update the cached copy, so a read never returns bytes
// this file has overwritten.
//
// Bytes written through another descriptor of the same file are not seen in
// the cache: a file that is also one of the standard streams (the console
// writes into it) is therefore read uncached, every read from the file as it
// is then. Another process writing the file during a run may still go
// unseen.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/usual_and_rare_paths.h"
#include "host/os.h"

namespace brisol::host {

class BufferedFile {
 public:
  static constexpr std::size_t kCacheSize = 64 * 1024;
  // The most one call asks of the system.
  static constexpr std::size_t kLargestTransfer = 0x7fffffff;

  // Takes charge of the open descriptor `descriptor` (but does not close
  // it), at position 0, in memory of the system layer. nullptr when that
  // memory is refused.
  static BufferedFile* create(Descriptor descriptor, bool cached);
  static void destroy(BufferedFile* file);
  BufferedFile(const BufferedFile&) = delete;
  BufferedFile& operator=(const BufferedFile&) = delete;

  Descriptor descriptor() const { return descriptor_; }

  // Reads up to `count` bytes at the position: fewer only at the end of the
  // file. -1 when a read of the system fails; the position then stays.
  std::int64_t read(void* buffer, std::size_t count);
  // Writes the `count` bytes at the position: the number written, fewer
  // when a write of the system failed after some; -1 when none was written.
  // The caller of a short write cuts its part off again.
  BRISOL_USUAL_PATH std::int64_t write(const void* buffer, std::size_t count) {
    // The usual write (appending a record): some bytes, no more than one
    // call takes, at the descriptor's own position with nothing cached at
    // or after it (see usual_write_at_). write_general() would then move
    // nothing, copy nothing into the cache and make this same first write;
    // when that takes every byte only the bookkeeping is left, and the new
    // position, after the old one, has nothing cached after it either.
    // (count - 1 wraps for 0, which takes the general way: a write of
    // nothing makes no call.)
    if (position_ == usual_write_at_ && count - 1 < kLargestTransfer) {
      const std::int64_t put = os().write(descriptor_, buffer, count);
      if (put == static_cast<std::int64_t>(count)) {
        known_end_ = -1;
        position_ += put;
        system_position_ = position_;
        usual_write_at_ = position_;
        return put;
      }
      return finish_write(buffer, count, put);
    }
    return write_general(buffer, count);
  }
  // The new position, or -1 (a position before the start, or an overflow).
  std::int64_t seek(std::int64_t offset, bool from_current);
  bool truncate(std::int64_t size);

  // The `count` bytes at the position when the cache holds all of them:
  // what read(buffer, count) would copy, without a system call; nullptr
  // when they are not all cached (the cache starts after the position or
  // ends before their end), and read() must be asked. An uncached file
  // never fills its cache: it has no bytes cached.
  const char* cached_bytes(std::size_t count) const {
    if (position_ < cache_offset_) return nullptr;
    const auto at = static_cast<std::uint64_t>(position_ - cache_offset_);
    if (at + count > cached_bytes_) return nullptr;
    return reinterpret_cast<const char*>(cache_) + at;
  }
  // Moves the position forward by `count` bytes that cached_bytes() has
  // just shown: the same as seek(count, true), which cannot fail there.
  void skip_cached(std::size_t count) { position_ += static_cast<std::int64_t>(count); }

 private:
  BufferedFile(Descriptor descriptor, bool cached) : descriptor_(descriptor), cached_(cached) {}

  BRISOL_RARE_PATH std::int64_t write_general(const void* buffer, std::size_t count);
  // The rest of a write whose first system write, `put`, did not take all
  // `count` bytes (see write_rest).
  BRISOL_RARE_PATH std::int64_t finish_write(const void* buffer, std::size_t count,
                                             std::int64_t put);
  // What is left of a write once `done` of its `count` bytes reached the
  // file: the cache, the position, the result.
  std::int64_t account_write(const unsigned char* bytes, std::size_t count, std::size_t done);
  std::int64_t read_uncached(unsigned char* out, std::size_t count);
  // Fills the cache with the bytes at the position: the number of bytes now
  // cached there, 0 at the end of the file, -1 on failure.
  std::int64_t refill();
  // Puts the `count` bytes just written at `offset` into the cached copy
  // where it holds those offsets.
  void update_cache(std::int64_t offset, const unsigned char* bytes, std::size_t count);
  // Sets usual_write_at_ from the system position and the cached range;
  // called whenever either changes.
  void note_usual_write_position() {
    const bool after_cache =
        cache_offset_ + static_cast<std::int64_t>(cached_bytes_) <= system_position_;
    usual_write_at_ = system_position_ >= 0 && after_cache ? system_position_ : -1;
  }

  Descriptor descriptor_;
  bool cached_;
  std::int64_t position_ = 0;
  // Where the descriptor's own file position is, as far as known (-1: not
  // known). A write moves it there first only when it is elsewhere.
  std::int64_t system_position_ = 0;
  // Where a fill of the cache last found the end of the file (-1: not
  // known): reads there end without asking the system again, until a write
  // or cut of this file moves the end.
  std::int64_t known_end_ = -1;
  std::int64_t cache_offset_ = 0;  // file offset of cache_[0]
  std::size_t cached_bytes_ = 0;   // valid bytes in cache_
  // The system position when nothing is cached there or after it, else -1:
  // a write at this position needs no move and changes no cached byte.
  std::int64_t usual_write_at_ = 0;
  unsigned char cache_[kCacheSize];
};

}  // namespace brisol::host

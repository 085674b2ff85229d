#include "host/buffered_file.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "host/write_all.h"

namespace brisol::host {
static_assert(BufferedFile::kLargestTransfer == std::numeric_limits<std::int32_t>::max());

BufferedFile* BufferedFile::create(Descriptor descriptor, bool cached) {
  void* memory = os().allocate(sizeof(BufferedFile));
  if (memory == nullptr) return nullptr;
  return new (memory) BufferedFile(descriptor, cached);
}

void BufferedFile::destroy(BufferedFile* file) {
  if (file == nullptr) return;
  file->~BufferedFile();
  os().release(file);
}

std::int64_t BufferedFile::refill() {
  if (position_ == known_end_) return 0;
  const std::int64_t got = os().read_at(descriptor_, cache_, kCacheSize, position_);
  if (got < 0) return got;
  if (got == 0) {
    // At the end of the file what is cached stays valid.
    known_end_ = position_;
    return 0;
  }
  cache_offset_ = position_;
  cached_bytes_ = static_cast<std::size_t>(got);
  note_usual_write_position();
  return got;
}

std::int64_t BufferedFile::read_uncached(unsigned char* out, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    const std::int64_t got =
        os().read_at(descriptor_, out + done, count - done, position_ + static_cast<std::int64_t>(done));
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  position_ += static_cast<std::int64_t>(done);
  return static_cast<std::int64_t>(done);
}

std::int64_t BufferedFile::read(void* buffer, std::size_t count) {
  count = std::min(count, kLargestTransfer);
  auto* out = static_cast<unsigned char*>(buffer);
  if (!cached_) return read_uncached(out, count);
  const std::int64_t start = position_;
  std::size_t done = 0;
  while (done < count) {
    const std::int64_t cache_end = cache_offset_ + static_cast<std::int64_t>(cached_bytes_);
    if (position_ < cache_offset_ || position_ >= cache_end) {
      const std::int64_t got = refill();
      if (got < 0) {
        // The read fails as a whole, whichever part of it was cached.
        position_ = start;
        return -1;
      }
      if (got == 0) break;  // end of file
      continue;
    }
    const auto at = static_cast<std::size_t>(position_ - cache_offset_);
    const std::size_t take = std::min(count - done, cached_bytes_ - at);
    std::memcpy(out + done, cache_ + at, take);
    done += take;
    position_ += static_cast<std::int64_t>(take);
  }
  return static_cast<std::int64_t>(done);
}

std::int64_t BufferedFile::write_general(const void* buffer, std::size_t count) {
  count = std::min(count, kLargestTransfer);
  if (system_position_ != position_) {
    if (os().seek(descriptor_, position_, SeekFrom::kStart) != position_) {
      system_position_ = -1;
      note_usual_write_position();
      return -1;
    }
    system_position_ = position_;
  }
  const auto* bytes = static_cast<const unsigned char*>(buffer);
  return account_write(bytes, count, write_all(descriptor_, bytes, count));
}

std::int64_t BufferedFile::finish_write(const void* buffer, std::size_t count, std::int64_t put) {
  const std::size_t done = write_rest(descriptor_, buffer, count, put);
  return account_write(static_cast<const unsigned char*>(buffer), count, done);
}

std::int64_t BufferedFile::account_write(const unsigned char* bytes, std::size_t count,
                                         std::size_t done) {
  known_end_ = -1;
  update_cache(position_, bytes, done);
  position_ += static_cast<std::int64_t>(done);
  system_position_ = position_;
  note_usual_write_position();
  if (done == 0 && count > 0) return -1;
  return static_cast<std::int64_t>(done);
}

void BufferedFile::update_cache(std::int64_t offset, const unsigned char* bytes, std::size_t count) {
  // Only the overlap of [offset, offset + count) with the cached range
  // changes; bytes written beyond it are read from the file when wanted.
  const std::int64_t cache_end = cache_offset_ + static_cast<std::int64_t>(cached_bytes_);
  const std::int64_t begin = std::max(offset, cache_offset_);
  const std::int64_t end = std::min(offset + static_cast<std::int64_t>(count), cache_end);
  if (begin >= end) return;
  std::memcpy(cache_ + (begin - cache_offset_), bytes + (begin - offset),
              static_cast<std::size_t>(end - begin));
}

std::int64_t BufferedFile::seek(std::int64_t offset, bool from_current) {
  std::int64_t target = offset;
  if (from_current) {
    // The position is never negative, so only a move forward can overflow.
    if (offset > 0 && position_ > std::numeric_limits<std::int64_t>::max() - offset) return -1;
    target = position_ + offset;
  }
  if (target < 0) return -1;
  position_ = target;
  return position_;
}

bool BufferedFile::truncate(std::int64_t size) {
  if (size < 0 || !os().truncate(descriptor_, size)) return false;
  known_end_ = -1;
  // Cached bytes at or beyond the new end are gone from the file.
  if (cache_offset_ >= size) {
    cached_bytes_ = 0;
  } else {
    cached_bytes_ = std::min(cached_bytes_, static_cast<std::size_t>(size - cache_offset_));
  }
  note_usual_write_position();
  return true;
}

}  // namespace brisol::host

// Memory of the system layer held for the length of one call of the host:
// released through os() when it goes, so that every allocation of the host
// can be refused by a test.
#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

#include "host/os.h"

namespace brisol::host {

// A zero-terminated text of at most `capacity` characters, in a block of
// the system layer. `ok()` is false when the block was refused or a text
// did not fit; every change of a refused text does nothing.
class OsText {
 public:
  explicit OsText(std::size_t capacity)
      : data_(static_cast<char*>(os().allocate(capacity + 1))), capacity_(capacity) {
    if (data_ != nullptr) data_[0] = '\0';
  }
  ~OsText() {
    if (data_ != nullptr) os().release(data_);
  }
  OsText(const OsText&) = delete;
  OsText& operator=(const OsText&) = delete;

  bool ok() const { return data_ != nullptr && whole_; }
  const char* c_str() const { return data_; }
  char* data() { return data_; }
  std::size_t length() const { return length_; }
  std::string_view view() const { return {data_, length_}; }

  // Appends `text` when it fits; false otherwise.
  bool append(std::string_view text) {
    if (data_ == nullptr) return false;
    if (text.size() > capacity_ - length_) {
      whole_ = false;
      return false;
    }
    std::memcpy(data_ + length_, text.data(), text.size());
    length_ += text.size();
    data_[length_] = '\0';
    return true;
  }
  // Hands the block to the caller, who releases it through os(); the text
  // is then refused.
  char* take() {
    char* taken = data_;
    data_ = nullptr;
    return taken;
  }
  // Cuts the text back to its first `length` characters.
  void cut(std::size_t length) {
    if (data_ == nullptr || length > length_) return;
    length_ = length;
    data_[length_] = '\0';
  }

 private:
  char* data_;
  std::size_t capacity_;
  std::size_t length_ = 0;
  bool whole_ = true;
};

}  // namespace brisol::host

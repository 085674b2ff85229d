// Memory of the system layer held for the length of one call of the host:
// released through os() when it goes, so that every allocation of the host
// can be refused by a test.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/bounded_text.h"
#include "host/os.h"

namespace brisol::host {

// A zero-terminated text of at most `capacity` characters, in a block of
// the system layer, built as every bounded text is (common/bounded_text.h).
// `ok()` is false when the block was refused or a text did not fit.
class OsText {
 public:
  explicit OsText(std::size_t capacity)
      : block_(static_cast<char*>(os().allocate(capacity + 1))),
        text_(block_, block_ != nullptr ? capacity + 1 : 0) {}
  ~OsText() {
    if (block_ != nullptr) os().release(block_);
  }
  OsText(const OsText&) = delete;
  OsText& operator=(const OsText&) = delete;

  bool ok() const { return text_.ok(); }
  const char* c_str() const { return text_.c_str(); }
  // The block, for a call that writes into it.
  char* data() { return block_; }
  std::size_t length() const { return text_.length(); }
  std::string_view view() const { return text_.view(); }
  BoundedText<char>& text() { return text_; }

  // Appends `text` when it fits; false otherwise.
  bool append(std::string_view text) { return text_.append(text); }
  // Cuts the text back to its first `length` characters.
  void cut(std::size_t length) { text_.cut(length); }
  // Hands the block to the caller, who releases it through os(); the text
  // is then refused.
  char* take() {
    char* taken = block_;
    block_ = nullptr;
    text_ = BoundedText<char>(nullptr, 0);
    return taken;
  }

 private:
  char* block_;
  BoundedText<char> text_;
};

}  // namespace brisol::host

// A text built in a buffer of a fixed size that never runs past its end:
// the one way the program assembles a path, a heading or any other text
// of a known limit.
//
// Each piece is appended whole or not at all, and once one did not fit
// the text stays refused (ok() is false) and takes nothing more, so a
// cut-off text is never taken for a whole one. The text is always followed
// by a 0 in the buffer, so it may go to the system as it is. For example,
// in a buffer of 8 units "C:" and "\VELM" make "C:\VELM" (7 units and the
// 0); a further "\X" does not fit, and the text is refused.
#pragma once

#include <cstddef>
#include <string_view>

namespace brisol {

template <typename Char>
class BoundedText {
 public:
  // `buffer` holds `size` units: a text of at most size - 1 and its 0. A
  // buffer of no size (a block that could not be had) is refused.
  BoundedText(Char* buffer, std::size_t size) : buffer_(buffer), size_(size), ok_(size > 0) {
    if (ok_) buffer_[0] = Char{};
  }

  bool ok() const { return ok_; }
  std::size_t length() const { return length_; }
  Char at(std::size_t index) const { return buffer_[index]; }
  const Char* c_str() const { return buffer_; }
  Char* data() { return buffer_; }
  std::basic_string_view<Char> view() const { return {buffer_, length_}; }

  // Appends `piece` when it fits; false, and the text refused, otherwise.
  bool append(std::basic_string_view<Char> piece) {
    if (!ok_ || piece.size() >= size_ - length_) {
      ok_ = false;
      return false;
    }
    for (const Char c : piece) buffer_[length_++] = c;
    buffer_[length_] = Char{};
    return true;
  }
  bool append(Char c) { return append(std::basic_string_view<Char>(&c, 1)); }

  // Cuts the text back to its first `length` units; a longer length
  // changes nothing.
  void cut(std::size_t length) {
    if (!ok_ || length > length_) return;
    length_ = length;
    buffer_[length_] = Char{};
  }

 private:
  Char* buffer_;
  std::size_t size_;
  std::size_t length_ = 0;
  bool ok_;
};

}  // namespace brisol

#include "host/windows/wide_text.h"

#include <cstdint>

namespace brisol::host::windows {
namespace {

bool is_high_surrogate(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The code at `text`, and how many UTF-16 units it takes there: a high
// surrogate followed by a low one is one code (D83D DE00 is 1F600), any
// other unit is a code of its own.
std::uint32_t code_at(const wchar_t* text, std::size_t& units) {
  const auto first = static_cast<std::uint32_t>(static_cast<std::uint16_t>(text[0]));
  units = 1;
  if (is_high_surrogate(first)) {
    const auto second = static_cast<std::uint32_t>(static_cast<std::uint16_t>(text[1]));
    if (is_low_surrogate(second)) {
      units = 2;
      return 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
    }
  }
  return first;
}

std::size_t utf8_length(std::uint32_t code) {
  if (code < 0x80) return 1;
  if (code < 0x800) return 2;
  if (code < 0x10000) return 3;
  return 4;
}

// The code that starts at `text`, and its length in bytes; false for bytes
// that are not UTF-8. A surrogate code written as three bytes is taken (see
// wide_text.h); C0 80, an overlong form of 0, is not.
bool decode(const unsigned char* text, std::uint32_t& code, std::size_t& length) {
  const unsigned lead = text[0];
  if (lead < 0x80) {
    code = lead;
    length = 1;
    return true;
  }
  std::uint32_t smallest = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1Fu;
    smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0Fu;
    smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07u;
    smallest = 0x10000;
  } else {
    return false;
  }
  for (std::size_t i = 1; i < length; ++i) {
    // A 0 ends the text and is no continuation byte, so a cut-off sequence
    // is refused before anything past the 0 is looked at.
    if ((text[i] & 0xC0u) != 0x80u) return false;
    code = (code << 6) | (text[i] & 0x3Fu);
  }
  return code >= smallest && code <= 0x10FFFF;
}

}  // namespace

bool to_utf16(const char* text, wchar_t* out, std::size_t capacity) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  std::size_t used = 0;
  while (*bytes != 0) {
    std::uint32_t code = 0;
    std::size_t length = 0;
    if (!decode(bytes, code, length)) return false;
    bytes += length;
    if (code < 0x10000) {
      if (capacity - used < 2) return false;
      out[used++] = static_cast<wchar_t>(code);
    } else {
      if (capacity - used < 3) return false;
      code -= 0x10000;
      out[used++] = static_cast<wchar_t>(0xD800 + (code >> 10));
      out[used++] = static_cast<wchar_t>(0xDC00 + (code & 0x3FF));
    }
  }
  if (capacity - used < 1) return false;
  out[used] = 0;
  return true;
}

std::size_t utf8_size(const wchar_t* text) {
  std::size_t size = 1;
  std::size_t units = 0;
  for (; *text != 0; text += units) size += utf8_length(code_at(text, units));
  return size;
}

bool to_utf8(const wchar_t* text, char* out, std::size_t capacity) {
  std::size_t used = 0;
  std::size_t units = 0;
  for (; *text != 0; text += units) {
    const std::uint32_t code = code_at(text, units);
    const std::size_t length = utf8_length(code);
    if (capacity - used < length + 1) return false;
    if (length == 1) {
      out[used++] = static_cast<char>(code);
      continue;
    }
    // The lead byte: as many 1 bits as the sequence has bytes, then a 0,
    // then the top bits of the code (E9 for the three bytes of U+9000).
    static constexpr unsigned kLeadMarks[5] = {0, 0, 0xC0, 0xE0, 0xF0};
    out[used++] = static_cast<char>(kLeadMarks[length] | (code >> (6 * (length - 1))));
    for (std::size_t i = length - 1; i > 0; --i) {
      out[used++] = static_cast<char>(0x80u | ((code >> (6 * (i - 1))) & 0x3Fu));
    }
  }
  if (capacity - used < 1) return false;
  out[used] = 0;
  return true;
}

}  // namespace brisol::host::windows

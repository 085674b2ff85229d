// The one place where the program's bytes and the system's UTF-16 texts
// meet.
//
// The program's bytes are UTF-8. A UTF-16 text with an unpaired surrogate
// (which Windows allows in names and environment entries) still converts:
// the surrogate takes the three bytes its code would have in UTF-8, and
// converts back to itself, so every name the system gives can be given back.
#pragma once

#include <cstddef>

namespace brisol::host::windows {

static_assert(sizeof(wchar_t) == 2, "the system's texts are UTF-16");

// Converts the text `text` ends with a 0 into `out`, ended with a 0.
// False when `text` is not UTF-8 (an overlong form, a code above 10FFFF, a
// cut-off sequence) or when the result and its 0 do not fit in `capacity`.
bool to_utf16(const char* text, wchar_t* out, std::size_t capacity);

// The number of bytes to_utf8 writes for `text`, its 0 included.
std::size_t utf8_size(const wchar_t* text);

// Converts the 0-ended `text` into `out`, ended with a 0. False when that
// does not fit in `capacity` bytes.
bool to_utf8(const wchar_t* text, char* out, std::size_t capacity);

}  // namespace brisol::host::windows

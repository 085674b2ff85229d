#include "host/windows/command_line.h"

namespace brisol::host::windows {

const wchar_t* after_program_name(const wchar_t* command_line) {
  const wchar_t* at = command_line;
  if (*at == L'"') {
    ++at;
    while (*at != 0 && *at != L'"') ++at;
    if (*at == L'"') ++at;
    return at;
  }
  while (*at != 0 && *at != L' ' && *at != L'\t') ++at;
  return at;
}

}  // namespace brisol::host::windows

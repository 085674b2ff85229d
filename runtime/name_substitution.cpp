#include "runtime/name_substitution.h"

#include <algorithm>
#include <cstring>

#include "common/ascii.h"
#include "host/host.h"

namespace brisol::runtime {
namespace {

bool only_blanks(std::string_view text) { return text.find_first_not_of(' ') == text.npos; }

// "c:\velm\caltest.prn" names the entry "C:\VELM\CALTEST.PRN"; so does
// "C:\VELM\CALTEST.PRN  ".
bool names_match(std::string_view entry_name, std::string_view file_name) {
  const std::size_t common = std::min(entry_name.size(), file_name.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (ascii_upper(entry_name[i]) != ascii_upper(file_name[i])) return false;
  }
  return only_blanks(entry_name.substr(common)) && only_blanks(file_name.substr(common));
}

}  // namespace

std::string_view substitute_name(std::string_view file_name) {
  // One walk over the entries, from the first.
  const char* const* entries = host::system().environment();
  if (entries == nullptr) return file_name;
  for (const char* const* entry = entries;; ++entry) {
    if (*entry == nullptr) return file_name;
    const std::string_view text(*entry, std::strlen(*entry));
    const std::size_t equals = text.find('=');
    if (equals == text.npos) continue;
    if (!names_match(text.substr(0, equals), file_name)) continue;
    std::string_view value = text.substr(equals + 1);
    const std::size_t first = value.find_first_not_of(' ');
    return first == value.npos ? value.substr(value.size()) : value.substr(first);
  }
}

}  // namespace brisol::runtime

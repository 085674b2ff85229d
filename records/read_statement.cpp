#include "records/read_statement.h"

#include <cstring>

namespace brisol::records::detail {

const char* pad_with_blanks(const char* record, std::size_t length, char* padded,
                            std::size_t reach) {
  std::memcpy(padded, record, length);
  std::memset(padded + length, ' ', reach - length);
  return padded;
}

}  // namespace brisol::records::detail

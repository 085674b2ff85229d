// Field bytes and widths -> reading and writing an integer field, against
// the model of integer_field_model.h. A written field must be the decimal
// text of its value, right-aligned, or all asterisks when that text is too
// long, and must stay within its columns.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "records/integer_field.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/integer_field_model.h"

namespace error = brisol::runtime::error;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte picks the width (1 to 30); the rest is the field, blanks
  // where it is short.
  const auto width = static_cast<std::int32_t>(data[0] % 30 + 1);
  char field[32];
  std::memset(field, ' ', sizeof field);
  std::memcpy(field, data + 1, std::min<std::size_t>(size - 1, static_cast<std::size_t>(width)));

  std::int32_t value = 12345;
  const error::Number got = brisol::records::read_integer_field(field, width, value);
  std::int64_t expected = 0;
  const error::Number want = brisol::fuzz::model_read_integer(field, width, expected);
  brisol::fuzz::check(got == want, "error number of a read");
  if (got == error::kNone) brisol::fuzz::check(value == expected, "value read");

  // The write of the value the bytes make up, and of the field's first four
  // bytes as a 32-bit number, read back.
  std::int32_t written_values[2] = {value, 0};
  std::memcpy(&written_values[1], field, sizeof written_values[1]);
  for (const std::int32_t written : written_values) {
    char out[34];
    out[0] = '<';
    out[width + 1] = '>';
    brisol::records::write_integer_field(out + 1, width, written);
    brisol::fuzz::check(out[0] == '<' && out[width + 1] == '>', "write stays in its field");
    const std::string text(out + 1, static_cast<std::size_t>(width));
    const std::string decimal = std::to_string(written);
    if (decimal.size() > static_cast<std::size_t>(width)) {
      brisol::fuzz::check(text == std::string(static_cast<std::size_t>(width), '*'), "asterisks");
    } else {
      brisol::fuzz::check(text == std::string(static_cast<std::size_t>(width) - decimal.size(), ' ') + decimal,
                          "right-aligned decimal text");
    }
  }
  return 0;
}

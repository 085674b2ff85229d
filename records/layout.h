// Carrying out a layout text item by item: "(3(I9,1X),2(F13.5,1X))".
//
// The scanner walks the text and reports each field and each column skip in
// order, keeping the current and the high-water column. A group "3(...)" is
// carried out as many times as its count says. The high-water column is the
// largest column reached so far, so a skip after the last field still
// lengthens the record: with the layout above the record is 58 columns.
#pragma once

#include <cstdint>
#include <string_view>

namespace brisol::records {

enum class FieldKind : std::uint8_t { kInteger, kReal };

struct Field {
  FieldKind kind = FieldKind::kInteger;
  std::int32_t first_column = 1;
  std::int32_t width = 0;
  std::int32_t decimals = 0;  // real fields only
};

struct ColumnSkip {
  std::int32_t first_column = 1;
  std::int32_t count = 0;
};

class LayoutScanner {
 public:
  enum class Step : std::uint8_t { kField, kSkip, kEnd };

  // Starts `text` at column 1. The text must stay alive while it is scanned.
  void start(std::string_view text);

  // Carries out the layout up to and including the next field or column
  // skip. After kField `field()` describes it, after kSkip `skip()`; kEnd
  // is the ")" that closes the whole text.
  Step next();

  const Field& field() const { return field_; }
  const ColumnSkip& skip() const { return skip_; }
  std::int32_t current_column() const { return current_column_; }
  // The record length of a written record.
  std::int32_t record_length() const { return high_water_column_ - 1; }

 private:
  static constexpr int kMaxDepth = 8;
  struct Group {
    std::uint32_t restart = 0;  // text position just after its "("
    std::int32_t passes_left = 0;
  };

  std::uint32_t read_number();
  void advance(std::int32_t columns);

  std::string_view text_;
  std::uint32_t position_ = 0;
  Group groups_[kMaxDepth] = {};
  int depth_ = 0;
  std::int32_t current_column_ = 1;
  std::int32_t high_water_column_ = 1;
  Field field_;
  ColumnSkip skip_;
};

}  // namespace brisol::records

// Carrying out a layout text item by item: "(3(I9,1X),2(F13.5,1X))".
//
// The scanner walks the text and reports each field and each column skip in
// order, keeping the current and the high-water column. A group "3(...)" is
// carried out as many times as its count says. The high-water column is the
// largest column reached so far, so a skip after the last field still
// lengthens the record: with the layout above the record is 58 columns.
//
// A layout text is constant, and so is everything the scanner finds in it:
// CompiledLayout walks a text once, when the program is compiled, into the
// list of its fields, each with the columns that the skips before it cover,
// so that a statement only steps through that list.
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

// The two layout texts of the program are fixed and well formed; the scanner
// trusts them. A text it cannot follow ends like its closing parenthesis.
class LayoutScanner {
 public:
  enum class Step : std::uint8_t { kField, kSkip, kEnd };

  // Starts `text` at column 1. The text must stay alive while it is scanned.
  constexpr void start(std::string_view text) {
    text_ = text;
    position_ = 0;
    depth_ = 0;
    current_column_ = 1;
    high_water_column_ = 1;
    // The outer parentheses enclose the list, carried out once.
    if (!text_.empty() && text_[0] == '(') {
      position_ = 1;
      groups_[0] = Group{position_, 0};
      depth_ = 1;
    }
  }

  // Carries out the layout up to and including the next field or column
  // skip. After kField `field()` describes it, after kSkip `skip()`; kEnd
  // is the ")" that closes the whole text.
  constexpr Step next();

  constexpr const Field& field() const { return field_; }
  constexpr const ColumnSkip& skip() const { return skip_; }
  constexpr std::int32_t current_column() const { return current_column_; }
  // The record length of a written record.
  constexpr std::int32_t record_length() const { return high_water_column_ - 1; }
  // After kEnd: whether the scan ended at the ")" that closes the whole
  // text, with nothing after it, rather than at something it cannot follow
  // (or a group nested deeper than it keeps).
  constexpr bool ended_at_close() const { return depth_ == 0 && position_ == text_.size(); }

 private:
  static constexpr int kMaxDepth = 8;
  struct Group {
    std::uint32_t restart = 0;  // text position just after its "("
    std::int32_t passes_left = 0;
  };

  constexpr bool at(char c) const { return position_ < text_.size() && text_[position_] == c; }

  constexpr std::uint32_t read_number() {
    std::uint32_t value = 0;
    while (position_ < text_.size() && text_[position_] >= '0' && text_[position_] <= '9') {
      value = value * 10 + static_cast<std::uint32_t>(text_[position_] - '0');
      ++position_;
    }
    return value;
  }

  constexpr void advance(std::int32_t columns) {
    current_column_ += columns;
    if (current_column_ > high_water_column_) high_water_column_ = current_column_;
  }

  std::string_view text_;
  std::uint32_t position_ = 0;
  Group groups_[kMaxDepth] = {};
  int depth_ = 0;
  std::int32_t current_column_ = 1;
  std::int32_t high_water_column_ = 1;
  Field field_;
  ColumnSkip skip_;
};

constexpr LayoutScanner::Step LayoutScanner::next() {
  while (position_ < text_.size()) {
    const char c = text_[position_];
    if (c == ',' || c == ' ') {
      ++position_;
    } else if (c == ')') {
      // The end of a group: another pass, or on past it. The last ")" closes
      // the whole text.
      if (depth_ == 0) return Step::kEnd;
      Group& group = groups_[depth_ - 1];
      if (group.passes_left > 0) {
        --group.passes_left;
        position_ = group.restart;
      } else {
        --depth_;
        ++position_;
        if (depth_ == 0) return Step::kEnd;
      }
    } else if (c == 'I' || c == 'F') {
      ++position_;
      field_.kind = c == 'I' ? FieldKind::kInteger : FieldKind::kReal;
      field_.first_column = current_column_;
      field_.width = static_cast<std::int32_t>(read_number());
      field_.decimals = 0;
      if (c == 'F' && at('.')) {
        ++position_;
        field_.decimals = static_cast<std::int32_t>(read_number());
      }
      advance(field_.width);
      return Step::kField;
    } else if (c >= '0' && c <= '9') {
      const auto count = static_cast<std::int32_t>(read_number());
      if (at('X')) {
        ++position_;
        skip_ = ColumnSkip{current_column_, count};
        advance(count);
        return Step::kSkip;
      }
      if (at('(') && depth_ < kMaxDepth) {
        ++position_;
        groups_[depth_++] = Group{position_, count > 0 ? count - 1 : 0};
      } else {
        return Step::kEnd;
      }
    } else if (c == '(' && depth_ < kMaxDepth) {
      ++position_;
      groups_[depth_++] = Group{position_, 0};
    } else {
      return Step::kEnd;
    }
  }
  return Step::kEnd;
}

// Columns that a statement sets to blanks: the skips between two fields.
// Consecutive skips cover consecutive columns, so one range holds them all.
struct BlankColumns {
  std::int32_t first_column = 1;
  std::int32_t count = 0;
};

// One field of a compiled layout and what the scanner does on the way to it.
struct CompiledField {
  Field field;
  BlankColumns blanks_before;  // the skips between the previous field and this one
  // The record length when a statement ends just before this field: its
  // finish carries out the skips before it, and stops at it.
  std::int32_t record_length_before = 0;
  // The last column of the field: a written field must end within the
  // record size.
  std::int32_t last_column = 0;
  // The largest last column of this field and the ones before it: a record
  // size of at least this lets every field up to this one be written.
  std::int32_t reach = 0;
};

// A layout text walked once into its fields. Made by the compiler:
//   constexpr CompiledLayout kResult{"(3(I9,1X),2(F13.5,1X))"};
// has 5 fields; the first begins at column 1 with nothing before it, the
// second at column 11 after the blank column 10, and a statement that ends
// after all 5 blanks column 58 and makes a record of 58 columns.
class CompiledLayout {
 public:
  static constexpr int kMaxFields = 16;

  // A text with more fields than kMaxFields, or one that the scanner cannot
  // follow to its closing ")", is not a constant expression, so it cannot
  // be compiled by mistake.
  consteval explicit CompiledLayout(std::string_view text) {
    LayoutScanner scanner;
    scanner.start(text);
    BlankColumns pending{1, 0};
    std::int32_t reach = 0;
    for (;;) {
      const LayoutScanner::Step step = scanner.next();
      if (step == LayoutScanner::Step::kEnd) {
        if (!scanner.ended_at_close()) throw "layout text the scanner cannot follow";
        break;
      }
      if (step == LayoutScanner::Step::kSkip) {
        if (pending.count == 0) pending.first_column = scanner.skip().first_column;
        pending.count += scanner.skip().count;
        record_length_ = scanner.record_length();
        continue;
      }
      if (count_ == kMaxFields) throw "layout text with more fields than kMaxFields";
      const Field& field = scanner.field();
      const std::int32_t last_column = field.first_column + field.width - 1;
      reach = last_column > reach ? last_column : reach;
      fields_[count_++] = CompiledField{field, pending, record_length_, last_column, reach};
      pending = BlankColumns{1, 0};
      record_length_ = scanner.record_length();
    }
    blanks_after_ = pending;
    record_length_ = scanner.record_length();
  }

  constexpr int field_count() const { return count_; }
  constexpr const CompiledField& field(int index) const { return fields_[index]; }

  // What a statement that transferred `items` items carries out at its end:
  // the skips up to the next field, or to the end of the text, and the
  // record length that gives.
  constexpr BlankColumns blanks_at_finish(int items) const {
    return items < count_ ? fields_[items].blanks_before : blanks_after_;
  }
  constexpr std::int32_t record_length_at_finish(int items) const {
    return items < count_ ? fields_[items].record_length_before : record_length_;
  }

 private:
  CompiledField fields_[kMaxFields] = {};
  int count_ = 0;
  BlankColumns blanks_after_;
  std::int32_t record_length_ = 0;
};

}  // namespace brisol::records

#include "records/layout.h"

namespace brisol::records {

// The two layout texts of the program are fixed and well formed; the scanner
// trusts them. A text it cannot follow ends like its closing parenthesis.

void LayoutScanner::start(std::string_view text) {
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

std::uint32_t LayoutScanner::read_number() {
  std::uint32_t value = 0;
  while (position_ < text_.size() && text_[position_] >= '0' && text_[position_] <= '9') {
    value = value * 10 + static_cast<std::uint32_t>(text_[position_] - '0');
    ++position_;
  }
  return value;
}

void LayoutScanner::advance(std::int32_t columns) {
  current_column_ += columns;
  if (current_column_ > high_water_column_) high_water_column_ = current_column_;
}

LayoutScanner::Step LayoutScanner::next() {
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
      if (c == 'F' && position_ < text_.size() && text_[position_] == '.') {
        ++position_;
        field_.decimals = static_cast<std::int32_t>(read_number());
      }
      advance(field_.width);
      return Step::kField;
    } else if (c >= '0' && c <= '9') {
      const auto count = static_cast<std::int32_t>(read_number());
      if (position_ < text_.size() && text_[position_] == 'X') {
        ++position_;
        skip_ = ColumnSkip{current_column_, count};
        advance(count);
        return Step::kSkip;
      }
      if (position_ < text_.size() && text_[position_] == '(' && depth_ < kMaxDepth) {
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

}  // namespace brisol::records

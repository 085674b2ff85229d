// An item of a write statement as its kind and bits.
#pragma once

#include <bit>
#include <cstdint>

#include "records/layout.h"

namespace brisol::records {

// An item as its kind and bits, in one word: two items give the same field
// text exactly when their words are equal.
class Item {
 public:
  Item() = default;
  Item(std::int32_t value) : word_(static_cast<std::uint32_t>(value)) {}  // NOLINT: an item list
  Item(float value)                                                       // NOLINT: an item list
      : word_(kRealTag | std::bit_cast<std::uint32_t>(value)) {}
  FieldKind kind() const { return word_ >= kRealTag ? FieldKind::kReal : FieldKind::kInteger; }
  std::uint32_t bits() const { return static_cast<std::uint32_t>(word_); }
  bool operator==(const Item&) const = default;

 private:
  static constexpr std::uint64_t kRealTag = std::uint64_t{1} << 32;
  std::uint64_t word_ = 0;
};

}  // namespace brisol::records

// The file statements of the driver: connect, then begin read or begin
// write, one transfer per item, end transfer. Every failure ends the run with
// a report naming the statement.
#pragma once

#include <bit>
#include <cstdint>
#include <string_view>

#include "records/layout.h"
#include "runtime/error_numbers.h"

namespace brisol::records {

void connect_statement(std::uint16_t statement, std::int32_t unit, std::string_view file_name,
                       std::string_view status, std::string_view form);

// Makes the next record of `unit` the current record, laid out by `layout`.
// The layout must stay alive to the end of the statement.
void begin_read(std::uint16_t statement, std::int32_t unit, const CompiledLayout& layout);
void read_item(std::int32_t& value);

// Starts an all-blank record for `unit`; a negative unit is the console.
void begin_write(std::uint16_t statement, std::int32_t unit, const CompiledLayout& layout);
void write_item(std::int32_t value);
void write_item(float value);

// Finishes the layout; after a write, writes the record.
void end_transfer();

// An item of a write statement as its kind and bits, in one word: two
// items give the same field text exactly when their words are equal.
class Item {
 public:
  Item() = default;
  Item(std::int32_t value) : word_(static_cast<std::uint32_t>(value)) {}  // NOLINT: an item list
  Item(float value)  // NOLINT: an item list
      : word_(kRealTag | std::bit_cast<std::uint32_t>(value)) {}
  FieldKind kind() const { return word_ >= kRealTag ? FieldKind::kReal : FieldKind::kInteger; }
  std::uint32_t bits() const { return static_cast<std::uint32_t>(word_); }
  bool operator==(const Item&) const = default;

 private:
  static constexpr std::uint64_t kRealTag = std::uint64_t{1} << 32;
  std::uint64_t word_ = 0;
};

namespace detail {
// The start of a whole write statement of the `count` items at `items`
// (see write_statement.h): begins the statement and returns the record
// buffer when every field fits and must be edited, the fields' items
// already noted as theirs; nullptr when nothing is left to do but
// end_transfer, because the fields hold these very items already or because
// some field does not fit and the items went item by item.
char* begin_whole_record(std::uint16_t statement, std::int32_t unit, const CompiledLayout& layout,
                         const Item* items, int count);

// The start of a whole read statement of `count` items under `layout` (see
// read_statement.h): begins the statement, reading the record, and returns
// the record when the first `count` fields lie wholly within it; nullptr
// when they are to be read item by item.
const char* begin_whole_read(std::uint16_t statement, std::int32_t unit,
                             const CompiledLayout& layout, int count);

// Ends the run with the report of `number` unless it is error::kNone.
void raise_if(runtime::error::Number number);
}  // namespace detail

}  // namespace brisol::records

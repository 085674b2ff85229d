// The record buffer as the statements write into it, and what its fields
// hold since the last write statement. Everything written into the buffer
// goes through BuiltRecord, the one part of the program that reaches its
// bytes (runtime/record_buffer.h makes it so): a write statement's record
// with its line end, or a record read into it by the record reader, to
// which BuiltRecord lends the buffer for that read.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "common/usual_and_rare_paths.h"
#include "host/handle.h"
#include "records/field_text.h"
#include "records/integer_field.h"
#include "records/item.h"
#include "records/layout.h"
#include "records/real_field.h"
#include "records/record_reader.h"
#include "runtime/error_numbers.h"
#include "runtime/record_buffer.h"

namespace brisol::records {

// Whether every record a statement can build under `layout`, with the CR LF
// after it, fits the bytes the record buffer always has, whatever the
// record size: "(3(I9,1X),2(F13.5,1X))" makes 58 columns and 60 bytes. A
// skip is not held to the record size, so "(I9,2000X)" would make 2009
// columns beyond the buffer; it is refused when the program is compiled.
constexpr bool fits_record_buffer(const CompiledLayout& layout) {
  return layout.record_length_at_finish(layout.field_count()) + 2 <=
         static_cast<std::int32_t>(runtime::kLookAheadBytes);
}

// The program writes every result record twice, to the console and to the
// result file, from the same items under the same layout, and nothing
// touches the record buffer in between. So the second statement finds each
// field already holding the text of its item, and editing it again would
// write the very same bytes; the field is kept. BuiltRecord notes for each
// field of the record in the buffer the item whose text stands in its
// columns, with the skips before it blank:
//   - a record read into the buffer leaves no field noted;
//   - a statement under another layout starts afresh;
//   - a field gets another item's text only together with its note;
//   - the line end after a record stands beyond every field the statement
//     wrote, but may fall on later fields of the layout, which are no
//     longer noted.
// An item with other bits edits its field as usual.
class BuiltRecord {
 public:
  // Reads the record at the file position of `handle` as read_record()
  // does, into the record buffer where the read cache does not hold it
  // whole; the buffer's fields are noted as holding nothing.
  BRISOL_USUAL_PATH static runtime::error::Number read(host::Handle handle, const char*& record,
                                                       std::size_t& length) {
    layout_ = nullptr;
    const runtime::RecordBuffer& buffer = runtime::record_buffer();
    return read_record(handle, buffer.data_, buffer.size_, record, length);
  }

  // The record of a write statement under kLayout whose items `values` go
  // to its first fields, all within the record size: the skips before each
  // field blanked and the item edited into it (unless it holds that item
  // already), the skips after the last blanked, and CR LF after the record.
  // Returns the record, of record_length_at_finish(sizeof...(Values))
  // columns.
  template <const CompiledLayout& kLayout, typename... Values>
  BRISOL_USUAL_PATH static const char* build(Values... values) {
    static_assert(fits_record_buffer(kLayout),
                  "the layout's record does not fit the record buffer");
    constexpr int kCount = static_cast<int>(sizeof...(Values));
    static_assert(kCount <= kLayout.field_count(), "every item has a field");
    constexpr auto kIndices = std::index_sequence_for<Values...>{};
    char* const record = runtime::record_buffer().data_;
    if (layout_ != &kLayout) {
      layout_ = &kLayout;
      fields_ = 0;
    }
    if (!holds(kIndices, values...)) edit<kLayout>(kIndices, record, values...);
    constexpr BlankColumns kFinish = kLayout.blanks_at_finish(kCount);
    detail::fill(record + (kFinish.first_column - 1), kFinish.count, ' ');
    constexpr std::int32_t kLength = kLayout.record_length_at_finish(kCount);
    record[kLength] = '\r';
    record[kLength + 1] = '\n';
    if constexpr (kCount < kLayout.field_count()) fields_ = std::min(fields_, kCount);
    return record;
  }

 private:
  // Whether the first fields hold the items `values`; kIndex are their
  // indices.
  template <std::size_t... kIndex, typename... Values>
  BRISOL_USUAL_PATH static bool holds(std::index_sequence<kIndex...>, Values... values) {
    return fields_ >= static_cast<int>(sizeof...(Values)) &&
           ((items_[kIndex] == Item{values}) && ...);
  }

  // Notes `values` as the items of the first fields and edits them in: one
  // copy for the statements of a layout and a count of items.
  template <const CompiledLayout& kLayout, std::size_t... kIndex, typename... Values>
  static void edit(std::index_sequence<kIndex...>, char* record, Values... values) {
    constexpr int kCount = static_cast<int>(sizeof...(Values));
    ((items_[kIndex] = Item{values}), ...);
    if constexpr (kCount == kLayout.field_count()) {
      fields_ = kCount;
    } else {
      fields_ = std::max(fields_, kCount);
    }
    // A compiled layout's fields and the skips before them follow one
    // another from column 1, so blanking the record up to the last field's
    // end and then putting each field's text on its blanks leaves the same
    // columns as blanking skip by skip and editing field by field.
    static_assert(fields_follow_one_another(kLayout, kCount),
                  "every column up to the last field is a skip's or a field's");
    constexpr CompiledField kLast = kLayout.field(kCount - 1);
    detail::fill(record, kLast.field.first_column - 1 + kLast.field.width, ' ');
    (edit_field<kLayout, kIndex>(record, values), ...);
  }

  // Whether the first `count` fields of `layout` and the skips before them
  // cover the columns from 1 one after another, with no gap and no overlap.
  static constexpr bool fields_follow_one_another(const CompiledLayout& layout, int count) {
    std::int32_t next = 1;
    for (int index = 0; index < count; ++index) {
      const CompiledField& f = layout.field(index);
      if (f.blanks_before.count > 0) {
        if (f.blanks_before.first_column != next) return false;
        next += f.blanks_before.count;
      }
      if (f.field.first_column != next || f.field.width < 0) return false;
      next += f.field.width;
    }
    return true;
  }

  // `value` in the columns of field kIndex of kLayout, which hold blanks,
  // with the field's columns, width and decimals as constants.
  template <const CompiledLayout& kLayout, std::size_t kIndex, typename Value>
  BRISOL_USUAL_PATH static void edit_field(char* record, Value value) {
    static_assert(std::is_same_v<Value, std::int32_t> || std::is_same_v<Value, float>,
                  "an item is a 32-bit integer or a real");
    constexpr CompiledField kField = kLayout.field(static_cast<int>(kIndex));
    char* const columns = record + (kField.field.first_column - 1);
    if constexpr (std::is_same_v<Value, float>) {
      write_real_field<true>(columns, kField.field.width, kField.field.decimals, value);
    } else {
      write_integer_field<true>(columns, kField.field.width, value);
    }
  }

  static inline const CompiledLayout* layout_ = nullptr;  // nullptr: nothing noted
  static inline int fields_ = 0;
  static inline Item items_[CompiledLayout::kMaxFields] = {};
};

}  // namespace brisol::records

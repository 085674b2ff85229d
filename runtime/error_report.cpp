#include "runtime/error_report.h"

#include <cstring>
#include <string_view>

#include "common/bounded_text.h"
#include "host/host.h"
#include "runtime/console_line.h"
#include "runtime/decimal_text.h"
#include "runtime/messages_file.h"
#include "runtime/statement_context.h"

namespace brisol::runtime {
namespace {

constexpr int kErrorStatus = 255;
constexpr int kUnreadableMessagesStatus = 252;

const char* messages_location = kDefaultMessagesFile;

// Each piece of a report is one write; a failed write is ignored and the
// report goes on.
void write_piece(std::string_view piece) {
  (void)host::system().write(host::kStandardError, piece.data(), piece.size());
}

// A heading line assembled in place: "Error at line 25 in BRISOL    Error
// number -1". Its longest form, two numbers of 20 characters and the
// driver's routine name, takes 81 of its 96 characters.
class Heading {
 public:
  Heading& text(std::string_view piece) {
    text_.append(piece);
    return *this;
  }
  Heading& number(std::int64_t value) {
    char digits[kMaxDecimalLength];
    return text({digits, format_decimal(value, digits)});
  }
  std::string_view view() const { return text_.view(); }

 private:
  char buffer_[96 + 1];
  BoundedText<char> text_{buffer_, sizeof buffer_};
};

// The message line, the console line end, and the end of the process.
[[noreturn]] void finish_report(error::Number number) {
  char record[kMessageRecordSize];
  switch (find_message(messages_location, number, record)) {
    case MessageLookup::kNotOpened:
      write_piece("\r\n");
      break;
    case MessageLookup::kFound:
      write_piece("\r\n      ");
      write_piece(parse_message_record(record).text);
      write_piece("\r\n");
      break;
    case MessageLookup::kUnreadable:
      write_piece("\r\nError in reading error messages file\r\n");
      close_console_line();
      host::end_process(kUnreadableMessagesStatus);
  }
  close_console_line();
  host::end_process(kErrorStatus);
}

}  // namespace

void set_messages_location(const char* path) { messages_location = path; }

void raise_runtime_error(error::Number number) {
  const StatementContext& context = statement_context();
  write_piece("\r\n");
  Heading heading;
  heading.text("Error at line ").number(context.statement).text(" in ").text(context.routine);
  write_piece(heading.text("  Error number ").number(number).view());
  finish_report(number);
}

void raise_routine_error(error::Number number) {
  write_piece("\r\n");
  Heading heading;
  heading.text("Error in ").text(statement_context().routine).text("  Error number ").number(number);
  write_piece(heading.view());
  finish_report(number);
}

}  // namespace brisol::runtime

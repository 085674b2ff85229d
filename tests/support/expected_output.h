// The bytes a run must leave on the console, the error output and in the
// result file, built from the rules and the independent oracles alone.
//
// A run is described by what it did: the passes that wrote a result record,
// whether the console unit had been connected, and how it ended. For example
// one pass of MONTH 1, YEAR 2000 and then the end of the sample file:
//
//   ExpectedRun run;
//   run.pass(1, 2000);
//   ExpectedStreams want = run.line_report(25, -1, MessageLine::none());
//
// gives the console CR LF, columns 2 to 58 of the record and the CR LF that
// closes the console line; the error output CR LF, "Error at line 25 in
// BRISOL    Error number -1", CR LF; the result file the record and CR LF.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace brisol::testing {

inline constexpr std::string_view kLineEnd = "\r\n";

// A sample record: MONTH right-aligned in columns 1-9, YEAR in columns 10-18,
// then CR LF.
std::string sample_line(std::int64_t month, std::int64_t year);

// The bytes the console receives for one record: the line start that its
// column 1 selects (blank or another character: CR LF; "0": CR LF CR LF;
// "1": FF CR; "+": CR), then columns 2 onward.
std::string console_bytes(std::string_view record);

// What the report shows below its heading line.
struct MessageLine {
  enum class Kind {
    kNone,        // no messages file could be opened: CR LF only
    kText,        // CR LF, six blanks, the text, CR LF
    kUnreadable,  // CR LF, "Error in reading error messages file", CR LF
  };
  Kind kind = Kind::kNone;
  std::string text;

  static MessageLine none() { return {}; }
  static MessageLine of(std::string message_text) { return {Kind::kText, std::move(message_text)}; }
  static MessageLine unreadable() { return {Kind::kUnreadable, {}}; }

  std::string bytes() const;
  // 255, or 252 when the messages file could not be read.
  int exit_status() const;
};

// The error output of a report: CR LF, the heading line, the message line.
std::string line_report_bytes(int statement, int error_number, const MessageLine& message);
std::string routine_report_bytes(int error_number, const MessageLine& message);
// CR LF "Execution terminated : END BRISOL PROGRAM" CR LF: 45 bytes.
std::string end_text_bytes();
// CR LF "Execution terminated because of CTRL-BREAK" CR LF: 46 bytes.
std::string break_message_bytes();

struct ExpectedStreams {
  std::string console;
  std::string errors;
  std::string result_file;
  int status = -1;
};

class ExpectedRun {
 public:
  // One pass: the result record of MONTH and YEAR written to the console
  // (statement 36) and to the result file (statement 37).
  ExpectedRun& pass(std::int32_t month, std::int32_t year);
  // A pass with an already built record (its console bytes follow from its
  // column 1).
  ExpectedRun& pass_record(std::string_view record);
  // The first console write connected the console unit, which opens the
  // console line, and then failed before a byte of the record was written.
  ExpectedRun& console_connected();

  // How the run ended.
  ExpectedStreams normal_end() const;
  ExpectedStreams line_report(int statement, int error_number, const MessageLine& message) const;
  ExpectedStreams routine_report(int error_number, const MessageLine& message) const;

  const std::string& console_so_far() const { return console_; }
  const std::string& result_file_so_far() const { return result_file_; }

 private:
  // The console after the ending's own text: CR LF when a line is open.
  std::string closed_console() const;

  std::string console_;
  std::string result_file_;
  bool console_line_open_ = false;
};

// The message text that the messages file `file_bytes` gives for
// `error_number`, by the reading rules of that file: fixed 80-byte records,
// record 1 carrying the format mark 2, the number read modulo 65536, the text
// after the terminator up to but not including the last non-blank character
// of positions 1 to 78. A file that cannot serve the number gives
// MessageLine::unreadable().
MessageLine message_from_file(std::string_view file_bytes, int error_number);

}  // namespace brisol::testing

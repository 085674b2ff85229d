#include "tests/support/anomaly_rules.h"

#include <csignal>
#include <fstream>
#include <iterator>
#include <map>

#include "host/buffered_file.h"
#include "runtime/record_buffer.h"
#include "tests/support/expected_output.h"

namespace brisol::testing {
namespace {

std::string source_file(const std::string& source_dir, const std::string& relpath) {
  std::ifstream in(source_dir + "/" + relpath, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Equal texts; otherwise their lengths and where they first differ, not the
// whole of two long console outputs.
::testing::AssertionResult same_text(const std::string& actual, const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  const std::size_t from = at < 30 ? 0 : at - 30;
  return ::testing::AssertionFailure()
         << actual.size() << " bytes instead of " << expected.size() << ", first difference at "
         << at << ": " << ::testing::PrintToString(actual.substr(from, 80)) << " instead of "
         << ::testing::PrintToString(expected.substr(from, 80));
}

::testing::AssertionResult same_file(const std::optional<std::string>& actual,
                                     const std::optional<std::string>& expected) {
  if (actual.has_value() != expected.has_value()) {
    return ::testing::AssertionFailure() << (actual ? "a result file where none was wanted"
                                                    : "no result file");
  }
  if (!actual) return ::testing::AssertionSuccess();
  return same_text(*actual, *expected);
}

}  // namespace

const char* name_of(Representative run) {
  switch (run) {
    case Representative::kShippedSample: return "ShippedSample";
    case Representative::kEndOfFileWithMessages: return "EndOfFileWithMessages";
    case Representative::kMalformedField: return "MalformedField";
    case Representative::kLongRecords: return "LongRecords";
    case Representative::kLongRecordsAcrossTheCache: return "LongRecordsAcrossTheCache";
    case Representative::kLookAheadEndingAtTheCache: return "LookAheadEndingAtTheCache";
  }
  return "?";
}

namespace {

// A record of MONTH and YEAR 2000 that starts at offset `starts` of the
// file and has its CR at offset `cr`.
std::string record_with_cr_at(int month, std::size_t starts, std::size_t cr) {
  std::string record = sample_line(month, 2000).substr(0, 18);
  record.resize(cr - starts, ' ');
  return record + "\r\n";
}

}  // namespace

FaultRunSetup setup_of(Representative run, const std::string& source_dir) {
  constexpr std::size_t kBlock = host::BufferedFile::kCacheSize;
  FaultRunSetup setup;
  switch (run) {
    case Representative::kShippedSample:
      setup.sample = source_file(source_dir, "data/VELM/CALTEST.PRN");
      break;
    case Representative::kEndOfFileWithMessages:
      setup.sample = sample_line(1, 2000) + sample_line(2, 2000) + sample_line(3, 2000);
      setup.messages_file = source_file(source_dir, "data/BRISOL.ERR");
      break;
    case Representative::kMalformedField:
      setup.sample = sample_line(1, 2000) + "        x     2000\r\n" + sample_line(1, 2022);
      break;
    case Representative::kLongRecords:
      setup.command_tail = "/R 120";
      setup.sample = "        1     2000" + std::string(100, ' ') + "\r\n" + "        2     2000" +
                     std::string(112, ' ') + "\r\n" + sample_line(1, 2022);
      break;
    case Representative::kLongRecordsAcrossTheCache: {
      // The cache holds one block of the file at a time. The first long
      // record's CR is the last byte of the first block, its LF the first of
      // the second; the next long record crosses into the third block
      // between two of its ordinary bytes.
      const std::string first = sample_line(1, 2000);
      const std::string across_line_end = record_with_cr_at(2, first.size(), kBlock - 1);
      const std::size_t second_starts = first.size() + across_line_end.size();
      const std::string across_bytes = record_with_cr_at(3, second_starts, 2 * kBlock + 100);
      setup.command_tail = "/R 70000";
      setup.sample = first + across_line_end + across_bytes + sample_line(1, 2022);
      break;
    }
    case Representative::kLookAheadEndingAtTheCache: {
      // A long first record ends where the 82 bytes of the next look-ahead
      // end with the first block; that record's CR is their last byte, so
      // the byte after it, its LF, is read from the second block.
      const std::size_t second_starts = kBlock - runtime::kLookAheadBytes;
      setup.command_tail = "/R 70000";
      setup.sample = record_with_cr_at(1, 0, second_starts - 2) +
                     record_with_cr_at(2, second_starts, kBlock - 1) + sample_line(1, 2022);
      break;
    }
  }
  return setup;
}

namespace {

// The error of a failed fill of the read cache, for each fill of the clean
// run before its ending in turn: 3087 where it serves the look-ahead or the
// byte after a CR, 3023 where it serves a one-byte read of a long record.
std::vector<int> fill_errors_of(Representative run) {
  switch (run) {
    case Representative::kShippedSample:
    case Representative::kEndOfFileWithMessages:
    case Representative::kMalformedField:
      // The sample fits in one block: the first look-ahead fills it, and the
      // look-ahead of the last record read, which reaches past the end of
      // the file, asks for more.
      return {3087, 3087};
    case Representative::kLongRecords:
      // The record too long ends the run before the end of the file.
      return {3087};
    case Representative::kLongRecordsAcrossTheCache:
      // The first look-ahead; the LF after the CR that ends the first block;
      // the first byte of the third block, inside the second long record;
      // the look-ahead of the last record.
      return {3087, 3087, 3023, 3087};
    case Representative::kLookAheadEndingAtTheCache:
      // The first look-ahead; the byte after the CR that ends the first
      // block, which the look-ahead of the second record asks for; the
      // look-ahead of the last record.
      return {3087, 3087, 3087};
  }
  return {};
}

// What failing one call of the clean run must give.
struct Outcome {
  bool as_clean = false;  // the run rides over the failure
  int error_number = 0;   // otherwise the report's number
};

// The calls whose failure the run rides over: the names are looked up in
// the directory instead, the environment is only looked at, and the break
// handler and the survival of failed writes only matter for a break or a
// broken pipe, which these runs do not meet.
bool ridden_over(OsCall call) {
  switch (call) {
    case OsCall::kEntryExists:
    case OsCall::kOpenDirectory:
    case OsCall::kNextEntry:
    case OsCall::kEnvironment:
    case OsCall::kInstallBreakHandler:
    case OsCall::kSurviveFailedWrites:
    case OsCall::kWaitUntilWritable:
      return true;
    default:
      return false;
  }
}

// The allocations of each statement, in their order, and what a refusal
// of each gives. Statement 0 is the start of run.
//   17: the unit entry, its name copy, the host's path for the existence test
//   19: unit entry, name copy, host path for the existence test (refused:
//       the file counts as missing, and it is), the path copy, the host path
//       of the create, the host's copy of the created path (kept for the
//       reopen, which allocates nothing), the created file's state, the
//       table of open files
//   25: the path copy, the host path and the state of the sample's open
//   36: the console's unit entry
std::optional<Outcome> allocation_outcome(std::uint16_t statement, int ordinal) {
  static const std::map<std::uint16_t, std::vector<Outcome>> kTable = {
      {0, {{false, 3071}}},
      {17, {{false, 3000}, {false, 3000}, {false, 2015}}},
      {19,
       {{false, 3000}, {false, 3000}, {true, 0}, {false, 3035}, {false, 3012}, {false, 3012},
        {false, 3012}, {false, 3012}}},
      {25, {{false, 3035}, {false, 3012}, {false, 3012}}},
      {36, {{false, 3000}}},
  };
  const auto found = kTable.find(statement);
  if (found == kTable.end() || ordinal > static_cast<int>(found->second.size())) return std::nullopt;
  return found->second[static_cast<std::size_t>(ordinal - 1)];
}

// The outcome of failing call `index` of `calls` (before the ending began);
// nullopt when no rule covers it.
std::optional<Outcome> expected_outcome(const std::vector<RecordedCall>& calls, std::size_t index) {
  const RecordedCall& call = calls[index];
  const auto ordinal_among = [&](auto&& same) {
    int ordinal = 0;
    for (std::size_t i = 0; i <= index; ++i) ordinal += same(calls[i]) ? 1 : 0;
    return ordinal;
  };
  if (ridden_over(call.call)) return Outcome{true, 0};
  switch (call.call) {
    case OsCall::kHasCoprocessor: return Outcome{false, 4001};
    case OsCall::kGiveBackMemory: return Outcome{false, 3072};
    case OsCall::kSystemVersion: return Outcome{false, 3079};
    case OsCall::kAllocate:
      return allocation_outcome(call.statement, ordinal_among([&](const RecordedCall& c) {
                                  return c.call == OsCall::kAllocate && c.statement == call.statement;
                                }));
    case OsCall::kStatus:
      // The first status of statement 19 is the result file's existence
      // test: failing, it finds no file, which is so.
      if (call.statement == 17) return Outcome{false, 2015};
      if (call.statement == 19 && ordinal_among([&](const RecordedCall& c) {
            return c.call == OsCall::kStatus && c.statement == 19;
          }) == 1) {
        return Outcome{true, 0};
      }
      return Outcome{false, 3012};
    case OsCall::kDescriptorStatus:
      // Of a standard stream: whether the sample is one of them; failing, it
      // is not, which is so.
      if (call.descriptor >= 0 && call.descriptor <= 2) return Outcome{true, 0};
      return Outcome{false, 3012};
    case OsCall::kOpen:
    case OsCall::kMakeBlocking:
    case OsCall::kClose:
    case OsCall::kDuplicateOffStandardStreams:
      return Outcome{false, 3012};
    case OsCall::kReadAt:
      // A fill of the read cache: which read it serves the trace does not
      // tell; the representative lists the error of each (fill_errors_of).
      return Outcome{false, 0};
    case OsCall::kWrite:
      if (call.descriptor == 1) {
        // Console records are two writes: the line start, then the text.
        const int ordinal = ordinal_among([](const RecordedCall& c) {
          return c.call == OsCall::kWrite && c.descriptor == 1;
        });
        return Outcome{false, ordinal % 2 == 1 ? 3032 : 3033};
      }
      return Outcome{false, 3033};
    default:
      return std::nullopt;
  }
}

// Where the ending of the clean run begins: its first write to the error
// output.
std::size_t ending_start(const std::vector<RecordedCall>& calls) {
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].call == OsCall::kWrite && calls[i].descriptor == 2) return i;
  }
  return calls.size();
}

// Bytes written to `descriptor` (all but 1 and 2 when it is -1) before
// call `index`.
std::size_t bytes_before(const std::vector<RecordedCall>& calls, std::size_t index,
                         host::Descriptor descriptor) {
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < index; ++i) {
    const RecordedCall& call = calls[i];
    if (call.call != OsCall::kWrite) continue;
    const bool counts = descriptor >= 0 ? call.descriptor == descriptor : call.descriptor > 2;
    if (counts) bytes += call.count;
  }
  return bytes;
}

// The run ended as the clean one; `console` and `errors` are what the two
// streams must hold.
void expect_as_clean(const CleanRun& clean, const FaultRunResult& run, const std::string& console,
                     const std::string& errors) {
  EXPECT_EQ(run.streams.exit_status, clean.result.streams.exit_status);
  EXPECT_TRUE(same_text(run.streams.console_output, console)) << "console";
  EXPECT_TRUE(same_text(run.streams.error_output, errors)) << "error output";
  EXPECT_TRUE(same_file(run.result_file, clean.result.result_file)) << "result file";
  EXPECT_TRUE(same_text(run.sample_after, clean.setup.sample)) << "sample file";
}

void expect_as_clean(const CleanRun& clean, const FaultRunResult& run) {
  expect_as_clean(clean, run, clean.result.streams.console_output, clean.result.streams.error_output);
}

MessageLine message_for(const CleanRun& clean, int error_number) {
  if (clean.setup.messages_file.empty()) return MessageLine::none();
  return message_from_file(clean.setup.messages_file, error_number);
}

// A failure inside the ending (the end text or the report): the run ends
// as the clean one, with the streams as far as they got. `partial` bytes of
// a failed write reached its stream before it failed.
void check_failure_in_ending(const CleanRun& clean, std::size_t index, std::size_t partial,
                             const FaultRunResult& run) {
  const RecordedCall& call = clean.calls[index];
  const std::string& errors = clean.result.streams.error_output;
  const std::string& console = clean.result.streams.console_output;
  if (call.call == OsCall::kWrite && (call.descriptor == 1 || call.descriptor == 2)) {
    // A failed piece of a message, or the console's line end, is left out
    // and the ending goes on.
    std::string without = call.descriptor == 2 ? errors : console;
    without.erase(bytes_before(clean.calls, index, call.descriptor) + partial, call.count - partial);
    expect_as_clean(clean, run, call.descriptor == 1 ? without : console,
                    call.descriptor == 2 ? without : errors);
    return;
  }
  if (ridden_over(call.call) || (call.call == OsCall::kDescriptorStatus && call.descriptor <= 2)) {
    expect_as_clean(clean, run);
    return;
  }
  // The messages file could not be opened (no message line, 255) or read
  // (252); the heading stays.
  const std::size_t heading_end = errors.find("\r\n", 2);
  ASSERT_NE(heading_end, std::string::npos);
  const std::string heading = errors.substr(0, heading_end);
  EXPECT_TRUE(same_text(run.streams.console_output, console)) << "console";
  EXPECT_TRUE(same_file(run.result_file, clean.result.result_file)) << "result file";
  EXPECT_TRUE(same_text(run.sample_after, clean.setup.sample)) << "sample file";
  if (run.streams.exit_status == 252) {
    EXPECT_TRUE(same_text(run.streams.error_output, heading + MessageLine::unreadable().bytes()));
  } else {
    EXPECT_EQ(run.streams.exit_status, 255);
    EXPECT_TRUE(same_text(run.streams.error_output, heading + MessageLine::none().bytes()));
  }
}

// The result file holds the first `kept` bytes of the clean run's (none
// and missing before the create, at statement 19 or before), and the
// sample file is unchanged; `statement` is the one in progress.
void expect_whole_records(const CleanRun& clean, const FaultRunResult& run, std::size_t kept,
                          runtime::StatementNumber statement) {
  if (run.result_file) {
    ASSERT_TRUE(clean.result.result_file.has_value());
    EXPECT_TRUE(same_text(*run.result_file, clean.result.result_file->substr(0, kept)))
        << "result file";
  } else {
    EXPECT_EQ(kept, 0U);
    EXPECT_LE(statement, 19) << "the result file is missing after statement 19";
  }
  EXPECT_TRUE(same_text(run.sample_after, clean.setup.sample)) << "sample file";
}

// Where the console unit is connected, which opens the console line: the
// allocation of its unit entry at statement 36; the end of the calls when
// the run never connects it.
std::size_t console_connected_at(const std::vector<RecordedCall>& calls) {
  for (std::size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].call == OsCall::kAllocate && calls[i].statement == 36) return i;
  }
  return calls.size();
}

// A break as call `index` returns, after all of it or (`shortened`) half
// of its bytes.
void check_break(const CleanRun& clean, std::size_t index, bool shortened, const FaultRunResult& run) {
  const std::vector<RecordedCall>& calls = clean.calls;
  const RecordedCall& call = calls[index];
  const bool write = call.call == OsCall::kWrite;
  // The bytes that call `index` itself put on `descriptor` (-1: the files).
  const auto own_bytes = [&](host::Descriptor descriptor) -> std::size_t {
    const bool on = descriptor >= 0 ? call.descriptor == descriptor : call.descriptor > 2;
    if (!write || !on) return 0;
    return shortened ? call.count / 2 : call.count;
  };
  EXPECT_EQ(run.streams.exit_status, 254);
  const std::string errors = clean.result.streams.error_output.substr(
      0, bytes_before(calls, index, 2) + own_bytes(2));
  EXPECT_TRUE(same_text(run.streams.error_output, errors + break_message_bytes())) << "error output";
  // The console line is open from the connect of the console unit until
  // the ending closes it, with the first console write of the ending.
  std::size_t closed_at = ending_start(calls);
  while (closed_at < calls.size() &&
         !(calls[closed_at].call == OsCall::kWrite && calls[closed_at].descriptor == 1)) {
    ++closed_at;
  }
  const bool line_open = index > console_connected_at(calls) && index < closed_at;
  const std::string console =
      clean.result.streams.console_output.substr(0, bytes_before(calls, index, 1) + own_bytes(1)) +
      (line_open ? "\r\n" : "");
  EXPECT_TRUE(same_text(run.streams.console_output, console)) << "console";
  // A result record stays when its write took all of it; a part is cut off.
  expect_whole_records(clean, run, bytes_before(calls, index, -1) + (shortened ? 0 : own_bytes(-1)),
                       call.statement);
}

void check_failure(const CleanRun& clean, std::size_t index, std::size_t partial,
                   const FaultRunResult& run) {
  if (index >= ending_start(clean.calls)) {
    check_failure_in_ending(clean, index, partial, run);
    return;
  }
  const std::vector<RecordedCall>& calls = clean.calls;
  const std::optional<Outcome> outcome = expected_outcome(calls, index);
  ASSERT_TRUE(outcome.has_value()) << "no rule for this call";
  if (outcome->as_clean) {
    expect_as_clean(clean, run);
    return;
  }
  // The report: the statement in progress, the error of the call.
  const RecordedCall& call = calls[index];
  int number = outcome->error_number;
  if (call.call == OsCall::kReadAt) {
    const std::vector<int> fill_errors = fill_errors_of(clean.run);
    std::size_t fill = 0;
    for (std::size_t i = 0; i <= index; ++i) fill += calls[i].call == OsCall::kReadAt ? 1U : 0U;
    ASSERT_LE(fill, fill_errors.size()) << "no error listed for fill " << fill;
    number = fill_errors[fill - 1];
  }
  const MessageLine message = message_for(clean, number);
  const std::string report = call.statement == 0 ? routine_report_bytes(number, message)
                                                 : line_report_bytes(call.statement, number, message);
  EXPECT_TRUE(run.streams.error_output == report && run.streams.exit_status == message.exit_status())
      << "exit status " << run.streams.exit_status << ", error output "
      << ::testing::PrintToString(run.streams.error_output) << "; wanted the report of statement "
      << call.statement << " with error " << number;
  // The console has what it received before the failure, and the line end
  // once the console unit was connected (its allocation, at statement 36).
  const std::string& clean_console = clean.result.streams.console_output;
  const std::size_t console_bytes =
      bytes_before(calls, index, 1) + (call.descriptor == 1 ? partial : 0);
  const std::string console = clean_console.substr(0, console_bytes) +
                              (index > console_connected_at(calls) ? "\r\n" : "");
  EXPECT_TRUE(same_text(run.streams.console_output, console)) << "console";
  // The result file: exactly the whole records written before the call.
  expect_whole_records(clean, run, bytes_before(calls, index, -1), call.statement);
}

}  // namespace

const char* name_of(Hit hit) {
  switch (hit) {
    case Hit::kFail: return "fail";
    case Hit::kShort: return "short";
    case Hit::kShortThenFail: return "short_then_fail";
    case Hit::kBreak: return "break";
    case Hit::kShortThenBreak: return "short_then_break";
  }
  return "?";
}

const char* name_of(Group group) {
  switch (group) {
    case Group::kFileCalls: return "files";
    case Group::kReadAt: return "read_at";
    case Group::kWrite: return "write";
    case Group::kAllocate: return "allocate";
    case Group::kProcessCalls: return "process";
    case Group::kEveryCall: return "every_call";
  }
  return "?";
}

namespace {

bool in_group(OsCall call, Group group) {
  switch (group) {
    case Group::kReadAt: return call == OsCall::kReadAt;
    case Group::kWrite: return call == OsCall::kWrite;
    case Group::kAllocate: return call == OsCall::kAllocate;
    case Group::kFileCalls:
      return call == OsCall::kOpen || call == OsCall::kClose || call == OsCall::kRead ||
             call == OsCall::kSeek || call == OsCall::kTruncate || call == OsCall::kStatus ||
             call == OsCall::kEntryExists || call == OsCall::kDescriptorStatus ||
             call == OsCall::kDuplicateOffStandardStreams || call == OsCall::kMakeBlocking ||
             call == OsCall::kOpenDirectory || call == OsCall::kNextEntry;
    case Group::kProcessCalls:
      // command_tail and standard_stream are no system calls and cannot
      // fail; the rest of the process calls can.
      return call == OsCall::kHasCoprocessor || call == OsCall::kGiveBackMemory ||
             call == OsCall::kSystemVersion || call == OsCall::kInstallBreakHandler ||
             call == OsCall::kSurviveFailedWrites || call == OsCall::kEnvironment ||
             call == OsCall::kWaitUntilWritable || call == OsCall::kProgramFile;
    case Group::kEveryCall: return call != OsCall::kExit;
  }
  return false;
}


}  // namespace

void check_clean_run(const CleanRun& clean) {
  ASSERT_FALSE(clean.calls.empty());
  ASSERT_EQ(clean.calls.back().call, OsCall::kExit);
  // Each representative ends its own way when nothing fails.
  const std::string clean_ending[] = {
      end_text_bytes(),
      line_report_bytes(25, -1, message_from_file(clean.setup.messages_file, -1)),
      line_report_bytes(25, 2514, MessageLine::none()),
      line_report_bytes(25, 3024, MessageLine::none()),
      end_text_bytes(),
      end_text_bytes(),
  };
  ASSERT_EQ(clean.result.streams.error_output, clean_ending[static_cast<std::size_t>(clean.run)]);
}

namespace {
bool is_break(Hit hit) { return hit == Hit::kBreak || hit == Hit::kShortThenBreak; }
}  // namespace

std::vector<std::size_t> positions_to_hit(const CleanRun& clean, Group group, Hit hit) {
  std::vector<std::size_t> positions;
  // A break before the handler is in force ends the process as the system
  // ends it: not tried.
  std::size_t first = 0;
  if (is_break(hit)) {
    while (first < clean.calls.size() && clean.calls[first].call != OsCall::kInstallBreakHandler) ++first;
  }
  for (std::size_t i = first; i < clean.calls.size(); ++i) {
    const RecordedCall& call = clean.calls[i];
    if (!in_group(call.call, group)) continue;
    if (hit == Hit::kShortThenBreak && call.call != OsCall::kRead && call.call != OsCall::kReadAt &&
        call.call != OsCall::kWrite) {
      continue;
    }
    if (hit != Hit::kFail && hit != Hit::kBreak && call.count < 2) continue;
    // The shipped sample's 4,400 writes repeat the same three per record:
    // of them, the result-file writes are where a part of a record must be
    // cut off again; the other runs shorten every write.
    if (hit == Hit::kShortThenFail && clean.run == Representative::kShippedSample &&
        call.descriptor <= 2) {
      continue;
    }
    positions.push_back(i);
  }
  return positions;
}

namespace {

// The number of call `index` among the calls of its kind, from 1.
int nth_of_kind(const CleanRun& clean, std::size_t index) {
  int nth = 0;
  for (std::size_t i = 0; i <= index; ++i) nth += clean.calls[i].call == clean.calls[index].call ? 1 : 0;
  return nth;
}

}  // namespace

std::vector<Fault> faults_for(const CleanRun& clean, std::size_t index, Hit hit) {
  const RecordedCall& call = clean.calls[index];
  const int nth = nth_of_kind(clean, index);
  Fault fault{.call = call.call, .nth = nth};
  if (hit != Hit::kFail && hit != Hit::kBreak) fault.short_count = call.count / 2;
  if (is_break(hit)) fault.then_raise = SIGINT;
  std::vector<Fault> faults{fault};
  // The write of the rest is the next write.
  if (hit == Hit::kShortThenFail) faults.push_back({.call = OsCall::kWrite, .nth = nth + 1});
  return faults;
}

std::string describe_hit(const CleanRun& clean, std::size_t index, Hit hit) {
  const RecordedCall& call = clean.calls[index];
  return std::string(name_of(hit)) + " " + call_name(call.call) + " #" +
         std::to_string(nth_of_kind(clean, index)) + " (call " + std::to_string(index + 1) + " of " +
         std::to_string(clean.calls.size()) + ", statement " + std::to_string(call.statement) +
         ", descriptor " + std::to_string(call.descriptor) + ")";
}

void check_hit(const CleanRun& clean, std::size_t index, Hit hit, const FaultRunResult& run) {
  if (is_break(hit)) {
    check_break(clean, index, hit == Hit::kShortThenBreak, run);
  } else if (hit == Hit::kShort) {
    expect_as_clean(clean, run);
  } else {
    check_failure(clean, index, hit == Hit::kShortThenFail ? clean.calls[index].count / 2 : 0, run);
  }
}

}  // namespace brisol::testing

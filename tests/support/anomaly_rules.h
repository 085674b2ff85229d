// The rules of the anomaly runs: a few representative runs, each recorded
// call by call on the fault layer, then run again once per call with that
// call hit, and how each such run must end. Shared by the runs in forked
// children (tests/fault/anomaly_test.cpp) and the runs of the Windows
// layer, one process each (tests/windows/fault_sweep.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/fault_os.h"
#include "tests/support/fault_run.h"

namespace brisol::testing {

enum class Representative : std::uint8_t {
  kShippedSample,          // the shipped sample to its normal end
  kEndOfFileWithMessages,  // the sample ends before 2022; a messages file is present
  kMalformedField,         // a letter in the MONTH field of the second record
  kLongRecords,            // /R 120: a record of 118 characters, then one of 130
  // /R 70000: long records across the blocks of the read cache (see setup_of)
  kLongRecordsAcrossTheCache,
  // /R 70000: a look-ahead whose last byte, a CR, is the last of a block of
  // the read cache, so that the byte after it is the next block's first
  kLookAheadEndingAtTheCache,
};
inline constexpr Representative kRepresentatives[] = {
    Representative::kShippedSample, Representative::kEndOfFileWithMessages,
    Representative::kMalformedField, Representative::kLongRecords,
    Representative::kLongRecordsAcrossTheCache, Representative::kLookAheadEndingAtTheCache};

const char* name_of(Representative run);

// The setup of a representative; `source_dir` holds data/ (the shipped
// sample and messages file).
FaultRunSetup setup_of(Representative run, const std::string& source_dir);

// The clean run of a representative, with its calls.
struct CleanRun {
  Representative run = Representative::kShippedSample;
  FaultRunSetup setup;
  FaultRunResult result;
  std::vector<RecordedCall> calls;
};

// Checks what a clean run must be before any call of it is hit: its calls
// end with exit, and each representative ends its own way.
void check_clean_run(const CleanRun& clean);

// How a call is hit: it fails; it gives half the bytes asked; or (writes)
// it gives half and the write of the rest that follows it fails, which
// leaves part of a record on its stream. Or a keyboard break (SIGINT)
// arrives as the call returns: after the whole call, or (reads and writes)
// after it took half the bytes asked, as when a break cuts a system call
// short.
enum class Hit : std::uint8_t { kFail, kShort, kShortThenFail, kBreak, kShortThenBreak };

const char* name_of(Hit hit);

// Groups of calls, one case each (for the writes of a long run, a slice).
// kEveryCall is every call from the install of the break handler on: where
// a break is tried.
enum class Group : std::uint8_t { kFileCalls, kReadAt, kWrite, kAllocate, kProcessCalls, kEveryCall };
inline constexpr Group kGroups[] = {Group::kProcessCalls, Group::kFileCalls, Group::kAllocate,
                                    Group::kReadAt, Group::kWrite};

const char* name_of(Group group);

// The positions in `clean.calls` of the calls of `group` that `hit` is
// tried on (for short counts only reads and writes of two bytes or more).
std::vector<std::size_t> positions_to_hit(const CleanRun& clean, Group group, Hit hit);

// The faults that hit call `index` of the clean run in the way `hit` says.
std::vector<Fault> faults_for(const CleanRun& clean, std::size_t index, Hit hit);

// "fail write #12 (call 40 of 4410, statement 28, descriptor 1)".
std::string describe_hit(const CleanRun& clean, std::size_t index, Hit hit);

// Checks that `run`, the clean run with call `index` hit as `hit` says,
// ended as the rules say: the report of the statement in progress with the
// error of the failed call (or, for the calls whose failure the run rides
// over, the clean run's ending), the result file holding exactly the whole
// records written before the failure, the console what it had received,
// and the sample file unchanged. A short count is no failure: such a run
// gives the clean run's bytes. A break ends the run with 254: the error
// output holds what the clean run had written to it by then and the break
// message last; the console what it had received, and its line end while
// the console line was open; the result file exactly the records written
// whole before the break; the sample file is unchanged.
void check_hit(const CleanRun& clean, std::size_t index, Hit hit, const FaultRunResult& run);

}  // namespace brisol::testing

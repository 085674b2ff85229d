// What a record costs the system: its three writes (the line start and the
// record's columns to the console, the record and its CR LF to the result
// file) and a share of the read cache's fills, one read for each 64 KiB of
// the sample or so. No allocation, no seek, no other call: two whole runs
// that differ only in the number of records differ only in those calls.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/support/expected_output.h"
#include "tests/support/fault_run.h"
#include "tests/support/temp_dir.h"

namespace brisol::testing {
namespace {

constexpr std::size_t kCacheSize = 64 * 1024;

// A run of `records` records, the last of 2022, and how many calls of each
// kind it made.
struct CountedRun {
  FaultRunResult result;
  std::size_t sample_bytes = 0;
  std::array<int, kOsCallKinds> calls{};
};

CountedRun counted_run(int records) {
  FaultRunSetup setup;
  for (int i = 0; i < records - 1; ++i) setup.sample += sample_line(1 + i % 12, 1900 + i % 100);
  setup.sample += sample_line(1, 2022);
  TempDir record;
  FaultOs os;
  os.write_calls_at_end(record.path_of("calls"));
  CountedRun run;
  run.result = run_program_on(os, setup);
  run.sample_bytes = setup.sample.size();
  for (const RecordedCall& call : FaultOs::read_calls(record.path_of("calls"))) {
    ++run.calls[static_cast<std::size_t>(call.call)];
  }
  return run;
}

TEST(PerRecordCalls, ARecordCostsItsThreeWritesAndNothingElse) {
  constexpr int kFewer = 10;
  constexpr int kMore = 10000;
  const CountedRun fewer = counted_run(kFewer);
  const CountedRun more = counted_run(kMore);
  ASSERT_EQ(fewer.result.streams.exit_status, 1) << fewer.result.streams.error_output;
  ASSERT_EQ(more.result.streams.exit_status, 1) << more.result.streams.error_output;

  const std::size_t extra_bytes = more.sample_bytes - fewer.sample_bytes;
  for (std::size_t kind = 0; kind < kOsCallKinds; ++kind) {
    const OsCall call = static_cast<OsCall>(kind);
    const int extra = more.calls[kind] - fewer.calls[kind];
    if (call == OsCall::kWrite) {
      EXPECT_EQ(extra, 3 * (kMore - kFewer)) << call_name(call);
    } else if (call == OsCall::kReadAt) {
      // A fill can be made again at the start of a record that straddles a
      // cache boundary: at most two for each 64 KiB.
      EXPECT_LE(extra, static_cast<int>(2 * (extra_bytes / kCacheSize + 1))) << call_name(call);
    } else {
      EXPECT_EQ(extra, 0) << call_name(call);
    }
  }
}

}  // namespace
}  // namespace brisol::testing

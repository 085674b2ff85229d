// Anomaly runs: a few representative runs, each recorded call by call on
// the fault layer, then run again once per call with that call failing,
// and once per read and write with that call giving fewer bytes than
// asked, each run in a forked child. How every run must end is in
// tests/support/anomaly_rules.h. A write that gives half and whose rest
// then fails leaves part of a record behind: the result file must still
// hold whole records only. So must a break, tried as each call returns,
// after all of it or after half of a read or write.
//
// A case is one representative run, one kind of call and one way of
// hitting it (for the many writes of a long run, a slice of them); a
// failure names the call by its kind, its number among the calls of its
// kind and its position in the run.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/anomaly_rules.h"
#include "tests/support/fault_run.h"
#include "tests/support/temp_dir.h"

namespace brisol::testing {
namespace {

// The clean run of a representative, with its calls; made once per process.
const CleanRun& clean_run(Representative run) {
  static std::map<Representative, CleanRun> runs;
  auto found = runs.find(run);
  if (found != runs.end()) return found->second;
  CleanRun clean;
  clean.run = run;
  clean.setup = setup_of(run, BRISOL_SOURCE_DIR);
  TempDir record;
  FaultOs os;
  os.write_calls_at_end(record.path_of("calls"));
  clean.result = run_program_on(os, clean.setup);
  clean.calls = FaultOs::read_calls(record.path_of("calls"));
  return runs.emplace(run, std::move(clean)).first->second;
}

struct AnomalyCase {
  Representative run;
  Group group;
  Hit hit;
  int slice = 0;  // of `slices`
  int slices = 1;
};

std::string case_name(const AnomalyCase& c) {
  std::string name = std::string(name_of(c.run)) + "_" + name_of(c.hit) + "_" + name_of(c.group);
  if (c.slices > 1) name += "_" + std::to_string(c.slice + 1) + "of" + std::to_string(c.slices);
  return name;
}

void PrintTo(const AnomalyCase& c, std::ostream* out) { *out << case_name(c); }

std::vector<AnomalyCase> all_cases() {
  std::vector<AnomalyCase> cases;
  for (const Representative run : kRepresentatives) {
    // The shipped sample's run makes over 4,000 writes: sliced, so the
    // slices run side by side.
    const int write_slices = run == Representative::kShippedSample ? 16 : 1;
    for (const Group group : kGroups) {
      const int slices = group == Group::kWrite ? write_slices : 1;
      for (int slice = 0; slice < slices; ++slice) cases.push_back({run, group, Hit::kFail, slice, slices});
    }
    cases.push_back({run, Group::kReadAt, Hit::kShort, 0, 1});
    for (int slice = 0; slice < write_slices; ++slice) {
      cases.push_back({run, Group::kWrite, Hit::kShort, slice, write_slices});
    }
    const int short_then_fail_slices = write_slices > 4 ? write_slices / 4 : 1;
    for (int slice = 0; slice < short_then_fail_slices; ++slice) {
      cases.push_back({run, Group::kWrite, Hit::kShortThenFail, slice, short_then_fail_slices});
    }
    // A break at every call from the install of its handler on, and at
    // every read and write cut short.
    for (const Hit hit : {Hit::kBreak, Hit::kShortThenBreak}) {
      for (int slice = 0; slice < write_slices; ++slice) {
        cases.push_back({run, Group::kEveryCall, hit, slice, write_slices});
      }
    }
  }
  return cases;
}

class AnomalyRun : public ::testing::TestWithParam<AnomalyCase> {};

TEST_P(AnomalyRun, EndsAsTheRulesSay) {
  const AnomalyCase& c = GetParam();
  const CleanRun& clean = clean_run(c.run);
  check_clean_run(clean);
  if (::testing::Test::HasFatalFailure()) return;
  const std::vector<std::size_t> positions = positions_to_hit(clean, c.group, c.hit);
  const std::size_t begin = positions.size() * static_cast<std::size_t>(c.slice) / static_cast<std::size_t>(c.slices);
  const std::size_t end = positions.size() * static_cast<std::size_t>(c.slice + 1) / static_cast<std::size_t>(c.slices);
  FaultRunner runner(clean.setup);
  for (std::size_t p = begin; p < end; ++p) {
    const std::size_t index = positions[p];
    SCOPED_TRACE(describe_hit(clean, index, c.hit));
    FaultOs os;
    for (const Fault& fault : faults_for(clean, index, c.hit)) os.inject(fault);
    check_hit(clean, index, c.hit, runner.run(os));
    if (::testing::Test::HasFailure()) break;  // the first wrong run says enough
  }
  RecordProperty("anomaly_runs", static_cast<int>(end - begin));
}

INSTANTIATE_TEST_SUITE_P(Representative, AnomalyRun, ::testing::ValuesIn(all_cases()),
                         [](const ::testing::TestParamInfo<AnomalyCase>& param_info) {
                           return case_name(param_info.param);
                         });

}  // namespace
}  // namespace brisol::testing

// Micro-benchmarks of the steps of one record, each on the program's own
// code: reading a sample record with its two fields, reading one I9 field,
// editing an I9 and an F13.5 field, computing the two year values, and
// building a whole result record through the write statement.
//
// The program's console output (standard output) goes to /dev/null while
// they run; the figures are printed on standard error.
//
// Usage: brisol_micro_benchmarks [--benchmark_filter=...] [--benchmark_min_time=...]
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "driver/juldate.h"
#include "driver/year_values.h"
#include "host/host.h"
#include "records/integer_field.h"
#include "records/real_field.h"
#include "records/read_statement.h"
#include "records/units.h"
#include "records/write_statement.h"
#include "runtime/start_of_run.h"
#include "runtime/unit_table.h"

namespace {

using namespace brisol;

constexpr records::CompiledLayout kSampleLayout{"(2(I9))"};
constexpr records::CompiledLayout kResultLayout{"(3(I9,1X),2(F13.5,1X))"};
constexpr std::int32_t kSampleUnit = 12;
constexpr std::int32_t kRecordsInSample = 1464;  // the months of 1900 to 2021

struct Month {
  std::int32_t month;
  std::int32_t year;
};

std::vector<Month> months() {
  std::vector<Month> all;
  for (std::int32_t year = 1900; year < 2022; ++year) {
    for (std::int32_t month = 1; month <= 12; ++month) all.push_back({month, year});
  }
  return all;
}

std::string sample_path;

// A sample of the months of 1900 to 2021 in a new temporary directory, the
// run started and unit 12 connected to it.
void start_the_run() {
  char directory[] = "/tmp/brisol-bench-XXXXXX";
  if (::mkdtemp(directory) == nullptr) {
    std::perror("mkdtemp");
    std::exit(2);
  }
  sample_path = std::string(directory) + "/sample.prn";
  std::FILE* sample = std::fopen(sample_path.c_str(), "wb");
  for (const Month& m : months()) std::fprintf(sample, "%9d%9d\r\n", m.month, m.year);
  std::fclose(sample);
  runtime::start_of_run();
  records::connect_statement(17, kSampleUnit, sample_path, "OLD", "FORMATTED");
}

// Statement 25: one sample record read, its fields MONTH and YEAR parsed.
// Before the sample runs out, its file position goes back to the start.
void SampleRecordRead(benchmark::State& state) {
  std::int32_t records_left = 0;
  for (auto _ : state) {
    if (records_left == 0) {
      state.PauseTiming();
      if (const runtime::HandleSlot* slot = runtime::find_slot(kSampleUnit)) {
        (void)host::system().seek(slot->handle, 0, host::Whence::kStart);
      }
      records_left = kRecordsInSample;
      state.ResumeTiming();
    }
    --records_left;
    std::int32_t month = 0;
    std::int32_t year = 0;
    records::read_statement<kSampleLayout>(25, kSampleUnit, month, year);
    benchmark::DoNotOptimize(month);
    benchmark::DoNotOptimize(year);
  }
}
BENCHMARK(SampleRecordRead);

// One sample field of 9 columns read: MONTH and YEAR of the sample's
// months in turn, as they stand in its records.
void IntegerFieldRead(benchmark::State& state) {
  std::vector<std::string> fields;
  for (const Month& m : months()) {
    for (const std::int32_t value : {m.month, m.year}) {
      char text[16];
      std::snprintf(text, sizeof text, "%9d", static_cast<int>(value));
      fields.emplace_back(text, 9);
    }
  }
  std::size_t i = 0;
  for (auto _ : state) {
    std::int32_t value = 0;
    benchmark::DoNotOptimize(records::read_integer_field(fields[i].data(), 9, value));
    benchmark::DoNotOptimize(value);
    if (++i == fields.size()) i = 0;
  }
}
BENCHMARK(IntegerFieldRead);

// One I9 field: MONTH, YEAR and the day number of the sample's months in
// turn, the three integer fields of a result record.
void IntegerFieldEdited(benchmark::State& state) {
  std::vector<std::int32_t> values;
  for (const Month& m : months()) {
    std::int32_t jdmid = 0;
    JULDATE(15, m.month, m.year, jdmid);
    values.insert(values.end(), {m.month, m.year, jdmid});
  }
  char field[9];
  std::size_t i = 0;
  for (auto _ : state) {
    records::write_integer_field(field, 9, values[i]);
    benchmark::DoNotOptimize(field);
    if (++i == values.size()) i = 0;
  }
}
BENCHMARK(IntegerFieldEdited);

// One F13.5 field: FRACYR and ELAPYR of the sample's months in turn, the
// two real fields of a result record.
void RealFieldEdited(benchmark::State& state) {
  std::vector<float> values;
  for (const Month& m : months()) {
    std::int32_t jdmid = 0;
    JULDATE(15, m.month, m.year, jdmid);
    values.insert(values.end(), {fractional_year(m.month, m.year), elapsed_years(jdmid, 2415021)});
  }
  char field[13];
  std::size_t i = 0;
  for (auto _ : state) {
    records::write_real_field(field, 13, 5, values[i]);
    benchmark::DoNotOptimize(field);
    if (++i == values.size()) i = 0;
  }
}
BENCHMARK(RealFieldEdited);

// FRACYR and ELAPYR of one record (the day number computed beforehand).
void YearValuesComputed(benchmark::State& state) {
  struct Input {
    std::int32_t month;
    std::int32_t year;
    std::int32_t jdmid;
  };
  std::vector<Input> inputs;
  for (const Month& m : months()) {
    std::int32_t jdmid = 0;
    JULDATE(15, m.month, m.year, jdmid);
    inputs.push_back({m.month, m.year, jdmid});
  }
  std::size_t i = 0;
  for (auto _ : state) {
    const Input& in = inputs[i];
    benchmark::DoNotOptimize(fractional_year(in.month, in.year));
    benchmark::DoNotOptimize(elapsed_years(in.jdmid, 2415021));
    if (++i == inputs.size()) i = 0;
  }
}
BENCHMARK(YearValuesComputed);

// Statement 36: one whole result record built from its five items and
// written to the console, which is /dev/null here (two system writes).
void ResultRecordBuilt(benchmark::State& state) {
  struct Items {
    std::int32_t month;
    std::int32_t year;
    std::int32_t jdmid;
    float fracyr;
    float elapyr;
  };
  std::vector<Items> records;
  for (const Month& m : months()) {
    std::int32_t jdmid = 0;
    JULDATE(15, m.month, m.year, jdmid);
    records.push_back({m.month, m.year, jdmid, fractional_year(m.month, m.year),
                       elapsed_years(jdmid, 2415021)});
  }
  std::size_t i = 0;
  for (auto _ : state) {
    const Items& r = records[i];
    records::write_statement<kResultLayout>(36, -1, r.month, r.year, r.jdmid, r.fracyr, r.elapyr);
    if (++i == records.size()) i = 0;
  }
}
BENCHMARK(ResultRecordBuilt);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // The figures go to standard error, the program's console to /dev/null.
  const int null = ::open("/dev/null", O_WRONLY);
  if (null < 0 || ::dup2(null, 1) < 0) {
    std::perror("/dev/null");
    return 2;
  }
  ::close(null);
  start_the_run();
  benchmark::ConsoleReporter reporter;
  reporter.SetOutputStream(&std::cerr);
  reporter.SetErrorStream(&std::cerr);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  ::unlink(sample_path.c_str());
  ::rmdir(sample_path.substr(0, sample_path.rfind('/')).c_str());
  return 0;
}

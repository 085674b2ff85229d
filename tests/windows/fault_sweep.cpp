// The anomaly runs over the Windows system layer: each representative run
// is recorded call by call on the fault layer, then run again once per call
// with that call hit, and must end as tests/support/anomaly_rules.h says.
// Windows has no fork, so every run is a process of its own: this program
// starts itself with --run for each (several at a time), and that process
// puts the fault layer over the Windows layer and runs the whole program.
//
//   brisol_windows_fault_sweep                every failing call of the
//                                             shipped sample's run and of
//                                             the /R run, and their short
//                                             counts (of the shipped
//                                             sample's, one in eight)
//   brisol_windows_fault_sweep --whole-sweep  every call of every run
//                                             hit every way
//   BRISOL_SWEEP_PROCESSES=N                  runs at most N at a time
//                                             (default: the processors)
//
// The environment is never failed: it holds the mapping of drive C (see
// below), and what a failed look at it gives is the program's own, the
// same on POSIX, where the anomaly runs try it.
//
// One run, as the driver starts it:
//   brisol_windows_fault_sweep --run DIR CALLS TAIL [CALL:NTH:SHORT]...
// runs the program in DIR (drive C, through BRISOL_DRIVE_C, the one entry
// of its environment) with command tail TAIL, writes the calls it made to
// the file CALLS unless that is "-" (and the standard streams' descriptors
// to CALLS.streams), and hits the NTH call of kind CALL (a number of
// OsCall): it fails, or forwards only SHORT bytes unless SHORT is "-".
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "driver/brisol.h"
#include "host/os.h"
#include "tests/support/anomaly_rules.h"
#include "tests/support/fault_os.h"
#include "tests/support/fault_run.h"

namespace brisol::testing {
namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------
// One run, in its own process.

// The exit status of a run that could not be set up, and of one whose
// program threw.
constexpr int kSetupFailed = 125;
constexpr int kProgramThrew = 126;

[[noreturn]] void run_one(int argc, char** argv) {
  if (argc < 5 || ::SetCurrentDirectoryA(argv[2]) == 0) ::ExitProcess(kSetupFailed);
  FaultOs os;
  // Drives are real on Windows: drive C is mapped to the run's directory.
  os.set_environment({std::string("BRISOL_DRIVE_C=") + argv[2]});
  os.set_command_tail(argv[4]);
  if (std::string(argv[3]) != "-") {
    os.write_calls_at_end(argv[3]);
    // The standard streams' descriptors, for the driver to name them.
    std::FILE* streams = std::fopen((std::string(argv[3]) + ".streams").c_str(), "w");
    if (streams == nullptr) ::ExitProcess(kSetupFailed);
    for (const host::StandardStream stream :
         {host::StandardStream::kInput, host::StandardStream::kOutput, host::StandardStream::kError}) {
      std::fprintf(streams, "%lld\n", static_cast<long long>(host::native_os().standard_stream(stream)));
    }
    std::fclose(streams);
  }
  for (int i = 5; i < argc; ++i) {
    unsigned call = 0;
    int nth = 0;
    char short_count[24] = {};
    if (std::sscanf(argv[i], "%u:%d:%23s", &call, &nth, short_count) != 3 || call >= kOsCallKinds) {
      ::ExitProcess(kSetupFailed);
    }
    Fault fault{.call = static_cast<OsCall>(call), .nth = nth};
    if (std::string(short_count) != "-") fault.short_count = std::strtoull(short_count, nullptr, 10);
    os.inject(fault);
  }
  host::use_os(os);
  try {
    BRISOL();
  } catch (...) {
    ::ExitProcess(kProgramThrew);
  }
  ::ExitProcess(0);
}

// ---------------------------------------------------------------------------
// The driver.

bool whole_sweep = false;

std::string source_dir() {
  // Built on a Unix machine and run under Wine, the source tree is on
  // drive Z, Wine's view of the Unix root.
  const std::string dir = BRISOL_SOURCE_DIR;
  return dir.front() == '/' ? "Z:" + dir : dir;
}

std::string read_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << "cannot write " << path.string();
}

std::string quoted(const std::string& word) { return "\"" + word + "\""; }

// One run's place: the directory it starts in (drive C, with the sample
// and the messages file) and, beside it, the files its standard output and
// error go to. Used again and again, each run as from scratch.
class RunPlace {
 public:
  RunPlace(const fs::path& root, int number, const FaultRunSetup& setup)
      : setup_(setup),
        dir_(root / ("run" + std::to_string(number))),
        out_(root / ("run" + std::to_string(number) + ".out")),
        err_(root / ("run" + std::to_string(number) + ".err")) {
    write_bytes(dir_ / "VELM" / "CALTEST.PRN", setup_.sample);
    if (!setup_.messages_file.empty()) write_bytes(dir_ / "BRISOL.ERR", setup_.messages_file);
  }

  // Starts the run with `faults`, its calls written to `calls` unless that
  // is empty; nullptr when it cannot be started, and failure() says why.
  HANDLE start(const std::vector<Fault>& faults, const std::string& calls) {
    std::error_code ignored;
    fs::remove(dir_ / "VELM" / "CALOUT.PRN", ignored);
    std::string command_line = quoted(program()) + " --run " + quoted(dir_.string()) + " " +
                               quoted(calls.empty() ? "-" : calls) + " " +
                               quoted(setup_.command_tail);
    for (const Fault& fault : faults) {
      command_line += " " + std::to_string(static_cast<unsigned>(fault.call)) + ":" +
                      std::to_string(fault.nth) + ":" +
                      (fault.short_count ? std::to_string(*fault.short_count) : "-");
    }
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE in = ::CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                    OPEN_EXISTING, 0, nullptr);
    const HANDLE out = ::CreateFileA(out_.string().c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                     CREATE_ALWAYS, 0, nullptr);
    const HANDLE err = ::CreateFileA(err_.string().c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                     CREATE_ALWAYS, 0, nullptr);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    bool started = false;
    if (in == INVALID_HANDLE_VALUE || out == INVALID_HANDLE_VALUE || err == INVALID_HANDLE_VALUE) {
      failure_ = "cannot open the run's streams: error " + std::to_string(::GetLastError());
    } else {
      // Wine now and then refuses to start a process while many start
      // (ERROR_INTERNAL_ERROR); a few more tries get it going.
      for (int attempt = 0; attempt < 5 && !started; ++attempt) {
        if (attempt > 0) ::Sleep(50);
        started = ::CreateProcessA(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                   nullptr, &startup, &process) != 0;
        if (!started) failure_ = "cannot start a run: error " + std::to_string(::GetLastError());
      }
    }
    // Closed at once: the runs started after this one inherit none of them.
    for (const HANDLE handle : {in, out, err}) {
      if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
    }
    if (!started) return nullptr;
    ::CloseHandle(process.hThread);
    return process.hProcess;
  }

  // What the run that `process` ran left; the place is ready for the next.
  const std::string& failure() const { return failure_; }

  FaultRunResult finish(HANDLE process) {
    FaultRunResult run;
    DWORD status = 0;
    if (::GetExitCodeProcess(process, &status) != 0) run.streams.exit_status = static_cast<int>(status);
    ::CloseHandle(process);
    run.streams.console_output = read_bytes(out_);
    run.streams.error_output = read_bytes(err_);
    const fs::path result = dir_ / "VELM" / "CALOUT.PRN";
    if (fs::exists(result)) run.result_file = read_bytes(result);
    run.sample_after = read_bytes(dir_ / "VELM" / "CALTEST.PRN");
    // The next run starts from the sample as set up, whatever this one did.
    if (run.sample_after != setup_.sample) write_bytes(dir_ / "VELM" / "CALTEST.PRN", setup_.sample);
    return run;
  }

 private:
  static std::string program() {
    char path[MAX_PATH + 1];
    const DWORD length = ::GetModuleFileNameA(nullptr, path, sizeof path);
    return std::string(path, length);
  }

  const FaultRunSetup& setup_;
  fs::path dir_, out_, err_;
  std::string failure_;
};

// A private folder for one test's runs, removed with everything in it.
class RunsFolder {
 public:
  RunsFolder() {
    const fs::path temp = fs::temp_directory_path();
    for (unsigned attempt = 0;; ++attempt) {
      path_ = temp / ("brisol-sweep-" + std::to_string(::GetCurrentProcessId()) + "-" +
                      std::to_string(attempt));
      if (fs::create_directory(path_)) break;
    }
  }
  ~RunsFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  RunsFolder(const RunsFolder&) = delete;
  RunsFolder& operator=(const RunsFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

int processes_at_once() {
  if (const char* given = std::getenv("BRISOL_SWEEP_PROCESSES")) {
    const int n = std::atoi(given);
    if (n > 0) return n < MAXIMUM_WAIT_OBJECTS ? n : MAXIMUM_WAIT_OBJECTS;
  }
  SYSTEM_INFO system{};
  ::GetSystemInfo(&system);
  const int n = static_cast<int>(system.dwNumberOfProcessors);
  return n < 1 ? 1 : (n < MAXIMUM_WAIT_OBJECTS ? n : MAXIMUM_WAIT_OBJECTS);
}

// The clean run of a representative, with its calls.
CleanRun clean_run(Representative representative, const fs::path& root) {
  CleanRun clean;
  clean.run = representative;
  clean.setup = setup_of(representative, source_dir());
  EXPECT_TRUE(clean.setup.environment.empty()) << "a run here has only the drive in its environment";
  RunPlace place(root, 0, clean.setup);
  const std::string calls = (root / "calls").string();
  const HANDLE process = place.start({}, calls);
  if (process == nullptr) {
    ADD_FAILURE() << place.failure();
    return clean;
  }
  ::WaitForSingleObject(process, INFINITE);
  clean.result = place.finish(process);
  clean.calls = FaultOs::read_calls(calls);
  // The rules know the standard streams as descriptors 0, 1 and 2, as on
  // POSIX; here they are handles.
  std::ifstream streams(calls + ".streams");
  long long descriptors[3] = {};
  EXPECT_TRUE(streams >> descriptors[0] >> descriptors[1] >> descriptors[2]);
  for (RecordedCall& call : clean.calls) {
    for (int stream = 0; stream < 3; ++stream) {
      if (call.descriptor != host::kNoDescriptor && call.descriptor == descriptors[stream]) {
        call.descriptor = stream;
      }
    }
  }
  return clean;
}

// Runs the clean run with each call at `positions` hit as `hit` says,
// several runs at a time, and checks each as it ends. Returns the number
// of runs.
std::size_t sweep(const CleanRun& clean, const std::vector<std::size_t>& positions, Hit hit,
                  const fs::path& root) {
  const int slots = processes_at_once();
  std::vector<RunPlace> places;
  places.reserve(static_cast<std::size_t>(slots));
  for (int i = 0; i < slots; ++i) places.emplace_back(root, i + 1, clean.setup);
  std::vector<HANDLE> running(static_cast<std::size_t>(slots), nullptr);
  std::vector<std::size_t> hit_index(static_cast<std::size_t>(slots), 0);
  std::size_t next = 0, done = 0;
  bool failed = false;
  for (;;) {
    // Every free place starts the next run, until one run has gone wrong:
    // the first wrong run says enough.
    for (std::size_t s = 0; s < running.size() && next < positions.size() && !failed; ++s) {
      if (running[s] != nullptr) continue;
      hit_index[s] = positions[next++];
      running[s] = places[s].start(faults_for(clean, hit_index[s], hit), "");
      if (running[s] == nullptr) {
        ADD_FAILURE() << places[s].failure();
        failed = true;
      }
    }
    std::vector<HANDLE> waiting;
    std::vector<std::size_t> slot_of;
    for (std::size_t s = 0; s < running.size(); ++s) {
      if (running[s] != nullptr) {
        waiting.push_back(running[s]);
        slot_of.push_back(s);
      }
    }
    if (waiting.empty()) break;
    const DWORD woke = ::WaitForMultipleObjects(static_cast<DWORD>(waiting.size()), waiting.data(),
                                                FALSE, INFINITE);
    if (woke >= WAIT_OBJECT_0 + waiting.size()) {
      ADD_FAILURE() << "waiting for the runs: error " << ::GetLastError();
      return done;
    }
    const std::size_t s = slot_of[woke - WAIT_OBJECT_0];
    const FaultRunResult run = places[s].finish(running[s]);
    running[s] = nullptr;
    ++done;
    SCOPED_TRACE(describe_hit(clean, hit_index[s], hit));
    check_hit(clean, hit_index[s], hit, run);
    if (::testing::Test::HasFailure()) failed = true;
  }
  return done;
}

struct SweepCase {
  Representative run;
  Hit hit;
};

std::string case_name(const SweepCase& c) {
  return std::string(name_of(c.run)) + "_" + name_of(c.hit);
}

void PrintTo(const SweepCase& c, std::ostream* out) { *out << case_name(c); }

// Which of the calls a case hits: all of them in the whole sweep; in the
// quick one every failing call of the shipped sample's run and of the /R
// run, and their short counts, of a long run's thousands one in eight,
// spread over the run.
std::vector<std::size_t> chosen(const std::vector<std::size_t>& positions, const SweepCase& c) {
  if (whole_sweep || c.hit == Hit::kFail || positions.size() <= 100) return positions;
  std::vector<std::size_t> sampled;
  for (std::size_t i = 0; i < positions.size(); i += 8) sampled.push_back(positions[i]);
  return sampled;
}

std::vector<SweepCase> sweep_cases() {
  std::vector<SweepCase> cases;
  for (const Representative run : kRepresentatives) {
    const bool quick = run == Representative::kShippedSample || run == Representative::kLongRecords;
    if (!quick && !whole_sweep) continue;
    for (const Hit hit : {Hit::kFail, Hit::kShort, Hit::kShortThenFail}) cases.push_back({run, hit});
  }
  return cases;
}

class WindowsFaultSweep : public ::testing::TestWithParam<SweepCase> {};

TEST_P(WindowsFaultSweep, EndsAsTheRulesSay) {
  const SweepCase& c = GetParam();
  const RunsFolder folder;
  const CleanRun clean = clean_run(c.run, folder.path());
  check_clean_run(clean);
  if (::testing::Test::HasFatalFailure()) return;
  // Every call can fail; reads and writes can come out short.
  std::vector<std::size_t> positions;
  for (const Group group : kGroups) {
    if (c.hit == Hit::kShort && group != Group::kReadAt && group != Group::kWrite) continue;
    if (c.hit == Hit::kShortThenFail && group != Group::kWrite) continue;
    for (const std::size_t index : positions_to_hit(clean, group, c.hit)) {
      // Without the environment the run looks for its files on the real
      // drive C.
      if (clean.calls[index].call != OsCall::kEnvironment) positions.push_back(index);
    }
  }
  const std::size_t runs = sweep(clean, chosen(positions, c), c.hit, folder.path());
  RecordProperty("anomaly_runs", static_cast<int>(runs));
}

INSTANTIATE_TEST_SUITE_P(Representative, WindowsFaultSweep, ::testing::ValuesIn(sweep_cases()),
                         [](const ::testing::TestParamInfo<SweepCase>& param_info) {
                           return case_name(param_info.param);
                         });

}  // namespace
}  // namespace brisol::testing

int main(int argc, char** argv) {
  if (argc >= 2 && std::string(argv[1]) == "--run") brisol::testing::run_one(argc, argv);
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--whole-sweep") brisol::testing::whole_sweep = true;
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

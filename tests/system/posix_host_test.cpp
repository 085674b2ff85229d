#include "host/host.h"
#include "host/os.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/fault_os.h"
#include "tests/support/in_process_run.h"
#include "tests/support/temp_dir.h"

namespace brisol::testing {
namespace {

using host::Handle;
using host::kNoHandle;
using host::Whence;

host::Host& posix() { return host::system(); }

std::string read_at_most(Handle handle, std::size_t count) {
  std::string bytes(count, '\0');
  const std::int64_t got = posix().read(handle, bytes.data(), count);
  EXPECT_GE(got, 0);
  bytes.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
  return bytes;
}

std::int64_t write_text(host::Host& host, Handle handle, std::string_view text) {
  return host.write(handle, text.data(), text.size());
}

TEST(PosixHostFiles, CreateNewMakesAnEmptyFileAndNeverTouchesAnExistingOne) {
  const TempDir dir;
  dir.write_file("old.prn", "keep me");
  EXPECT_EQ(posix().create_new(dir.path_of("old.prn").c_str()), kNoHandle);
  EXPECT_EQ(dir.read_file("old.prn"), "keep me");

  const Handle created = posix().create_new(dir.path_of("new.prn").c_str());
  ASSERT_NE(created, kNoHandle);
  EXPECT_EQ(dir.read_file("new.prn"), "");
  EXPECT_EQ(posix().create_new(dir.path_of("new.prn").c_str()), kNoHandle);
  EXPECT_EQ(write_text(posix(), created, "abc"), 3);
  EXPECT_TRUE(posix().close(created));
  EXPECT_FALSE(posix().close(created));
  EXPECT_EQ(dir.read_file("new.prn"), "abc");

  EXPECT_EQ(posix().create_new(dir.path_of("no such dir/x.prn").c_str()), kNoHandle);
}

TEST(PosixHostFiles, AFileWithoutWritePermissionBitsIsReadOnlyEvenForRoot) {
  const TempDir dir;
  dir.write_file("caltest.prn", "data");
  const std::string path = dir.path_of("caltest.prn");
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);

  EXPECT_TRUE(posix().find_regular_file(path.c_str()));
  EXPECT_EQ(posix().open_read_write(path.c_str()), kNoHandle);
  const Handle reading = posix().open_read_only(path.c_str());
  ASSERT_NE(reading, kNoHandle);
  EXPECT_EQ(read_at_most(reading, 10), "data");
  EXPECT_TRUE(posix().close(reading));

  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);  // the owner's write bit alone is enough
  const Handle writing = posix().open_read_write(path.c_str());
  EXPECT_NE(writing, kNoHandle);
  EXPECT_TRUE(posix().close(writing));
}

TEST(PosixHostFiles, DirectoriesAndFifosAreNeitherFoundNorOpened) {
  const TempDir dir;
  dir.make_directory("folder");
  ASSERT_EQ(::mkfifo(dir.path_of("fifo").c_str(), 0666), 0);
  dir.write_file("target.prn", "x");
  ASSERT_EQ(::symlink(dir.path_of("target.prn").c_str(), dir.path_of("link.prn").c_str()), 0);
  ASSERT_EQ(::symlink(dir.path_of("folder").c_str(), dir.path_of("link.dir").c_str()), 0);

  for (const char* name : {"folder", "fifo", "link.dir", "missing"}) {
    const std::string path = dir.path_of(name);
    EXPECT_FALSE(posix().find_regular_file(path.c_str())) << name;
    // Opening a FIFO without a writer would block; it must fail at once.
    EXPECT_EQ(posix().open_read_write(path.c_str()), kNoHandle) << name;
    EXPECT_EQ(posix().open_read_only(path.c_str()), kNoHandle) << name;
  }
  EXPECT_TRUE(posix().find_regular_file(dir.path_of("link.prn").c_str()));
  const Handle linked = posix().open_read_write(dir.path_of("link.prn").c_str());
  EXPECT_NE(linked, kNoHandle);
  EXPECT_TRUE(posix().close(linked));
}

// The DOS paths of the program reach files through the drive mapping.
TEST(PosixHostFiles, DosPathsAreMappedToTheDriveDirectory) {
  const TempDir dir;
  dir.write_file("VELM/CALTEST.PRN", "sample");
  const char* old = std::getenv("BRISOL_DRIVE_C");
  const std::string saved = old != nullptr ? old : "";
  ::setenv("BRISOL_DRIVE_C", dir.path().c_str(), 1);

  EXPECT_TRUE(posix().find_regular_file(R"(c:\velm\caltest.prn)"));
  EXPECT_FALSE(posix().find_regular_file(R"(q:\VELM\CALTEST.PRN)"));
  const Handle sample = posix().open_read_write(R"(c:\VELM\caltest.prn)");
  EXPECT_NE(sample, kNoHandle);
  EXPECT_EQ(read_at_most(sample, 100), "sample");
  EXPECT_TRUE(posix().close(sample));
  const Handle result = posix().create_new(R"(C:\velm\CalOut.Prn)");
  EXPECT_NE(result, kNoHandle);
  EXPECT_TRUE(posix().close(result));
  EXPECT_TRUE(dir.exists("VELM/CalOut.Prn"));

  if (old != nullptr) {
    ::setenv("BRISOL_DRIVE_C", saved.c_str(), 1);
  } else {
    ::unsetenv("BRISOL_DRIVE_C");
  }
}

// Two writes in turn to a file: the second is made only once the first was
// whole, and the answer says which of them was not.
TEST(PosixHostFiles, WritesInTurnStopAtTheFirstThatIsNotWhole) {
  const TempDir dir;
  FaultOs os;
  os.inject({.call = OsCall::kWrite, .nth = 2});
  os.inject({.call = OsCall::kWrite, .nth = 5});
  const InProcessResult run = run_in_process(dir.path(), os, [&os] {
    const Handle file = posix().create_new("out.prn");
    std::string whole;
    for (const char* pair : {"abcd", "efgh", "ijkl"}) {
      whole += std::to_string(posix().write_in_turn(file, pair, 2, pair + 2, 2));
    }
    whole += " " + std::to_string(os.calls(OsCall::kWrite));
    posix().close(file);
    if (::write(1, whole.data(), whole.size()) < 0) ::_exit(1);
  });
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.console_output, "120 5");
  EXPECT_EQ(dir.read_file("out.prn"), "abefgh");
}

// With the standard streams closed, a file must not take their place: the
// result file would otherwise receive the console records.
TEST(PosixHostFiles, OpenedFilesNeverTakeTheStandardDescriptors) {
  const TempDir dir;
  dir.write_file("sample.prn", "s");
  const InProcessResult run = run_in_process(dir.path(), host::native_os(), [] {
    ::close(0);
    ::close(1);
    ::close(2);
    const Handle created = posix().create_new("result.prn");
    const Handle both = posix().open_read_write("sample.prn");
    const Handle reading = posix().open_read_only("sample.prn");
    const bool above = created > 2 && both > 2 && reading > 2;
    const bool still_closed = ::fcntl(0, F_GETFD) < 0 && ::fcntl(1, F_GETFD) < 0 &&
                              ::fcntl(2, F_GETFD) < 0;
    ::_exit(above && still_closed ? 0 : 1);
  });
  EXPECT_EQ(run.exit_status, 0);
}

// A process without a controlling terminal (started by setsid) that opens a
// terminal, as a messages file named /dev/pts/N would be, must not acquire
// it.
TEST(PosixHostFiles, OpeningATerminalNeverMakesItTheControllingTerminal) {
  const TempDir dir;
  const InProcessResult run = run_in_process(dir.path(), host::native_os(), [] {
    if (::setsid() < 0) ::_exit(10);
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) ::_exit(11);
    const char* terminal = ::ptsname(master);
    if (terminal == nullptr) ::_exit(12);
    for (const host::OpenMode mode : {host::OpenMode::kReadOnly, host::OpenMode::kReadWrite}) {
      if (host::native_os().open(terminal, mode) == host::kNoDescriptor) ::_exit(13);
    }
    // /dev/tty opens only for a process with a controlling terminal.
    ::_exit(::open("/dev/tty", O_RDWR | O_NOCTTY) < 0 && errno == ENXIO ? 0 : 1);
  });
  EXPECT_EQ(run.exit_status, 0);
}

// A small deterministic generator, so that a failure can be replayed.
class Lcg {
 public:
  std::uint32_t next(std::uint32_t bound) {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>(state_ >> 33) % bound;
  }

 private:
  std::uint64_t state_ = 20240601;
};

std::string patterned_bytes(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

TEST(PosixHostBufferedFile, SmallReadsAcrossTheBufferBoundaryGiveTheFileBytes) {
  const TempDir dir;
  const std::string content = patterned_bytes(3 * 65536 + 100);
  dir.write_file("big.prn", content);
  const Handle file = posix().open_read_write(dir.path_of("big.prn").c_str());
  ASSERT_NE(file, kNoHandle);

  std::string seen;
  for (;;) {
    const std::string chunk = read_at_most(file, 82);
    if (chunk.empty()) break;
    seen += chunk;
  }
  EXPECT_EQ(seen, content);
  EXPECT_EQ(posix().seek(file, 0, Whence::kCurrent), static_cast<std::int64_t>(content.size()));

  // One read larger than the buffer, from just before a boundary.
  EXPECT_EQ(posix().seek(file, 65530, Whence::kStart), 65530);
  EXPECT_EQ(read_at_most(file, 2 * 65536), content.substr(65530, 2 * 65536));
  EXPECT_EQ(posix().seek(file, -1, Whence::kStart), -1);
  EXPECT_EQ(posix().seek(file, -1000000, Whence::kCurrent), -1);
  EXPECT_TRUE(posix().close(file));
}

TEST(PosixHostBufferedFile, BytesCutOffByTruncateAreNotReadAgain) {
  const TempDir dir;
  dir.write_file("cut.prn", "0123456789abcdefghij");
  const Handle file = posix().open_read_write(dir.path_of("cut.prn").c_str());
  ASSERT_NE(file, kNoHandle);
  EXPECT_EQ(read_at_most(file, 100), "0123456789abcdefghij");  // now all buffered
  ASSERT_TRUE(posix().truncate(file, 8));
  EXPECT_EQ(posix().seek(file, 5, Whence::kStart), 5);
  EXPECT_EQ(read_at_most(file, 100), "567");
  ASSERT_TRUE(posix().truncate(file, 12));
  EXPECT_EQ(posix().seek(file, 5, Whence::kStart), 5);
  EXPECT_EQ(read_at_most(file, 100), std::string("567\0\0\0\0", 7));
  EXPECT_TRUE(posix().close(file));
}

// A write where the descriptor already stands makes no move; the bytes it
// writes must still reach the cached copy wherever that lies: around the
// descriptor's position, ending there, or starting after it.
TEST(PosixHostBufferedFile, AWriteWithoutAMoveStillChangesTheCachedBytes) {
  struct Case {
    std::size_t first_write;  // 10 bytes here leave the descriptor after them
    std::size_t fill_from;    // a read here fills the cache up to the end
  };
  for (const Case c : {Case{10, 0}, Case{90, 0}, Case{50, 55}, Case{50, 70}, Case{20, 40}}) {
    const TempDir dir;
    std::string model = patterned_bytes(100);
    dir.write_file("mix.prn", model);
    const Handle file = posix().open_read_write(dir.path_of("mix.prn").c_str());
    ASSERT_NE(file, kNoHandle);
    const auto write_at = [&](std::size_t at, std::string_view bytes) {
      ASSERT_EQ(posix().seek(file, static_cast<std::int64_t>(at), Whence::kStart),
                static_cast<std::int64_t>(at));
      ASSERT_EQ(write_text(posix(), file, bytes), static_cast<std::int64_t>(bytes.size()));
      model.replace(at, bytes.size(), bytes);
    };
    write_at(c.first_write, "0123456789");
    ASSERT_EQ(posix().seek(file, static_cast<std::int64_t>(c.fill_from), Whence::kStart),
              static_cast<std::int64_t>(c.fill_from));
    ASSERT_EQ(read_at_most(file, 1), model.substr(c.fill_from, 1));
    write_at(c.first_write + 10, "ABCDEFGHIJ");
    for (const std::size_t from : {c.fill_from, std::size_t{0}}) {
      ASSERT_EQ(posix().seek(file, static_cast<std::int64_t>(from), Whence::kStart),
                static_cast<std::int64_t>(from));
      EXPECT_EQ(read_at_most(file, 200), model.substr(from))
          << "first write " << c.first_write << ", cache from " << c.fill_from;
    }
    EXPECT_TRUE(posix().close(file));
  }
}

// Reads (from the cache, too), writes, moves and cuts in a long
// pseudo-random mix, each checked against a plain string that models the
// file.
TEST(PosixHostBufferedFile, EveryReadSeesTheBytesWrittenBeforeIt) {
  const TempDir dir;
  std::string model = patterned_bytes(150000);
  dir.write_file("mix.prn", model);
  const Handle file = posix().open_read_write(dir.path_of("mix.prn").c_str());
  ASSERT_NE(file, kNoHandle);

  Lcg random;
  std::size_t position = 0;
  for (int step = 0; step < 4000; ++step) {
    const std::uint32_t kind = random.next(100);
    if (kind < 40) {  // read
      const std::size_t count = random.next(10) == 0 ? 70000 : 1 + random.next(100);
      const std::string expected =
          position >= model.size() ? "" : model.substr(position, count);
      // Bytes the cache shows without a system call are the file's bytes;
      // every third time they are taken by moving past them instead of by
      // the read.
      if (const char* cached = posix().cached_bytes(file, count)) {
        ASSERT_EQ(std::string_view(cached, count), expected) << "step " << step;
        if (step % 3 == 0) {
          posix().skip_cached(file, count);
          position += count;
          continue;
        }
      }
      ASSERT_EQ(read_at_most(file, count), expected) << "step " << step;
      position += expected.size();
    } else if (kind < 70) {  // write
      std::string bytes(1 + random.next(300), '\0');
      for (char& byte : bytes) byte = static_cast<char>(random.next(256));
      ASSERT_EQ(write_text(posix(), file, bytes), static_cast<std::int64_t>(bytes.size()));
      if (model.size() < position) model.resize(position, '\0');
      model.replace(position, std::min(bytes.size(), model.size() - position), bytes);
      position += bytes.size();
    } else if (kind < 85) {  // move from the start, sometimes past the end
      position = random.next(static_cast<std::uint32_t>(model.size()) + 200);
      ASSERT_EQ(posix().seek(file, static_cast<std::int64_t>(position), Whence::kStart),
                static_cast<std::int64_t>(position));
    } else if (kind < 98) {  // move from the current position
      const std::int64_t delta =
          std::max<std::int64_t>(-static_cast<std::int64_t>(position),
                                 static_cast<std::int64_t>(random.next(4001)) - 2000);
      position = static_cast<std::size_t>(static_cast<std::int64_t>(position) + delta);
      ASSERT_EQ(posix().seek(file, delta, Whence::kCurrent), static_cast<std::int64_t>(position));
    } else {  // cut or extend
      const std::size_t size = random.next(static_cast<std::uint32_t>(model.size()) + 1000);
      ASSERT_TRUE(posix().truncate(file, static_cast<std::int64_t>(size)));
      model.resize(size, '\0');
    }
  }
  EXPECT_TRUE(posix().close(file));
  EXPECT_EQ(dir.read_file("mix.prn"), model);
}

int breaks_seen = 0;

void on_break() {
  // A second break while the handler runs waits: the handler is not run
  // again, and this invocation ends the process.
  if (++breaks_seen == 1) ::raise(SIGINT);
  posix().write(host::kStandardError, breaks_seen == 1 ? "first" : "second", breaks_seen == 1 ? 5 : 6);
  posix().terminate(50 + breaks_seen);
}

TEST(PosixHostProcess, ASecondBreakWaitsWhileTheFirstIsHandled) {
  const TempDir dir;
  const InProcessResult run = run_in_process(dir.path(), host::native_os(), [] {
    if (!posix().install_break_handler(on_break)) ::_exit(1);
    ::raise(SIGINT);
    ::_exit(2);
  });
  EXPECT_EQ(run.exit_status, 51);
  EXPECT_EQ(run.error_output, "first");
}

TEST(PosixHostProcess, ABreakIgnoredAtTheStartStaysIgnored) {
  const TempDir dir;
  const InProcessResult run = run_in_process(dir.path(), host::native_os(), [] {
    ::signal(SIGINT, SIG_IGN);
    if (host::native_os().install_break_handler(on_break) != host::BreakInstall::kLeftIgnored) {
      ::_exit(1);
    }
    ::raise(SIGINT);
    ::_exit(0);
  });
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.error_output, "");
}

TEST(PosixHostProcess, WritesToAPipeWithoutReaderFailOnceFailedWritesAreSurvived) {
  const TempDir dir;
  const InProcessResult run = run_in_process(dir.path(), host::native_os(), [] {
    if (!posix().survive_failed_writes()) ::_exit(1);
    int ends[2];
    if (::pipe(ends) != 0) ::_exit(2);
    ::close(ends[0]);
    const std::int64_t written = host::native_os().write(ends[1], "x", 1);
    ::_exit(written == host::kWriteFailed && errno == EPIPE ? 0 : 3);
  });
  EXPECT_EQ(run.exit_status, 0);  // 141 would be death by SIGPIPE
}

TEST(PosixHostProcess, CommandTailAndEnvironment) {
  const char* const argv[] = {"brisol", "/R", "2000", "x/r8y"};
  host::set_program_arguments(4, argv);
  EXPECT_EQ(posix().command_tail(), "/R 2000 x/r8y");
  host::set_program_arguments(1, argv);
  EXPECT_EQ(posix().command_tail(), "");

  ::setenv("BRISOL_HOST_TEST_ENTRY", "c:\\x", 1);
  bool seen = false;
  for (const char* const* entry = posix().environment(); *entry != nullptr; ++entry) {
    seen = seen || std::strcmp(*entry, "BRISOL_HOST_TEST_ENTRY=c:\\x") == 0;
  }
  EXPECT_TRUE(seen);
  ::unsetenv("BRISOL_HOST_TEST_ENTRY");
}

// The join of many arguments: each with its blank, none cut short, an
// empty one included. Run twice, so the first tail is given back.
TEST(PosixHostProcess, ACommandTailOfManyArgumentsIsJoinedWhole) {
  std::vector<std::string> arguments{"brisol"};
  std::string joined;
  for (int i = 0; i < 100; ++i) {
    arguments.push_back(i == 50 ? "" : "argument" + std::to_string(i));
    joined += (i == 0 ? "" : " ") + arguments.back();
  }
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  for (int round = 0; round < 2; ++round) {
    host::set_program_arguments(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(posix().command_tail(), joined);
  }
  host::set_program_arguments(1, argv.data());
}

// The real wrappers' own failures: a pread of a descriptor opened for
// writing only and an ftruncate of one opened for reading only fail at once
// (EBADF, EINVAL), without a retry; the file stays as it was. A retry that
// never ends is cut by the alarm and fails the test instead of hanging it.
TEST(PosixHostFailures, ReadAtAndTruncateOfADescriptorOpenedTheWrongWayFail) {
  const TempDir dir;
  dir.write_file("file.prn", "0123456789");
  const InProcessResult run = run_in_process(dir.path(), host::native_os(), [] {
    ::alarm(5);
    const int write_only = ::open("file.prn", O_WRONLY | O_CLOEXEC);
    const int read_only = ::open("file.prn", O_RDONLY | O_CLOEXEC);
    if (write_only < 0 || read_only < 0) ::_exit(10);
    char bytes[4];
    if (host::native_os().read_at(write_only, bytes, sizeof bytes, 0) != -1 || errno != EBADF) {
      ::_exit(11);
    }
    if (host::native_os().truncate(read_only, 2) || (errno != EINVAL && errno != EBADF)) ::_exit(12);
    ::_exit(0);
  });
  EXPECT_EQ(run.exit_status, 0);  // 142: the alarm ended an endless retry
  EXPECT_EQ(dir.read_file("file.prn"), "0123456789");
}

// The fault layer that the program's tests rely on: the nth matching call
// fails or comes out short, and nothing else changes.
TEST(FaultOsOverPosix, FailsOrShortensExactlyTheChosenCalls) {
  const TempDir dir;
  FaultOs os;
  os.record();
  const host::Descriptor file = os.open(dir.path_of("out.prn").c_str(), host::OpenMode::kCreateNew);
  ASSERT_NE(file, host::kNoDescriptor);
  os.inject({.call = OsCall::kWrite, .nth = 2, .descriptor = file});
  os.inject({.call = OsCall::kWrite, .nth = 4, .descriptor = file, .short_count = 2});
  os.inject({.call = OsCall::kWrite, .nth = 5, .descriptor = file, .would_block = true});
  os.inject({.call = OsCall::kWrite, .descriptor = 1});
  os.inject({.call = OsCall::kSeek, .nth = 2, .from_then_on = true});
  os.inject({.call = OsCall::kOpen});

  const auto put = [&](host::Descriptor descriptor, std::string_view text) {
    return os.write(descriptor, text.data(), text.size());
  };
  EXPECT_EQ(put(file, "aaa"), 3);
  EXPECT_EQ(put(file, "bbb"), host::kWriteFailed);
  EXPECT_EQ(put(file, "ccc"), 3);
  EXPECT_EQ(put(file, "ddd"), 2);
  EXPECT_EQ(put(file, "xxx"), host::kWriteWouldBlock);
  EXPECT_EQ(put(file, "eee"), 3);
  EXPECT_EQ(put(1, "console"), -1);
  EXPECT_EQ(os.calls(OsCall::kWrite), 7);
  EXPECT_EQ(os.seek(file, 0, host::SeekFrom::kCurrent), 11);
  EXPECT_EQ(os.seek(file, 0, host::SeekFrom::kStart), -1);
  EXPECT_EQ(os.seek(file, 0, host::SeekFrom::kStart), -1);
  EXPECT_EQ(os.open(dir.path_of("never.prn").c_str(), host::OpenMode::kCreateNew), host::kNoDescriptor);
  EXPECT_FALSE(dir.exists("never.prn"));
  char bytes[8] = {};
  os.inject({.call = OsCall::kReadAt, .nth = 1, .short_count = 3});
  os.inject({.call = OsCall::kReadAt, .nth = 2});
  EXPECT_EQ(os.read_at(file, bytes, 8, 0), 3);
  EXPECT_EQ(std::string_view(bytes, 3), "aaa");
  EXPECT_EQ(os.read_at(file, bytes, 8, 0), -1);
  EXPECT_EQ(os.read_at(file, bytes, 8, 0), 8);
  EXPECT_TRUE(os.close(file));
  EXPECT_EQ(dir.read_file("out.prn"), "aaacccddeee");
  EXPECT_EQ(os.calls(OsCall::kSeek), 3);
  EXPECT_EQ(os.calls(OsCall::kClose), 1);
  ASSERT_EQ(os.recorded().size(), 16U);
  EXPECT_EQ(os.recorded()[1].call, OsCall::kWrite);
  EXPECT_EQ(os.recorded()[1].count, 3U);
  EXPECT_EQ(os.recorded()[1].descriptor, file);
}

TEST(FaultOsOverPosix, ReplacesTheProcessFactsATestSets) {
  FaultOs os;
  os.set_command_tail("/R 8");
  os.set_system_version(2, 0);
  os.set_environment({"C:\\VELM\\CALTEST.PRN=d:\\may.prn"});
  int major = 0;
  int minor = 0;
  EXPECT_TRUE(os.system_version(major, minor));
  EXPECT_EQ(major * 256 + minor, 0x200);
  EXPECT_STREQ(os.command_tail(), "/R 8");
  EXPECT_STREQ(os.environment()[0], "C:\\VELM\\CALTEST.PRN=d:\\may.prn");
  EXPECT_EQ(os.environment()[1], nullptr);

  os.inject({.call = OsCall::kHasCoprocessor});
  os.inject({.call = OsCall::kAllocate, .nth = 2});
  EXPECT_FALSE(os.has_coprocessor());
  void* first = os.allocate(16);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(os.allocate(16), nullptr);
  os.release(first);
  EXPECT_EQ(os.calls(OsCall::kRelease), 1);
}

}  // namespace
}  // namespace brisol::testing

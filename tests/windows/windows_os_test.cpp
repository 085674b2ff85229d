// The Windows system layer, call by call, on files of a temporary folder.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <thread>

#include "host/os.h"
#include "host/write_all.h"
#include "host/windows/wide_text.h"

namespace brisol::host {
namespace {

std::string utf8(const std::wstring& wide) {
  char bytes[4096];
  EXPECT_TRUE(windows::to_utf8(wide.c_str(), bytes, sizeof bytes));
  return bytes;
}

class WindowsOsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH + 1];
    ASSERT_NE(::GetTempPathW(MAX_PATH + 1, temp), 0u);
    for (unsigned attempt = 0;; ++attempt) {
      folder_ = std::wstring(temp) + L"brisol-os-" + std::to_wstring(::GetCurrentProcessId()) +
                L"-" + std::to_wstring(attempt);
      if (::CreateDirectoryW(folder_.c_str(), nullptr) != 0) break;
      ASSERT_LT(attempt, 100u);
    }
  }

  void TearDown() override { remove_tree(folder_); }

  static void remove_tree(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        const std::wstring path = folder + L"\\" + name;
        ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
          remove_tree(path);
        } else {
          ::DeleteFileW(path.c_str());
        }
      } while (::FindNextFileW(search, &found) != 0);
      ::FindClose(search);
    }
    ::RemoveDirectoryW(folder.c_str());
  }

  std::wstring wide_path(const std::wstring& name) const { return folder_ + L"\\" + name; }
  std::string path(const std::wstring& name) const { return utf8(wide_path(name)); }

  void write_file(const std::wstring& name, const std::string& bytes) const {
    const HANDLE file = ::CreateFileW(wide_path(name).c_str(), GENERIC_WRITE, 0, nullptr,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD put = 0;
    ASSERT_TRUE(::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr));
    ::CloseHandle(file);
  }

  std::string read_all(Descriptor descriptor) const {
    std::string bytes;
    char buffer[256];
    for (;;) {
      const std::int64_t got = os_.read(descriptor, buffer, sizeof buffer);
      EXPECT_GE(got, 0);
      if (got <= 0) return bytes;
      bytes.append(buffer, static_cast<std::size_t>(got));
    }
  }

  std::int64_t write(Descriptor descriptor, const std::string& bytes) const {
    const std::int64_t put = os_.write(descriptor, bytes.data(), bytes.size());
    EXPECT_NE(put, kWriteWouldBlock);
    EXPECT_NE(put, kWriteInterrupted);
    return put;
  }

  Os& os_ = native_os();
  std::wstring folder_;
};

TEST_F(WindowsOsTest, CreateNewMakesAFileOnlyWhereNothingIs) {
  const std::string file = path(L"CALOUT.PRN");
  const Descriptor created = os_.open(file.c_str(), OpenMode::kCreateNew);
  ASSERT_NE(created, kNoDescriptor);
  EXPECT_EQ(write(created, "kept"), 4);
  EXPECT_TRUE(os_.close(created));

  EXPECT_EQ(os_.open(file.c_str(), OpenMode::kCreateNew), kNoDescriptor);
  EXPECT_EQ(os_.open(utf8(folder_).c_str(), OpenMode::kCreateNew), kNoDescriptor);
  const Descriptor again = os_.open(file.c_str(), OpenMode::kReadOnly);
  ASSERT_NE(again, kNoDescriptor);
  EXPECT_EQ(read_all(again), "kept");  // never truncated
  EXPECT_TRUE(os_.close(again));

  EXPECT_EQ(os_.open(path(L"missing").c_str(), OpenMode::kReadOnly), kNoDescriptor);
  EXPECT_EQ(os_.open(path(L"missing").c_str(), OpenMode::kReadWrite), kNoDescriptor);
  EXPECT_EQ(os_.open(path(L"no\\such\\dir").c_str(), OpenMode::kCreateNew), kNoDescriptor);
}

TEST_F(WindowsOsTest, PositionMovesWithReadsAndWritesOnly) {
  write_file(L"data", "0123456789");
  const Descriptor file = os_.open(path(L"data").c_str(), OpenMode::kReadWrite);
  ASSERT_NE(file, kNoDescriptor);
  char buffer[16] = {};
  ASSERT_EQ(os_.read(file, buffer, 4), 4);
  EXPECT_EQ(std::string(buffer, 4), "0123");

  // A read at an offset leaves the position where it was.
  ASSERT_EQ(os_.read_at(file, buffer, 16, 7), 3);
  EXPECT_EQ(std::string(buffer, 3), "789");
  EXPECT_EQ(os_.read_at(file, buffer, 16, 10), 0);
  EXPECT_EQ(os_.read_at(file, buffer, 16, 99), 0);
  EXPECT_EQ(os_.seek(file, 0, SeekFrom::kCurrent), 4);

  // So does cutting the file back; its length is then the new one (which
  // a break learns before it cuts a record in flight back).
  FileStatus before_cut;
  ASSERT_TRUE(os_.descriptor_status(file, before_cut));
  EXPECT_EQ(before_cut.size, 10);
  EXPECT_TRUE(os_.truncate(file, 6));
  EXPECT_EQ(os_.seek(file, 0, SeekFrom::kCurrent), 4);
  FileStatus after_cut;
  ASSERT_TRUE(os_.descriptor_status(file, after_cut));
  EXPECT_EQ(after_cut.size, 6);
  EXPECT_EQ(read_all(file), "45");
  EXPECT_EQ(os_.seek(file, -3, SeekFrom::kCurrent), 3);
  EXPECT_EQ(write(file, "ab"), 2);
  EXPECT_EQ(os_.seek(file, 0, SeekFrom::kStart), 0);
  EXPECT_EQ(read_all(file), "012ab5");
  EXPECT_EQ(os_.seek(file, -1, SeekFrom::kStart), -1);
  EXPECT_TRUE(os_.close(file));
}

// Both halves of an offset reach the system: a read past 2 GiB and past
// 4 GiB reads there. The file is sparse, so its holes take no disk.
TEST_F(WindowsOsTest, ReadsAtOffsetsPastTwoAndFourGiB) {
  const struct {
    std::int64_t offset;
    char mark;
  } marks[] = {{(std::int64_t{1} << 31) - 1, 'a'}, {(std::int64_t{1} << 31) + 5, 'b'},
               {(std::int64_t{1} << 32) + 7, 'c'}};
  const HANDLE sparse = ::CreateFileW(wide_path(L"sparse").c_str(), GENERIC_READ | GENERIC_WRITE,
                                      0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(sparse, INVALID_HANDLE_VALUE);
  DWORD returned = 0;
  // Where the file system has no sparse files the holes are written out.
  (void)::DeviceIoControl(sparse, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
  for (const auto& m : marks) {
    LARGE_INTEGER at;
    at.QuadPart = m.offset;
    ASSERT_TRUE(::SetFilePointerEx(sparse, at, nullptr, FILE_BEGIN));
    DWORD put = 0;
    ASSERT_TRUE(::WriteFile(sparse, &m.mark, 1, &put, nullptr));
  }
  ::CloseHandle(sparse);

  const Descriptor file = os_.open(path(L"sparse").c_str(), OpenMode::kReadWrite);
  ASSERT_NE(file, kNoDescriptor);
  for (const auto& m : marks) {
    SCOPED_TRACE(m.offset);
    char got[4] = {};
    ASSERT_EQ(os_.read_at(file, got, sizeof got, m.offset), m.mark == 'c' ? 1 : 4);
    EXPECT_EQ(got[0], m.mark);
  }
  EXPECT_EQ(os_.seek(file, 0, SeekFrom::kCurrent), 0);
  EXPECT_TRUE(os_.close(file));
}

TEST_F(WindowsOsTest, StatusTellsKindAttributesAndIdentity) {
  write_file(L"plain", "x");
  write_file(L"locked", "x");
  write_file(L"secret", "x");
  ASSERT_TRUE(::CreateDirectoryW(wide_path(L"sub").c_str(), nullptr));
  ASSERT_TRUE(::SetFileAttributesW(wide_path(L"locked").c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(::SetFileAttributesW(wide_path(L"secret").c_str(), FILE_ATTRIBUTE_HIDDEN));

  struct Case {
    const wchar_t* name;
    FileKind kind;
    bool writable;
    bool hidden;
  };
  for (const Case& c : {Case{L"plain", FileKind::kRegular, true, false},
                        Case{L"locked", FileKind::kRegular, false, false},
                        Case{L"secret", FileKind::kRegular, true, true},
                        Case{L"sub", FileKind::kDirectory, true, false}}) {
    SCOPED_TRACE(utf8(c.name));
    FileStatus status;
    ASSERT_TRUE(os_.status(path(c.name).c_str(), status));
    EXPECT_EQ(status.kind, c.kind);
    EXPECT_EQ(status.writable, c.writable);
    EXPECT_EQ(status.hidden, c.hidden);
    EXPECT_TRUE(os_.entry_exists(path(c.name).c_str()));
  }

  FileStatus status;
  for (const wchar_t* name : {L"missing", L"missing\\below", L"plain\\below"}) {
    EXPECT_FALSE(os_.status(path(name).c_str(), status));
    EXPECT_FALSE(os_.entry_exists(path(name).c_str()));
  }
  EXPECT_FALSE(os_.entry_exists("\xC3("));  // no UTF-8, no file

  // The device NUL is something, but no file.
  ASSERT_TRUE(os_.status("NUL", status));
  EXPECT_EQ(status.kind, FileKind::kOther);

  // Two handles of one file are the same file; another file is not.
  const Descriptor first = os_.open(path(L"plain").c_str(), OpenMode::kReadOnly);
  const Descriptor second = os_.open(path(L"plain").c_str(), OpenMode::kReadWrite);
  const Descriptor other = os_.open(path(L"locked").c_str(), OpenMode::kReadOnly);
  FileStatus a, b, c, by_path;
  ASSERT_TRUE(os_.descriptor_status(first, a));
  ASSERT_TRUE(os_.descriptor_status(second, b));
  ASSERT_TRUE(os_.descriptor_status(other, c));
  ASSERT_TRUE(os_.status(path(L"plain").c_str(), by_path));
  EXPECT_EQ(a.kind, FileKind::kRegular);
  EXPECT_TRUE(a.device == b.device && a.file == b.file);
  EXPECT_TRUE(a.device == by_path.device && a.file == by_path.file);
  EXPECT_FALSE(a.device == c.device && a.file == c.file);
  EXPECT_FALSE(c.writable);

  const Descriptor duplicate = os_.duplicate_off_standard_streams(first);
  ASSERT_NE(duplicate, kNoDescriptor);
  EXPECT_NE(duplicate, first);
  FileStatus d;
  ASSERT_TRUE(os_.descriptor_status(duplicate, d));
  EXPECT_TRUE(a.device == d.device && a.file == d.file);
  for (Descriptor descriptor : {first, second, other, duplicate}) EXPECT_TRUE(os_.close(descriptor));
}

// The names of every path call, as Win32 reads them: the last component
// loses its trailing blanks and dots, so a created file is one every
// program can open; a name that keeps them is reached by its verbatim
// path alone. A device name opens the device, and no path is too long.
TEST_F(WindowsOsTest, TrailingBlanksAndDotsAreDroppedAsWin32DropsThem) {
  write_file(L"in.prn", "plain");
  const std::wstring verbatim_blank = L"\\\\?\\" + wide_path(L"blank.prn ");
  const HANDLE blank = ::CreateFileW(verbatim_blank.c_str(), GENERIC_WRITE, 0, nullptr,
                                     CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(blank, INVALID_HANDLE_VALUE);
  ::CloseHandle(blank);

  FileStatus status;
  for (const wchar_t* name : {L"in.prn ", L"in.prn.", L"in.prn. ."}) {
    SCOPED_TRACE(utf8(name));
    ASSERT_TRUE(os_.status(path(name).c_str(), status));
    EXPECT_EQ(status.kind, FileKind::kRegular);
    EXPECT_TRUE(os_.entry_exists(path(name).c_str()));
    const Descriptor file = os_.open(path(name).c_str(), OpenMode::kReadOnly);
    ASSERT_NE(file, kNoDescriptor);
    EXPECT_EQ(read_all(file), "plain");
    EXPECT_TRUE(os_.close(file));
  }
  for (const wchar_t* name : {L"blank.prn", L"blank.prn ", L"blank.prn."}) {
    SCOPED_TRACE(utf8(name));
    EXPECT_FALSE(os_.status(path(name).c_str(), status));
    EXPECT_FALSE(os_.entry_exists(path(name).c_str()));
  }
  EXPECT_TRUE(os_.entry_exists(utf8(verbatim_blank).c_str()));

  // A created file is named as Win32 names it; a folder whose name ends in
  // a blank is reached with a separator after it.
  const Descriptor created = os_.open(path(L"out.prn. ").c_str(), OpenMode::kCreateNew);
  ASSERT_NE(created, kNoDescriptor);
  EXPECT_TRUE(os_.close(created));
  ASSERT_TRUE(::CreateDirectoryW((L"\\\\?\\" + wide_path(L"dir ")).c_str(), nullptr));
  EXPECT_EQ(os_.open_directory(path(L"dir ").c_str()), nullptr);
  Directory* listing = os_.open_directory(path(L"dir \\").c_str());
  ASSERT_NE(listing, nullptr);
  os_.close_directory(listing);
  std::set<std::string> names;
  listing = os_.open_directory(utf8(folder_).c_str());
  ASSERT_NE(listing, nullptr);
  while (const char* name = os_.next_entry(listing)) names.insert(name);
  os_.close_directory(listing);
  EXPECT_EQ(names, (std::set<std::string>{".", "..", "in.prn", "blank.prn ", "out.prn", "dir "}));
}

// A device path in either separator is normalized, as Windows takes it:
// "//?/" is no verbatim path.
TEST_F(WindowsOsTest, DevicePathsInEitherSeparatorReachTheirFiles) {
  write_file(L"in.prn", "plain");
  std::wstring forward = wide_path(L"in.prn. ");
  for (wchar_t& c : forward) {
    if (c == L'\\') c = L'/';
  }
  for (const std::wstring& device : {L"//?/" + forward, L"//./" + forward, L"\\\\.\\" + forward}) {
    SCOPED_TRACE(utf8(device));
    FileStatus status;
    ASSERT_TRUE(os_.status(utf8(device).c_str(), status));
    EXPECT_EQ(status.kind, FileKind::kRegular);
    const Descriptor file = os_.open(utf8(device).c_str(), OpenMode::kReadOnly);
    ASSERT_NE(file, kNoDescriptor);
    EXPECT_EQ(read_all(file), "plain");
    EXPECT_TRUE(os_.close(file));
  }
}

TEST_F(WindowsOsTest, ADeviceNameInAnyFolderAndCaseIsTheDevice) {
  for (const wchar_t* name : {L"nul", L"NUL.PRN", L"Nul .txt", L"nowhere\\nul"}) {
    SCOPED_TRACE(utf8(name));
    FileStatus status;
    ASSERT_TRUE(os_.status(path(name).c_str(), status));
    EXPECT_EQ(status.kind, FileKind::kOther);
    // Creating it opens the device, which takes the bytes and keeps none.
    const Descriptor device = os_.open(path(name).c_str(), OpenMode::kCreateNew);
    ASSERT_NE(device, kNoDescriptor);
    EXPECT_EQ(write(device, "gone"), 4);
    EXPECT_TRUE(os_.descriptor_status(device, status));
    EXPECT_EQ(status.kind, FileKind::kOther);
    EXPECT_TRUE(os_.close(device));
  }
  Directory* listing = os_.open_directory(utf8(folder_).c_str());
  ASSERT_NE(listing, nullptr);
  std::set<std::string> names;
  while (const char* name = os_.next_entry(listing)) names.insert(name);
  os_.close_directory(listing);
  EXPECT_EQ(names, (std::set<std::string>{".", ".."}));

  // The console is a device, or nothing where the process has none (which
  // the system still gives attributes of a file): never a file.
  for (const wchar_t* name : {L"con.prn", L"CON"}) {
    SCOPED_TRACE(utf8(name));
    FileStatus status;
    EXPECT_FALSE(os_.status(path(name).c_str(), status) && status.kind == FileKind::kRegular);
  }
}

TEST_F(WindowsOsTest, PathsPastTheClassicLimitReachTheirFiles) {
  std::wstring deep = L"";
  for (int level = 0; level < 6; ++level) {
    deep += (level == 0 ? L"" : L"\\") + std::wstring(60, static_cast<wchar_t>(L'a' + level));
    ASSERT_TRUE(::CreateDirectoryW((L"\\\\?\\" + wide_path(deep)).c_str(), nullptr));
  }
  ASSERT_GT(wide_path(deep).size(), 300u);
  const std::string file = path(deep + L"\\CALOUT.PRN");
  const Descriptor created = os_.open(file.c_str(), OpenMode::kCreateNew);
  ASSERT_NE(created, kNoDescriptor);
  EXPECT_EQ(write(created, "deep"), 4);
  EXPECT_TRUE(os_.close(created));
  FileStatus status;
  ASSERT_TRUE(os_.status(file.c_str(), status));
  EXPECT_EQ(status.kind, FileKind::kRegular);
  EXPECT_TRUE(os_.entry_exists(file.c_str()));
  const Descriptor again = os_.open(file.c_str(), OpenMode::kReadWrite);
  ASSERT_NE(again, kNoDescriptor);
  EXPECT_EQ(read_all(again), "deep");
  EXPECT_TRUE(os_.close(again));
  Directory* listing = os_.open_directory(path(deep).c_str());
  ASSERT_NE(listing, nullptr);
  os_.close_directory(listing);
}

TEST_F(WindowsOsTest, NamesBeyondAsciiAreTheProgramsUtf8) {
  // "Ünï €😀.prn": two-, three- and four-byte forms.
  const std::wstring name = L"\u00DCn\u00EF \u20AC\U0001F600.prn";
  const std::string file = path(name);
  EXPECT_EQ(file.substr(file.size() - 17), "\xC3\x9Cn\xC3\xAF \xE2\x82\xAC\xF0\x9F\x98\x80.prn");
  const Descriptor created = os_.open(file.c_str(), OpenMode::kCreateNew);
  ASSERT_NE(created, kNoDescriptor);
  EXPECT_TRUE(os_.close(created));
  EXPECT_NE(::GetFileAttributesW(wide_path(name).c_str()), INVALID_FILE_ATTRIBUTES);

  ASSERT_TRUE(::CreateDirectoryW(wide_path(L"sub").c_str(), nullptr));
  std::set<std::string> names;
  for (const std::string& listed : {utf8(folder_), utf8(folder_) + "\\"}) {
    Directory* directory = os_.open_directory(listed.c_str());
    ASSERT_NE(directory, nullptr);
    names.clear();
    while (const char* entry = os_.next_entry(directory)) names.insert(entry);
    os_.close_directory(directory);
    names.erase(".");
    names.erase("..");
    EXPECT_EQ(names, (std::set<std::string>{"sub", utf8(name)}));
  }
  EXPECT_EQ(os_.open_directory(path(L"missing").c_str()), nullptr);
}

TEST_F(WindowsOsTest, EnvironmentEntriesAreTheProgramsUtf8InTheSystemsOrder) {
  // Set before the layer first looks at the environment, which it takes
  // once.
  ASSERT_TRUE(::SetEnvironmentVariableW(L"c:\\VELM\\CALT\u00C9ST.PRN", L"Z:\\tmp\\\u00E9"));
  ASSERT_TRUE(::SetEnvironmentVariableW(L"BRISOL_ORDER_TEST", L"1"));
  std::wstring expected_order;
  wchar_t* block = ::GetEnvironmentStringsW();
  std::size_t count = 0;
  for (const wchar_t* entry = block; *entry != 0; entry += ::lstrlenW(entry) + 1) ++count;
  const char* const* entries = os_.environment();
  ASSERT_NE(entries, nullptr);
  std::size_t index = 0;
  bool found = false;
  for (const wchar_t* entry = block; *entry != 0; entry += ::lstrlenW(entry) + 1, ++index) {
    ASSERT_NE(entries[index], nullptr);
    EXPECT_EQ(entries[index], utf8(entry));
    found = found || std::string(entries[index]) == "c:\\VELM\\CALT\xC3\x89ST.PRN=Z:\\tmp\\\xC3\xA9";
  }
  ::FreeEnvironmentStringsW(block);
  EXPECT_EQ(entries[count], nullptr);
  EXPECT_TRUE(found);
}

// A standard handle that is not there is no stream; one that is no longer
// open keeps its value, and writes to it fail; an open one is used as it is.
TEST_F(WindowsOsTest, StandardStreamThatIsNotOpenTakesNoBytes) {
  const HANDLE saved = ::GetStdHandle(STD_ERROR_HANDLE);
  write_file(L"closed", "");
  const HANDLE closed = ::CreateFileW(wide_path(L"closed").c_str(), GENERIC_READ, 0, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(closed, INVALID_HANDLE_VALUE);
  ::CloseHandle(closed);
  for (HANDLE handle : {HANDLE{nullptr}, INVALID_HANDLE_VALUE}) {
    ::SetStdHandle(STD_ERROR_HANDLE, handle);
    EXPECT_EQ(os_.standard_stream(StandardStream::kError), kNoDescriptor);
  }
  FileStatus status;
  EXPECT_FALSE(os_.descriptor_status(kNoDescriptor, status));
  EXPECT_EQ(write(kNoDescriptor, "lost"), -1);
  EXPECT_FALSE(os_.close(kNoDescriptor));
  ::SetStdHandle(STD_ERROR_HANDLE, closed);
  const Descriptor stale = os_.standard_stream(StandardStream::kError);
  EXPECT_EQ(stale, reinterpret_cast<Descriptor>(closed));
  EXPECT_EQ(write(stale, "lost"), -1);
  EXPECT_FALSE(os_.descriptor_status(stale, status));
  HANDLE reader = nullptr;
  HANDLE writer = nullptr;
  ASSERT_TRUE(::CreatePipe(&reader, &writer, nullptr, 0));
  ::SetStdHandle(STD_ERROR_HANDLE, writer);
  EXPECT_EQ(os_.standard_stream(StandardStream::kError), reinterpret_cast<Descriptor>(writer));
  ::SetStdHandle(STD_ERROR_HANDLE, saved);
  ::CloseHandle(reader);
  ::CloseHandle(writer);
}

// Bytes reach a pipe as written: no LF becomes CR LF. Once the reader is
// gone, a write fails and the process goes on.
TEST_F(WindowsOsTest, WritesGiveTheirBytesAsTheyAreAndFailWithoutReader) {
  HANDLE reader = nullptr;
  HANDLE writer = nullptr;
  ASSERT_TRUE(::CreatePipe(&reader, &writer, nullptr, 0));
  const std::string bytes("a\nb\r\n\x1A\xFF\x00z", 9);
  EXPECT_EQ(write(reinterpret_cast<Descriptor>(writer), bytes), 9);
  char got[32];
  DWORD count = 0;
  ASSERT_TRUE(::ReadFile(reader, got, sizeof got, &count, nullptr));
  EXPECT_EQ(std::string(got, count), bytes);

  ::CloseHandle(reader);
  EXPECT_EQ(write(reinterpret_cast<Descriptor>(writer), "lost"), -1);
  // And a pipe whose writer is gone reads as its end.
  ASSERT_TRUE(::CreatePipe(&reader, &writer, nullptr, 0));
  ::CloseHandle(writer);
  EXPECT_EQ(os_.read(reinterpret_cast<Descriptor>(reader), got, sizeof got), 0);
  ::CloseHandle(reader);
}

// A pipe in the non-blocking mode (PIPE_NOWAIT, as a parent may leave a
// standard output) takes nothing once full, and says so by a success with
// no byte written: that is "would block", and write_all waits it out.
TEST_F(WindowsOsTest, AFullNonBlockingPipeIsWaitedFor) {
  HANDLE reader = nullptr;
  HANDLE writer = nullptr;
  ASSERT_TRUE(::CreatePipe(&reader, &writer, nullptr, 4096));
  DWORD mode = PIPE_READMODE_BYTE | PIPE_NOWAIT;
  ASSERT_TRUE(::SetNamedPipeHandleState(writer, &mode, nullptr, nullptr));
  const Descriptor output = reinterpret_cast<Descriptor>(writer);
  const std::string block(1 << 16, 'x');
  std::size_t filled = 0;
  std::int64_t put = 0;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    put = os_.write(output, block.data(), block.size());
    if (put <= 0) break;
    filled += static_cast<std::size_t>(put);
  }
  EXPECT_EQ(put, kWriteWouldBlock);

  std::size_t drained = 0;
  std::thread drain([&] {
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(reader, buffer, sizeof buffer, &got, nullptr) != 0 && got != 0) drained += got;
  });
  EXPECT_EQ(write_all(output, block.data(), block.size()), block.size());
  ::CloseHandle(writer);
  drain.join();
  ::CloseHandle(reader);
  EXPECT_EQ(drained, filled + block.size());
}

TEST_F(WindowsOsTest, MemoryThatCannotBeHadIsRefused) {
  EXPECT_EQ(os_.allocate(SIZE_MAX / 2), nullptr);
  void* none = os_.allocate(0);
  EXPECT_NE(none, nullptr);
  os_.release(none);
  os_.release(nullptr);
}

}  // namespace
}  // namespace brisol::host
